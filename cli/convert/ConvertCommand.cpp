#include "ConvertCommand.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "ConvertRun.h"
#include "ConvertSettings.h"
#include "FilterNames.h"
#include "WholeNumberOption.h"
#include "texconv/dds.h"
#include "texconv/formatnames.h"

namespace {

// More levels than any image of the largest sides has (16384 pixels: 15).
constexpr uint32_t kMaxLevelsOption = 16;
// Zstandard's levels; --zstd alone takes a level that compresses well at a
// few tens of megabytes per second.
constexpr uint32_t kMaxZstdLevel = 22;
constexpr const char* kDefaultZstdLevel = "9";

// Accepts a format's short name in any case.
CLI::Validator FormatName()
{
    return CLI::Validator(
        [](std::string& name) -> std::string {
            if (FindTextureFormat(name.c_str()) >= 0) return {};
            return "unknown format '" + name + "' (texconv convert --list-formats lists them)";
        },
        "");
}

CLI::Validator FilterName()
{
    return CLI::Validator(
        [](std::string& name) -> std::string {
            if (FindFilter(name) >= 0) return {};
            return "unknown filter '" + name + "' (" + ListFilterNames() + ")";
        },
        "");
}

void PrintFormats()
{
    for (int32_t format = 0; GetTextureFormatName(format) != nullptr; ++format) {
        std::printf("%-9s %s\n", GetTextureFormatName(format), GetTextureFormatSummary(format));
    }
}

// The command line as CLI11 fills it in, before it becomes ConvertSettings.
struct ConvertCommandLine {
    ConvertSettings settings;
    std::string formatName;
    std::string filterName;
    bool listFormats = false;
    bool noMips = false;
    bool noAlphaWeighting = false;
    std::string containerName;
    std::string zstdLevel;
    const CLI::Option* zstd = nullptr;
    const CLI::Option* level = nullptr;
    std::vector<const CLI::Option*> encodingOnly;  // options that apply to DDS output only

    ConvertSettings Settings() const
    {
        ConvertSettings run = settings;
        if (!formatName.empty()) run.format = FindTextureFormat(formatName.c_str());
        if (!filterName.empty()) run.filtering.filter = FindFilter(filterName);
        if (noMips) run.maxLevels = 1;
        run.containerGiven = !containerName.empty();
        if (containerName == "ktx2") run.container = TextureContainer::Ktx2;
        if (zstd->count() > 0) {
            // A bare flag leaves CLI11's word for "given" in the string.
            const std::string given = zstdLevel == "true" ? kDefaultZstdLevel : zstdLevel;
            uint32_t value = 0;
            if (!ParseWholeNumber(given, 1, kMaxZstdLevel, &value))
                throw UsageError(WholeNumberMessage("--zstd", 1, kMaxZstdLevel));
            run.zstdLevel = static_cast<int>(value);
        }
        // Alpha in a normal map is no coverage: it never weights the vectors.
        run.filtering.alphaWeighting = !noAlphaWeighting && !run.filtering.normalMap;
        run.decodeLevelGiven = level->count() > 0;
        for (const CLI::Option* option : encodingOnly) run.encodingOptionsGiven |= option->count() > 0;
        return run;
    }
};

void DeclareOptions(CLI::App& command, ConvertCommandLine& line)
{
    ConvertSettings& settings = line.settings;
    command.add_option("inputs", settings.inputs, "Images or DDS files to convert")->type_name("INPUT");
    command.add_option("-o,--output", settings.output,
                       "Output: a .dds or .ktx2 file, a folder (one <name>.dds per input), or an image file to "
                       "decode a DDS into")
        ->type_name("PATH");
    line.encodingOnly.push_back(
        command.add_option("-f,--format", line.formatName, "Output format (default bc1, or bc3 for inputs with alpha)")
            ->type_name("NAME")
            ->check(FormatName()));
    command.add_flag("--list-formats", line.listFormats, "List the formats with what they hold, then stop");
    line.encodingOnly.push_back(command.add_option("--container", line.containerName,
                                                   "File of a folder's outputs: dds (default) or ktx2; a named "
                                                   "output file's extension chooses its own")
                                    ->type_name("NAME")
                                    ->check(CLI::IsMember({"dds", "ktx2"})));
    // A flag, so that "--zstd in.png" never takes the input for a level: the
    // level comes only as --zstd=N.
    line.zstd = command.add_flag("--zstd", line.zstdLevel,
                                 std::string("KTX2: Zstandard-compress the levels (at level N with --zstd=N; default ") +
                                     kDefaultZstdLevel + ")");
    line.encodingOnly.push_back(line.zstd);
    CLI::Option* levels = AddWholeNumberOption(command, "-m,--max-levels", settings.maxLevels, 1, kMaxLevelsOption,
                                               "Write at most N levels (default: the full chain)");
    line.encodingOnly.push_back(levels);
    line.encodingOnly.push_back(command.add_flag("--no-mips", line.noMips, "Write level 0 only")->excludes(levels));
    line.encodingOnly.push_back(
        command.add_option("-r,--filter", line.filterName,
                           "Filter for the smaller levels: " + ListFilterNames() + " (default bspline)")
            ->type_name("NAME")
            ->check(FilterName()));
    CLI::Option* srgb = command.add_flag("--srgb", settings.filtering.srgb,
                                         "Colour is sRGB: filter in linear light, tag the DDS sRGB");
    line.encodingOnly.push_back(srgb);
    line.encodingOnly.push_back(command.add_flag("--no-alpha-weighting", line.noAlphaWeighting,
                                                 "Filter colour as it is, not weighted by alpha"));
    line.encodingOnly.push_back(command.add_flag("--normal-map", settings.filtering.normalMap,
                                                 "The image holds unit normals (alpha not a weight): renormalise "
                                                 "every smaller level")
                                    ->excludes(srgb));
    line.level = AddWholeNumberOption(command, "-l,--level", settings.decodeLevel, 0, DDS_MAX_LEVELS - 1,
                                      "Level to write when decoding a DDS into an image (default 0)");
    command.add_flag("--changed-only", settings.changedOnly,
                     "Skip an input whose output holds the same conversion of the same source content; record "
                     "the conversion in the outputs");
    CLI::Option* quiet = command.add_flag("-q,--quiet", settings.quiet, "Print nothing but errors");
    command.add_flag("-v,--verbose", settings.verbose, "One line per file: size, format, levels, time, PSNR")
        ->excludes(quiet);
}

}  // namespace

void RegisterConvertCommand(CommandSet& commands)
{
    // The parser keeps pointers into the command line; the runner keeps it alive.
    auto line = std::make_shared<ConvertCommandLine>();
    CLI::App& command = commands.Add("convert", "Convert images into DDS textures, or a DDS texture into an image",
                                     "texconv convert [options] <input>... -o <file or folder>", [line] {
                                         if (line->listFormats) {
                                             PrintFormats();
                                             return kExitOk;
                                         }
                                         return RunConvert(line->Settings());
                                     });
    DeclareOptions(command, *line);
}

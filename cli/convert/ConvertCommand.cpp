#include "ConvertCommand.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "ConvertRun.h"
#include "ConvertSettings.h"
#include "FilterNames.h"
#include "texconv/formatnames.h"

namespace {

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
    std::string qualityName;
    bool listFormats = false;
    bool noMips = false;
    bool noAlphaWeighting = false;
    const CLI::Option* level = nullptr;
    std::vector<const CLI::Option*> encodingOnly;  // options that apply to DDS output only

    ConvertSettings Settings() const
    {
        ConvertSettings run = settings;
        if (!formatName.empty()) run.format = FindTextureFormat(formatName.c_str());
        if (!filterName.empty()) run.filtering.filter = FindFilter(filterName);
        if (qualityName == "fast") run.quality = ConvertQualityFast;
        if (qualityName == "best") run.quality = ConvertQualityBest;
        if (noMips) run.maxLevels = 1;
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
                       "Output: a .dds file, a folder (one <name>.dds per input), or an image file to decode a "
                       "DDS into")
        ->type_name("PATH");
    line.encodingOnly.push_back(
        command.add_option("-f,--format", line.formatName, "Output format (default bc1, or bc3 for inputs with alpha)")
            ->type_name("NAME")
            ->check(FormatName()));
    command.add_flag("--list-formats", line.listFormats, "List the formats with what they hold, then stop");
    line.encodingOnly.push_back(command.add_option("--quality", line.qualityName,
                                                   "Compression effort: fast, normal or best (default normal; "
                                                   "formats without levels of effort ignore it)")
                                    ->type_name("LEVEL")
                                    ->check(CLI::IsMember({"fast", "normal", "best"})));
    CLI::Option* levels =
        command.add_option("-m,--max-levels", settings.maxLevels, "Write at most N levels (default: the full chain)")
            ->type_name("N")
            ->check(CLI::PositiveNumber);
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
    line.level = command.add_option("-l,--level", settings.decodeLevel,
                                    "Level to write when decoding a DDS into an image (default 0)")
                     ->type_name("N");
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

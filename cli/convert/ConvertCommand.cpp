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

// Options whose presence matters for telling encoding from decoding.
struct GivenOptions {
    const CLI::Option* level = nullptr;
    std::vector<const CLI::Option*> encoding;
};

}  // namespace

void RegisterConvertCommand(CommandSet& commands)
{
    auto settings = std::make_shared<ConvertSettings>();
    auto formatName = std::make_shared<std::string>();
    auto filterName = std::make_shared<std::string>();
    auto listFormats = std::make_shared<bool>(false);
    auto noMips = std::make_shared<bool>(false);
    auto noAlphaWeighting = std::make_shared<bool>(false);

    auto given = std::make_shared<GivenOptions>();
    CLI::App& command = commands.Add(
        "convert", "Convert images into DDS textures, or a DDS texture into an image",
        "texconv convert [options] <input>... -o <file or folder>", [=]() {
            if (*listFormats) {
                PrintFormats();
                return kExitOk;
            }
            ConvertSettings run = *settings;
            if (!formatName->empty()) run.format = FindTextureFormat(formatName->c_str());
            if (!filterName->empty()) run.filtering.filter = FindFilter(*filterName);
            if (*noMips) run.maxLevels = 1;
            run.filtering.alphaWeighting = !*noAlphaWeighting && !run.filtering.normalMap;
            run.decodeLevelGiven = given->level->count() > 0;
            run.encodingOptionsGiven = false;
            for (const CLI::Option* option : given->encoding) run.encodingOptionsGiven |= option->count() > 0;
            return RunConvert(run);
        });

    command.add_option("inputs", settings->inputs, "Images or DDS files to convert")->type_name("INPUT");
    command.add_option("-o,--output", settings->output,
                       "Output: a .dds file, a folder (one <name>.dds per input), or an image file to decode a DDS "
                       "into")
        ->type_name("PATH");
    given->encoding.push_back(command.add_option("-f,--format", *formatName, "Output format (default bc1, or bc3 for inputs with alpha)")
        ->type_name("NAME")
        ->check(FormatName()));
    command.add_flag("--list-formats", *listFormats, "List the formats with what they hold, then stop");
    CLI::Option* levels = command.add_option("-m,--max-levels", settings->maxLevels,
                                             "Write at most N levels (default: the full chain to 1x1)")
                              ->type_name("N")
                              ->check(CLI::PositiveNumber);
    given->encoding.push_back(levels);
    given->encoding.push_back(command.add_flag("--no-mips", *noMips, "Write level 0 only")->excludes(levels));
    given->encoding.push_back(command.add_option("-r,--filter", *filterName,
                       "Filter for the smaller levels: " + ListFilterNames() + " (default bspline)")
        ->type_name("NAME")
        ->check(FilterName()));
    CLI::Option* srgb =
        command.add_flag("--srgb", settings->filtering.srgb, "Colour is sRGB: filter in linear light, tag the DDS sRGB");
    given->encoding.push_back(srgb);
    given->encoding.push_back(command.add_flag("--no-alpha-weighting", *noAlphaWeighting,
                                               "Filter colour as it is, not weighted by alpha"));
    given->encoding.push_back(command.add_flag("--normal-map", settings->filtering.normalMap,
                                               "The image holds unit normals (alpha not a weight): renormalise "
                                               "every smaller level")
                                  ->excludes(srgb));
    given->level = command.add_option("-l,--level", settings->decodeLevel, "Level to write when decoding a DDS into an image")
        ->type_name("N");
    CLI::Option* quiet = command.add_flag("-q,--quiet", settings->quiet, "Print nothing but errors");
    command.add_flag("-v,--verbose", settings->verbose, "One line per file: size, format, levels, time, PSNR")
        ->excludes(quiet);
}

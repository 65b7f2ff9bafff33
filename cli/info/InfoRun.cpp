#include "InfoRun.h"

#include <FreeImage.h>

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CommandSet.h"
#include "DdsInput.h"
#include "FilterNames.h"
#include "FilterTable.h"
#include "ImageInput.h"
#include "LevelRescaler.h"
#include "LevelSheet.h"
#include "MipRecipe.h"
#include "MipbakeInput.h"
#include "OutputOntoInput.h"
#include "PngFile.h"
#include "FreeImageMessages.h"
#include "ReportJson.h"
#include "ReportText.h"

namespace {

// How a DDS file's levels were made, when texconv recorded it.
bool RecordedRecipe(const TextureInput& input, MipRecipe* recipe) { return input.RecordedRecipe(recipe); }

std::string RecipeText(const MipRecipe& recipe)
{
    std::string text = std::string("levels made by texconv: filter ") + GetFilterName(recipe.filtering.filter);
    if (recipe.filtering.srgb) text += ", in linear light (sRGB)";
    if (recipe.filtering.alphaWeighting) text += ", colour weighted by alpha";
    if (recipe.filtering.normalMap) text += ", normals renormalised";
    return text;
}

struct Comparison {
    std::unique_ptr<TextureInput> decodedOwner;  // when the compared file is not the one described
    const TextureInput* decoded = nullptr;
    std::unique_ptr<TextureInput> referenceInput;
    std::unique_ptr<ReferenceLevels> reference;
};

// A file opened as a reference or partner; its errors name it.
std::unique_ptr<TextureInput> OpenNamed(std::unique_ptr<TextureInput> (*open)(const std::string&),
                                        const std::string& path)
{
    try {
        return open(path);
    } catch (const std::exception& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

// The reference given with --compare, or the default one of a mipbake pair.
Comparison PrepareComparison(const InfoSettings& settings, const TextureInput& input)
{
    Comparison comparison;
    comparison.decoded = &input;
    if (settings.compare.empty()) {
        const std::string partner = MipbakePartner(input.Report().path);
        if (input.Report().container == "mbc" && !partner.empty()) {
            comparison.referenceInput = OpenNamed(OpenTextureInput, partner);
        } else if (input.Report().container == "mbu" && !partner.empty()) {
            // Given the .mbu of a pair: its .mbc is what is measured.
            comparison.decodedOwner = OpenNamed(OpenTextureInput, partner);
            comparison.decoded = comparison.decodedOwner.get();
            comparison.reference = std::make_unique<FileReferenceLevels>(input);
            return comparison;
        } else {
            throw std::runtime_error("no default reference (only a .mbc or .mbu of mipbake has one); "
                                     "give one with --compare");
        }
    } else if (!(comparison.referenceInput = OpenNamed(OpenTextureFile, settings.compare))) {
        MipRecipe recipe;
        LevelFiltering filtering;
        std::string how;
        if (RecordedRecipe(input, &recipe)) {
            filtering = recipe.filtering;
            how = std::string("rescaled as recorded: filter ") + GetFilterName(filtering.filter);
        } else {
            filtering.filter = settings.filter >= 0 ? settings.filter : kDefaultFilter;
            how = std::string("rescaled with ") + GetFilterName(filtering.filter);
        }
        try {
            comparison.reference = OpenImageReference(settings.compare, filtering, how);
        } catch (const std::exception& error) {
            throw std::runtime_error(settings.compare + ": " + error.what());
        }
        return comparison;
    }
    comparison.reference = std::make_unique<FileReferenceLevels>(*comparison.referenceInput);
    return comparison;
}

void WriteSheet(const std::string& path, unsigned from, const QualityReport& quality,
                const std::vector<ComparedLevel>& pictures, unsigned channels)
{
    if (pictures.empty()) throw std::runtime_error("no complete level to draw");
    if (from >= pictures.size()) {
        throw std::runtime_error("--sheet-from " + std::to_string(from) + ": only " + std::to_string(pictures.size()) +
                                 " levels were compared");
    }
    std::vector<SheetLevel> rows;
    for (size_t i = from; i < pictures.size(); ++i) {
        rows.push_back({&pictures[i].reference, &pictures[i].decoded, FormatSheetCaption(quality.levels[i]), channels});
    }
    SavePng(RenderSheet(rows), path);
}

class InfoRunner {
public:
    explicit InfoRunner(const InfoSettings& settings) : settings(settings) {}

    int Run()
    {
        for (const std::string& file : settings.files) RunFile(file);
        return failed ? kExitSomeInputsFailed : kExitOk;
    }

private:
    void Fail(const std::string& path, const std::string& reason)
    {
        std::fflush(stdout);
        std::fprintf(stderr, "texconv info: %s: %s\n", path.c_str(), reason.c_str());
        failed = true;
    }

    void RunFile(const std::string& path)
    {
        std::unique_ptr<TextureInput> input;
        try {
            input = OpenTextureInput(path);
        } catch (const std::exception& error) {
            Fail(path, error.what());
            return;
        }
        TextureReport report = input->Report();
        MipRecipe recipe;
        if (RecordedRecipe(*input, &recipe)) report.notes.push_back(RecipeText(recipe));
        if (!report.verdict.IsSound()) laterFailures.push_back({path, report.verdict.Text()});

        std::unique_ptr<QualityReport> quality;
        std::string qualityError;
        if (Measures()) {
            try {
                quality = Measure(*input);
            } catch (const std::exception& error) {
                qualityError = error.what();
            }
        }
        Print(report, quality.get());
        if (!qualityError.empty()) laterFailures.push_back({path, qualityError});
        // After the report, so that the report comes first on a shared terminal.
        for (const auto& [file, reason] : laterFailures) Fail(file, reason);
        laterFailures.clear();
    }

    bool Measures() const { return settings.quality || !settings.compare.empty() || !settings.sheet.empty(); }

    std::unique_ptr<QualityReport> Measure(const TextureInput& input)
    {
        Comparison comparison = PrepareComparison(settings, input);
        std::vector<ComparedLevel> pictures;
        auto quality = std::make_unique<QualityReport>(CompareWithReference(
            *comparison.decoded, *comparison.reference, settings.sheet.empty() ? nullptr : &pictures,
            settings.exposure));
        // Files measured or compared with, other than the one described, are checked too.
        const TextureInput* others[] = {comparison.referenceInput.get(), comparison.decodedOwner.get()};
        for (const TextureInput* other : others) {
            if (other == nullptr || other->Report().verdict.IsSound()) continue;
            quality->notes.push_back(other->Report().path + " is " + other->Report().verdict.Text());
            laterFailures.push_back({other->Report().path, other->Report().verdict.Text()});
        }
        if (!settings.sheet.empty()) {
            WriteSheet(settings.sheet, settings.sheetFrom, *quality, pictures, comparison.decoded->Channels());
        }
        return quality;
    }

    void Print(const TextureReport& report, const QualityReport* quality)
    {
        if (settings.json) {
            const std::string line = TextureReportJson(report, quality)
                                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            std::printf("%s\n", line.c_str());
        } else {
            std::string text = FormatTextureReport(report);
            if (quality != nullptr) text += FormatQualityReport(*quality);
            std::fputs(text.c_str(), stdout);
        }
        std::fflush(stdout);
    }

    const InfoSettings& settings;
    bool failed = false;
    // The file's failures, each named on standard error once its report is out.
    std::vector<std::pair<std::string, std::string>> laterFailures;
};

// The sheet never replaces what it is drawn from: the file, its reference
// or the other file of its mipbake pair, under any name.
void CheckSheetIsNoInput(const InfoSettings& settings)
{
    const std::string& file = settings.files.front();
    for (const std::string& read : {file, settings.compare, MipbakePartner(file)}) {
        if (!read.empty() && IsSameFile(settings.sheet, read)) {
            throw UsageError("--sheet " + settings.sheet + " is a file it is drawn from (" + read +
                             "); give the sheet another name");
        }
    }
}

}  // namespace

int RunInfo(const InfoSettings& settings)
{
    if (settings.files.empty()) throw UsageError("no input files");
    if (!settings.sheet.empty() && settings.files.size() != 1) throw UsageError("--sheet draws one file: give exactly one");
    if (!settings.sheet.empty()) CheckSheetIsNoInput(settings);
    FreeImage_SetOutputMessage(KeepFreeImageMessage);
    return InfoRunner(settings).Run();
}

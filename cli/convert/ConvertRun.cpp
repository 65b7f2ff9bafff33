#include "ConvertRun.h"

#include <FreeImage.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "BatchConversion.h"
#include "CommandSet.h"
#include "DdsOutput.h"
#include "FreeImageMessages.h"
#include "ImageOutput.h"
#include "LevelRescaler.h"
#include "OutputPlan.h"
#include "RunConsole.h"
#include "texconv/formatnames.h"

namespace {

void CheckEncodingSettings(const ConvertSettings& settings)
{
    if (settings.decodeLevelGiven) throw UsageError("-l applies only when decoding a DDS file into an image");
    if (settings.filtering.srgb && settings.format >= 0 && !HasSrgbForm(settings.format)) {
        throw UsageError(std::string("--srgb: format ") + GetTextureFormatName(settings.format) +
                         " has no sRGB form in DDS files (rgba8, bc1, bc2 and bc3 have)");
    }
}

// Creates the output folder and its missing parents (as mkdir -p does);
// false, with the reason on standard error, on failure.
bool MakeFolder(const std::string& folder)
{
    for (size_t end = folder.find('/', 1); ; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat status;
        if (mkdir(part.c_str(), 0777) != 0 && !(errno == EEXIST && stat(part.c_str(), &status) == 0 &&
                                                S_ISDIR(status.st_mode))) {
            const int error = errno == EEXIST ? ENOTDIR : errno;
            std::fprintf(stderr, "texconv: cannot create folder %s: %s\n", folder.c_str(), std::strerror(error));
            return false;
        }
        if (end == std::string::npos || end + 1 == folder.size()) return true;
    }
}

int RunEncoding(const ConvertSettings& settings, OutputKind kind)
{
    CheckEncodingSettings(settings);
    const OutputPlan plan = PlanDdsOutputs(settings, kind);
    if (kind == OutputKind::Folder && !MakeFolder(settings.output)) return kExitSomeInputsFailed;

    const bool showProgress = !settings.quiet && isatty(STDERR_FILENO);
    RunConsole console(plan.tasks.size() + plan.clashes.size(), showProgress);
    for (const FileTask& clash : plan.clashes) {
        console.Failure("texconv: " + clash.input + ": output " + clash.output +
                        " is also the output of an earlier input; not converted");
        console.FileDone(false);
    }
    const size_t failed = ConvertBatch(plan.tasks, settings, console) + plan.clashes.size();
    console.Finish();
    if (settings.changedOnly && !settings.quiet) {
        const size_t skipped = console.SkippedFiles();
        const size_t all = plan.tasks.size() + plan.clashes.size();
        std::printf("%zu converted, %zu skipped, %zu failed\n", all - skipped - failed, skipped, failed);
    }
    return failed == 0 ? kExitOk : kExitSomeInputsFailed;
}

int RunDecoding(const ConvertSettings& settings)
{
    if (settings.inputs.size() != 1) throw UsageError("decoding into an image file takes exactly one DDS input");
    if (settings.changedOnly) throw UsageError("--changed-only applies only to DDS and KTX2 output");
    if (settings.encodingOptionsGiven) {
        throw UsageError("-f, -m, --no-mips, -r, --srgb, --normal-map, --no-alpha-weighting, --container and --zstd apply only to DDS and KTX2 output");
    }
    return DecodeDdsToImage(settings) ? kExitOk : kExitSomeInputsFailed;
}

}  // namespace

int RunConvert(const ConvertSettings& settings)
{
    if (settings.inputs.empty()) throw UsageError("no input given");
    const OutputKind kind = ClassifyOutput(settings.output);
    FreeImage_SetOutputMessage(KeepFreeImageMessage);
    if (kind == OutputKind::ImageFile) return RunDecoding(settings);
    return RunEncoding(settings, kind);
}

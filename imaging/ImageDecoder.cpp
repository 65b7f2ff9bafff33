#include "ImageDecoder.h"

#include <fcntl.h>
#include <unistd.h>

#include "DecoderLocation.h"
#include "DecoderProcess.h"

namespace {

// FreeImage's own message for a file it cannot open, given when FreeImage
// would have tried to: the format guessed from the name has a reader (its
// messages are at most 511 characters).
void AddOpenFailureMessage(const char* path, DecodedImage& image)
{
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path);
    if (format == FIF_UNKNOWN || format == FIF_PSD || !FreeImage_FIFSupportsReading(format)) return;
    std::string text = std::string("FreeImage_Load: failed to open file ") + path;
    if (text.size() > 511) text.resize(511);
    image.messages.push_back({format, std::move(text)});
}

}  // namespace

DecodedImage DecodeImage(const char* path, const DecodeRequirements& requirements, const DecodeOptions& options)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        DecodedImage image;
        AddOpenFailureMessage(path, image);
        return image;
    }
    DecodedImage image = DecodeImageFile(fd, path, requirements, options);
    close(fd);
    return image;
}

DecodedImage DecodeImageFile(int fd, const char* name, const DecodeRequirements& requirements,
                             const DecodeOptions& options)
{
    DecodedImage failed;
    if (!AreValidRequirements(requirements)) {
        failed.decoderFailure = "requirements out of range";
        return failed;
    }
    const std::string helper = FindDecoderHelper();
    if (helper.empty()) {
        failed.decoderFailure = "texconv-decode not found next to the program or in ../libexec/texconv/";
        return failed;
    }
    DecoderProcess process;
    std::string error;
    if (!process.Start(helper, FormatDecodeRequest(requirements).c_str(), fd, name,
                       std::chrono::milliseconds(options.deadlineMilliseconds), error)) {
        failed.decoderFailure = helper + ": " + error;
        return failed;
    }
    DecodedImage image;
    // A malformed reply ends the helper at once (the process object kills it);
    // only a helper that then ends normally vouches for a well-formed one.
    if (!ReadDecodeReply(process, requirements, image) || !process.Finish()) return failed;
    image.diagnostics = process.Diagnostics();
    return image;
}

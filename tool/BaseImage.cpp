#include "BaseImage.h"

#include "ConsoleCallbacks.h"
#include "Fatal.h"

#include <cstdio>
#include <utility>

DecodeRequirements MipbakeInputRequirements()
{
    DecodeRequirements requirements;
    requirements.layout = PixelLayout::Rgb24;
    requirements.values = SampleValues::ReaderDefaults;
    requirements.maxSide = kMaxImageSide;
    requirements.maxPixels = UINT32_MAX / 4;  // width * height * 4 fits 32 bits
    requirements.powerOfTwoSides = true;
    requirements.opaque = true;
    return requirements;
}

BaseImage LoadBaseImage(const char* programName, const char* path)
{
    return AcceptBaseImage(programName, path, DecodeImage(path, MipbakeInputRequirements()));
}

BaseImage AcceptBaseImage(const char* programName, const char* path, DecodedImage decoded)
{
    // The messages FreeImage gave while loading, where an in-process load would have printed them.
    for (const DecoderMessage& message : decoded.messages) PrintFreeImageMessage(message.format, message.text.c_str());
    if (!decoded.diagnostics.empty()) {
        std::fflush(stdout);
        std::fwrite(decoded.diagnostics.data(), 1, decoded.diagnostics.size(), stderr);
    }
    if (!decoded.decoderFailure.empty()) {
        Fatal(1, "%s: cannot start the image decoder: %s", programName, decoded.decoderFailure.c_str());
    }

    const uint32_t width = decoded.width;
    const uint32_t height = decoded.height;
    switch (decoded.status) {
    case DecodeStatus::Ok:
        break;
    case DecodeStatus::SidesTooLarge:
        Fatal(1, "%s: %s: Image too large (%ux%u): sides may be at most %u pixels", programName, path, width,
              height, MipbakeInputRequirements().maxSide);
    case DecodeStatus::DataTooLarge:
        Fatal(1, "%s: %s: Image too large (%ux%u): its data sizes do not fit in 32 bits", programName, path, width,
              height);
    case DecodeStatus::NotRgb:
        Fatal(1, "%s: %s: Image must be RGB (I tried to convert it, but didn't succed(?))", programName, path);
    case DecodeStatus::WidthNotPowerOfTwo:
        Fatal(1, "%s: %s: Image width must be a power of 2 (was %u)", programName, path, width);
    case DecodeStatus::HeightNotPowerOfTwo:
        Fatal(1, "%s: %s: Image height must be a power of 2 (was %u)", programName, path, height);
    case DecodeStatus::Transparent:
        Fatal(1, "%s: %s: Transparent images not supported", programName, path);
    default:
        Fatal(1, "%s: unable to load image %s", programName, path);
    }

    BaseImage image;
    image.bitmap = std::move(decoded.bitmap);
    image.width = width;
    image.height = height;
    image.bitsPerPixel = FreeImage_GetBPP(image.bitmap.get());
    return image;
}

#include "MipbakeTextureFile.h"

#include "DecodeProtocol.h"
#include "InputFailure.h"
#include "MipbakeLevelTexture.h"

MipbakeTextureFile::MipbakeTextureFile(const std::string& path)
    : mapped(path), file(ReadMipbakeFile(mapped.Data(), mapped.Size()))
{
    if (file.levels.empty()) throw InputFailure("unreadable mipbake file: " + file.verdict.problem);
    if (!SidesWithinLimit(file.width, file.height)) {
        throw InputFailure("image too large (" + std::to_string(file.width) + "x" + std::to_string(file.height) +
                           "): sides may be at most " + std::to_string(kMaxImageSide) + " pixels");
    }
}

OwnedTexture MipbakeTextureFile::DecodeLevelTexture(uint32_t level) const
{
    if (level >= file.levels.size()) {
        throw InputFailure("unreadable mipbake level " + std::to_string(level) + ": " + file.verdict.problem);
    }
    return DecodeMipbakeLevelTexture(file, level, mapped.Data());
}

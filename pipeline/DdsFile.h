// A DDS file read through the library's DDS module, mapped into memory.
#pragma once

#include <cstddef>
#include <string>

#include "BitmapRows.h"
#include "FreeImageHandle.h"
#include "MappedFile.h"
#include "texconv/dds.h"

class DdsFile {
public:
    // Maps and parses the file; InputFailure when it cannot be read or is
    // no DDS file the module reads.
    explicit DdsFile(const std::string& path);

    DdsFile(const DdsFile&) = delete;
    DdsFile& operator=(const DdsFile&) = delete;

    const DdsInfo& Info() const { return info; }

    // The uncompressed format a level decodes to without losing anything:
    // FormatRGBA16 or FormatRGBAFloat for those files, FormatRGBA8 for the
    // rest (every block format holds 8-bit values).
    int32_t DecodedFormat() const;

    // Decodes one level (below Info().LevelCount) into a texture of DecodedFormat().
    OwnedTexture DecodeLevelTexture(uint32_t level) const { return DecodeImageTexture(0, level, 0); }
    // The same for one slice (below GetDdsLevelDepth) of one level of one
    // image (below Info().ImageCount: layer * FaceCount + face).
    OwnedTexture DecodeImageTexture(uint32_t image, uint32_t level, uint32_t slice) const;
    // The same as a FreeImage bitmap (bottom row first): 32-bit FIT_BITMAP,
    // FIT_RGBA16 or FIT_RGBAF.
    FreeImageHandle DecodeLevel(uint32_t level) const;

private:
    MappedFile file;
    DdsInfo info = {};
};

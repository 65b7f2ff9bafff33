// A KTX2 file read through the library's KTX2 module, mapped into memory.
#pragma once

#include <cstdint>
#include <string>

#include "BitmapRows.h"
#include "MappedFile.h"
#include "texconv/ktx2.h"

// False for a supercompressed level that would inflate beyond what real
// textures, even of one colour, reach (64 MiB plus 1024 times its stored
// bytes): a few compressed bytes can declare gigabytes.
bool InflatesPlausibly(const Ktx2Info& info, const Ktx2LevelInfo& level);

class Ktx2TextureFile {
public:
    // Maps and parses the file; InputFailure when it cannot be read or is
    // no KTX2 file the module reads.
    explicit Ktx2TextureFile(const std::string& path);

    Ktx2TextureFile(const Ktx2TextureFile&) = delete;
    Ktx2TextureFile& operator=(const Ktx2TextureFile&) = delete;

    const Ktx2Info& Info() const { return info; }

    // The first image (layer 0, face 0, slice 0) of one level (below
    // Info().LevelCount), decoded without loss: FormatRGBA16 or
    // FormatRGBAFloat for those files, FormatRGBA8 for the rest.
    OwnedTexture DecodeLevelTexture(uint32_t level) const;

private:
    MappedFile file;
    Ktx2Info info = {};
};

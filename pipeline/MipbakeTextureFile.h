// A .mbu or .mbc file of mipbake as a texture whose levels texconv decodes,
// mapped into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "BitmapRows.h"
#include "MappedFile.h"
#include "MipbakeFile.h"

class MipbakeTextureFile {
public:
    // Maps and checks the file; InputFailure when it is no mipbake file
    // with at least its level 0 complete, or its sides are above kMaxImageSide.
    explicit MipbakeTextureFile(const std::string& path);

    // The levels the header announces.
    uint32_t LevelCount() const { return file.levelCount; }

    // One level (below LevelCount()) as a FormatRGBA8 texture, top row first,
    // alpha 255; InputFailure when the file is cut or damaged before its end.
    OwnedTexture DecodeLevelTexture(uint32_t level) const;

private:
    MappedFile mapped;
    MipbakeFile file;
};

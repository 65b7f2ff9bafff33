// BC2 (DXT3): explicit 4-bit alpha followed by a BC1 colour block, 16 bytes
// per 4x4 block.
#pragma once

#include "texconv/BlockCodec.h"

namespace texconv {

class BC2Codec : public BlockCodec {
public:
    BC2Codec();

    int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                     uintptr_t user1, uintptr_t user2) override;
    int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) override;
};

}  // namespace texconv

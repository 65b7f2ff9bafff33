// BC3 (DXT5): interpolated alpha block followed by a BC1 colour block, 16 bytes
// per 4x4 block.
#pragma once

#include "texconv/BlockCodec.h"

namespace texconv {

class BC3Codec : public BlockCodec {
public:
    BC3Codec();

    int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                     uintptr_t user1, uintptr_t user2) override;
    int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) override;
};

}  // namespace texconv

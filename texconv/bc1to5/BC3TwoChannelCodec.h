// Two channels in a standard BC3 block: red in the alpha half, green in the
// green channel of the colour half (red and blue stored as 0). Blue is
// derived from red and green on decompression, alpha is opaque.
#pragma once

#include "texconv/bc1to5/BC5Codec.h"

namespace texconv {

class BC3TwoChannelCodec : public BC5Codec {
public:
    BC3TwoChannelCodec();

    int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                     uintptr_t user1, uintptr_t user2) override;
    int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) override;
};

}  // namespace texconv

// The BC7 block encoder on arbitrary pixels at every effort and with
// arbitrary weights, and the decoder on what it wrote: every byte of the block
// written, never the reserved mode, a block opaque throughout decoding opaque,
// the AVX2 build giving the bytes of the SSE2 build, and the scalar path
// ending too.
//
// Layout: flags (bits 0-1 effort, bit 2 opaque, bit 3 weights follow), 64
// pixel bytes (red, green, blue, alpha), then three float weights.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "texconv/BlockCodec.h"
#include "texconv/bc7/Bc7BlockDecoder.h"
#include "texconv/bc7/Bc7BlockEncoder.h"
#include "texconv/bc7/BC7Codec.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bc7_round_trip_fuzz: %s\n", what);
    std::abort();
}

void Encode(const uint8_t* rgba, texconv::bc7::EncoderSettings settings, texconv::SimdPath path, uint8_t* block)
{
    settings.path = path;
    uint8_t first[16];
    std::memset(first, 0x00, sizeof first);
    std::memset(block, 0xFF, 16);
    texconv::bc7::EncodeBlock(rgba, first, settings);
    texconv::bc7::EncodeBlock(rgba, block, settings);
    if (std::memcmp(first, block, 16) != 0) Fail("bytes of the block left unwritten");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace texconv;
    FuzzInput in(bytes, size);
    const uint8_t flags = in.Byte();
    uint8_t rgba[64];
    for (uint8_t& v : rgba) v = in.Byte();
    const bool opaque = (flags & 4) != 0;
    if (opaque) {
        for (int i = 0; i < 16; ++i) rgba[4 * i + 3] = 255;
    }

    BC7Codec codec;
    codec.SetFloatParameter("Quality", float(flags & 3));
    if (flags & 8) {
        codec.SetFloatParameter("WeightR", in.Float());
        codec.SetFloatParameter("WeightG", in.Float());
        codec.SetFloatParameter("WeightB", in.Float());
    }
    const bc7::EncoderSettings settings = codec.EncoderSettings();

    uint8_t block[16];
    Encode(rgba, settings, SimdPath::kScalar, block);
    if (IsSse2Available()) {
        Encode(rgba, settings, SimdPath::kSse2, block);
        if (IsAvx2Available()) {
            uint8_t avx2[16];
            Encode(rgba, settings, SimdPath::kAvx2, avx2);
            if (std::memcmp(block, avx2, 16) != 0) Fail("the SSE2 and AVX2 builds differ");
        }
    }
    if (block[0] == 0) Fail("the reserved mode written");
    uint8_t decoded[64];
    bc7::DecodeBlock(block, decoded);
    if (opaque) {
        for (int i = 0; i < 16; ++i) {
            if (decoded[4 * i + 3] != 255) Fail("an opaque block decoded with alpha below 255");
        }
    }
    return 0;
}

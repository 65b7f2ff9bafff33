// BC6H blocks both ways: any 16 bytes decode, in either kind, to 48 halves
// that are numbers (the signed kind's lowest endpoint may give negative
// infinity, an artefact of the format; nothing else is infinite or NaN), and
// any 48 floats (NaN, infinities and huge values included) encode at every
// level to a block that decodes to finite values, the same block on the
// scalar and the SIMD path.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "texconv/bc6h/Bc6hDecoder.h"
#include "texconv/bc6h/Bc6hEncoder.h"

namespace {

[[noreturn]] void Fail(const char* what, int entry)
{
    std::fprintf(stderr, "bc6h_blocks_fuzz: %s at entry %d\n", what, entry);
    std::abort();
}

void CheckDecoded(const uint8_t* block, bool isSigned, bool fromEncoder)
{
    uint16_t halves[48];
    std::memset(halves, 0xFF, sizeof halves);  // 0xFFFF is a NaN no decoder may leave
    texconv::bc6h::DecodeBlock(block, isSigned, halves);
    for (int i = 0; i < 48; ++i) {
        const uint16_t h = halves[i];
        const bool special = (h & 0x7C00u) == 0x7C00u;
        if (!special) continue;
        if (!isSigned || h != 0xFC00u || fromEncoder) Fail(fromEncoder ? "encoded block decodes to a special value"
                                                                       : "decoded value is NaN or infinite", i);
    }
    if (!isSigned) {
        for (int i = 0; i < 48; ++i) {
            if (halves[i] & 0x8000u) Fail("unsigned value is negative", i);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t flags = in.Byte();
    const bool isSigned = (flags & 1) != 0;
    const auto level = static_cast<texconv::bc6h::SearchLevel>((flags >> 1) % 3);
    uint8_t block[16];
    for (uint8_t& byte : block) byte = in.Byte();
    CheckDecoded(block, isSigned, false);

    alignas(16) float pixels[64];
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 3; ++c) pixels[4 * p + c] = in.Float();
        pixels[4 * p + 3] = 1.0f;
    }
    uint8_t encoded[16];
    uint8_t again[16];
    texconv::bc6h::EncodeBlock(pixels, isSigned, level, texconv::SimdPath::kSse2, encoded);
    texconv::bc6h::EncodeBlock(pixels, isSigned, level, texconv::SimdPath::kScalar, again);
    if (std::memcmp(encoded, again, 16) != 0) Fail("the SIMD and scalar searches encode different blocks", 0);
    CheckDecoded(encoded, isSigned, true);
    return 0;
}

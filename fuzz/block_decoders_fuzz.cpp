// Every block decoder of BlockCodec, through a codec of each kind, and the
// BC7 block decoder, on arbitrary 8- and 16-byte blocks. Every output entry must be written, and
// float outputs must lie in 0..1.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzInput.h"
#include "texconv/BlockCodec.h"
#include "texconv/bc7/Bc7BlockDecoder.h"

namespace {

constexpr int kFirstKind = 2;
constexpr int kKinds = 14;

[[noreturn]] void Fail(const char* decoder, int kind, int entry)
{
    std::fprintf(stderr, "block_decoders_fuzz: %s of kind %d: entry %d unwritten or out of range\n", decoder,
                 kind, entry);
    std::abort();
}

template <class Decode>
void CheckF32(const char* name, int kind, int count, Decode decode)
{
    alignas(16) float out[64];
    for (float& v : out) v = std::nanf("");
    decode(out);
    for (int i = 0; i < count; ++i) {
        if (!(out[i] >= 0.0f && out[i] <= 1.0f)) Fail(name, kind, i);
    }
    for (int i = count; i < 64; ++i) {
        if (!std::isnan(out[i])) Fail(name, kind, i);  // wrote past its output
    }
}

// Byte outputs are decoded twice, over two different fills: an entry that
// differs between the runs was never written.
template <class Decode>
void CheckU8(const char* name, int kind, int count, Decode decode)
{
    alignas(16) uint8_t first[64];
    alignas(16) uint8_t second[64];
    std::memset(first, 0x00, sizeof first);
    std::memset(second, 0xFF, sizeof second);
    decode(first);
    decode(second);
    for (int i = 0; i < count; ++i) {
        if (first[i] != second[i]) Fail(name, kind, i);
    }
    for (int i = count; i < 64; ++i) {
        if (first[i] != 0x00 || second[i] != 0xFF) Fail(name, kind, i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using texconv::BlockCodec;
    FuzzInput in(bytes, size);
    const int kind = kFirstKind + in.Byte() % kKinds;
    uint8_t block[16];
    in.FillCycling(block, sizeof block);

    std::unique_ptr<texconv::Codec> codec(texconv::CreateCodec(kind));
    if (!codec) std::abort();
    BlockCodec& c = static_cast<BlockCodec&>(*codec);

    CheckF32("DecodeInterpAlphaF32", kind, 16, [&](float* out) { c.DecodeInterpAlphaF32(out, block); });
    CheckF32("DecodeExplicitAlphaF32", kind, 16, [&](float* out) { c.DecodeExplicitAlphaF32(out, block); });
    CheckF32("DecodeColourF32", kind, 64, [&](float* out) { c.DecodeColourF32(out, block); });
    CheckF32("DecodeBC2F32", kind, 64, [&](float* out) { c.DecodeBC2F32(out, block); });
    CheckF32("DecodeBC3F32", kind, 64, [&](float* out) { c.DecodeBC3F32(out, block); });
    CheckU8("DecodeInterpAlphaU8", kind, 16, [&](uint8_t* out) { c.DecodeInterpAlphaU8(out, block); });
    CheckU8("DecodeExplicitAlphaU8", kind, 16, [&](uint8_t* out) { c.DecodeExplicitAlphaU8(out, block); });
    CheckU8("DecodeColourU8", kind, 64, [&](uint8_t* out) { c.DecodeColourU8(out, block); });
    CheckU8("DecodeBC2U8", kind, 64, [&](uint8_t* out) { c.DecodeBC2U8(out, block); });
    CheckU8("DecodeBC3U8", kind, 64, [&](uint8_t* out) { c.DecodeBC3U8(out, block); });
    CheckU8("bc7::DecodeBlock", kind, 64, [&](uint8_t* out) { texconv::bc7::DecodeBlock(block, out); });
    return 0;
}

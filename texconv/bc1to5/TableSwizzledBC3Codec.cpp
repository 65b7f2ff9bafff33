#include "texconv/bc1to5/TableSwizzledBC3Codec.h"

#include <cstring>
#include <type_traits>

namespace texconv {

namespace {

// Byte position of each wide channel (red, green, blue, alpha) within an 8-bit
// pixel, whose bytes are blue, green, red, alpha.
constexpr int kBytePosition[4] = {2, 1, 0, 3};
constexpr int kAlpha = 3;

// Position of a wide channel within a pixel of T: 8-bit pixels are in byte
// order, float pixels in wide order.
template <class T>
int PositionOf(int channel)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        return kBytePosition[channel];
    } else {
        return channel;
    }
}

// Fills the block slots of each pixel from the source channels they store.
template <class T>
void StoreSlots(const ChannelSwizzle& swizzle, const T* read, T* pixels)
{
    for (int p = 0; p < 64; p += 4) {
        for (int slot = 0; slot < 4; ++slot) {
            const int from = swizzle.stored[slot];
            pixels[p + PositionOf<T>(slot)] = from == kZeroChannel ? T{0} : read[p + PositionOf<T>(from)];
        }
    }
}

// Moves the decoded slots of each pixel back to their channels, with alpha
// set to opaque.
template <class T>
void RestoreChannels(const ChannelSwizzle& swizzle, const T* pixels, T* written, T opaque)
{
    for (int p = 0; p < 64; p += 4) {
        for (int channel = 0; channel < 3; ++channel) {
            const int from = swizzle.decoded[channel];
            written[p + PositionOf<T>(channel)] = from == kZeroChannel ? T{0} : pixels[p + PositionOf<T>(from)];
        }
        written[p + PositionOf<T>(kAlpha)] = opaque;
    }
}

// Weight names, and for each the colour it names (red 0, green 1, blue 2).
struct WeightName {
    const char* name;
    int colour;
};
constexpr WeightName kWeightNames[] = {
    {"WeightR", 0}, {"WeightX", 0}, {"WeightG", 1}, {"WeightY", 1}, {"WeightB", 2}, {"WeightZ", 2},
};
// The names are compared including their terminating zero.
constexpr std::size_t kWeightNameBytes = 8;

}  // namespace

TableSwizzledBC3Codec::TableSwizzledBC3Codec(const ChannelSwizzle& swizzle)
    : SwizzledBC3Codec(swizzle.kind), swizzle(swizzle)
{
}

float* TableSwizzledBC3Codec::MovedWeight(const char* name)
{
    if (!swizzle.movesWeights || name == nullptr) return nullptr;
    for (const WeightName& weight : kWeightNames) {
        if (std::strncmp(name, weight.name, kWeightNameBytes) == 0) {
            return &channelWeights[swizzle.weightEntry[weight.colour]];
        }
    }
    return nullptr;
}

bool TableSwizzledBC3Codec::SetFloatParameter(const char* name, float value)
{
    float* weight = MovedWeight(name);
    if (weight == nullptr) return BlockCodec::SetFloatParameter(name, value);
    *weight = value;
    return true;
}

bool TableSwizzledBC3Codec::GetFloatParameter(const char* name, float* value)
{
    const float* weight = MovedWeight(name);
    if (weight == nullptr) return BlockCodec::GetFloatParameter(name, value);
    if (value != nullptr) *value = *weight;
    return value != nullptr;
}

bool TableSwizzledBC3Codec::ReadSwizzledBlockF32(PixelBuffer& source, uint32_t x, uint32_t y, float* pixels)
{
    alignas(16) float read[64] = {};
    const bool served = source.ReadPixelsF32(x, y, read);
    StoreSlots(swizzle, read, pixels);
    return served;
}

bool TableSwizzledBC3Codec::ReadSwizzledBlockU8(PixelBuffer& source, uint32_t x, uint32_t y, uint8_t* pixels)
{
    alignas(16) uint8_t read[64] = {};
    const bool served = source.ReadPixelsU8(x, y, read);
    StoreSlots(swizzle, read, pixels);
    return served;
}

bool TableSwizzledBC3Codec::WriteSwizzledBlockF32(PixelBuffer& destination, uint32_t x, uint32_t y,
                                                  const float* pixels)
{
    alignas(16) float written[64];
    RestoreChannels(swizzle, pixels, written, 1.0f);
    return destination.WritePixelsF32(x, y, written);
}

bool TableSwizzledBC3Codec::WriteSwizzledBlockU8(PixelBuffer& destination, uint32_t x, uint32_t y,
                                                 const uint8_t* pixels)
{
    alignas(16) uint8_t written[64];
    RestoreChannels(swizzle, pixels, written, uint8_t{255});
    return destination.WritePixelsU8(x, y, written);
}

}  // namespace texconv

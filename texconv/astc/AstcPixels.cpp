#include "texconv/astc/AstcPixels.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "texconv/buffers/PixelBuffer.h"

namespace texconv {
namespace {

constexpr astcenc_swizzle kRedFirst{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
constexpr astcenc_swizzle kBlueFirst{ASTCENC_SWZ_B, ASTCENC_SWZ_G, ASTCENC_SWZ_R, ASTCENC_SWZ_A};

// Buffer kinds of the uncompressed formats 0, 1, 2.
int32_t BufferKindOf(int32_t format) { return format + 1; }

bool InRange(float value, float limit) { return value >= 0.0f && value <= limit; }  // false for NaN

float Limited(float value, float limit) { return InRange(value, limit) ? value : (value > limit ? limit : 0.0f); }

bool AllInRange(const float* values, size_t count, float limit)
{
    for (size_t i = 0; i < count; ++i) {
        if (!InRange(values[i], limit)) return false;
    }
    return true;
}

}  // namespace

AstcPixels::AstcPixels(const TextureDesc& texture)
    : texture(texture),
      type(texture.Format == FormatRGBA8 ? ASTCENC_TYPE_U8 : ASTCENC_TYPE_F32),
      swizzle(texture.Format == FormatRGBA8 ? kBlueFirst : kRedFirst),
      rowBytes(uint64_t{texture.Width} * (texture.Format == FormatRGBA8 ? 4 : 16))
{
}

bool AstcPixels::InPlace() const
{
    return (texture.Format == FormatRGBA8 || texture.Format == FormatRGBAFloat) &&
           (texture.Pitch == 0 || texture.Pitch == rowBytes);
}

bool AstcPixels::Allocate(bool inPlace)
{
    if (inPlace) {
        pixels = texture.Data;
        return true;
    }
    copy.reset(new (std::nothrow) uint8_t[rowBytes * texture.Height]);
    pixels = copy.get();
    return pixels != nullptr;
}

bool AstcPixels::Load(float limit)
{
    const size_t count = size_t{texture.Width} * texture.Height * 4;
    const bool inPlace = InPlace() && (type == ASTCENC_TYPE_U8 ||
                                       AllInRange(reinterpret_cast<const float*>(texture.Data), count, limit));
    if (!Allocate(inPlace)) return false;
    if (copy == nullptr) return true;
    const int32_t packedKind = BufferKindOf(type == ASTCENC_TYPE_U8 ? FormatRGBA8 : FormatRGBAFloat);
    std::unique_ptr<PixelBuffer> from(CreateBuffer(BufferKindOf(texture.Format), texture.Width, texture.Height,
                                                   texture.Pitch, texture.Data));
    std::unique_ptr<PixelBuffer> to(CreateBuffer(packedKind, texture.Width, texture.Height, 0, pixels));
    if (!from || !to) return false;
    to->CopyFrom(*from);
    if (type == ASTCENC_TYPE_F32) {
        float* values = reinterpret_cast<float*>(pixels);
        for (size_t i = 0; i < count; ++i) values[i] = Limited(values[i], limit);
    }
    return true;
}

bool AstcPixels::Prepare() { return Allocate(InPlace()); }

bool AstcPixels::Store(bool keepNaN)
{
    const size_t count = size_t{texture.Width} * texture.Height * 4;
    if (type == ASTCENC_TYPE_F32 && !keepNaN) {
        static const float kMagenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
        float* values = reinterpret_cast<float*>(pixels);
        for (size_t i = 0; i < count; ++i) {
            if (std::isnan(values[i])) values[i] = kMagenta[i % 4];
        }
    }
    if (copy == nullptr) return true;
    if (texture.Format == FormatRGBA16) {
        // HDR values beyond 0..1 would wrap in the 16-bit conversion.
        float* values = reinterpret_cast<float*>(pixels);
        for (size_t i = 0; i < count; ++i) values[i] = Limited(values[i], 1.0f);
    }
    const int32_t packedKind = BufferKindOf(type == ASTCENC_TYPE_U8 ? FormatRGBA8 : FormatRGBAFloat);
    std::unique_ptr<PixelBuffer> from(CreateBuffer(packedKind, texture.Width, texture.Height, 0, pixels));
    std::unique_ptr<PixelBuffer> to(CreateBuffer(BufferKindOf(texture.Format), texture.Width, texture.Height,
                                                 texture.Pitch, texture.Data));
    if (!from || !to) return false;
    to->CopyFrom(*from);
    return true;
}

astcenc_image AstcPixels::Rows(uint32_t first, uint32_t count)
{
    slice = pixels + first * rowBytes;
    return astcenc_image{texture.Width, count, 1, type, &slice};
}

}  // namespace texconv

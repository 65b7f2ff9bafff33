#include "texconv/buffers/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "texconv/buffers/AreaCopy.h"
#include "texconv/buffers/ValueMapping.h"

namespace texconv {
namespace {

// What a per-channel or whole-pixel operation moves.
enum class Area { Red, Green, Blue, Alpha, Pixels };

// The virtual operations of one value type, indexed by Area.
template <class T>
struct AreaOps;

#define TEXCONV_AREA_OPS(T, Suffix)                                                                          \
    template <>                                                                                              \
    struct AreaOps<T> {                                                                                      \
        using Read = bool (PixelBuffer::*)(uint32_t, uint32_t, T*);                                          \
        using Write = bool (PixelBuffer::*)(uint32_t, uint32_t, const T*);                                   \
        static constexpr Read read[] = {&PixelBuffer::ReadRed##Suffix, &PixelBuffer::ReadGreen##Suffix,      \
                                        &PixelBuffer::ReadBlue##Suffix, &PixelBuffer::ReadAlpha##Suffix,     \
                                        &PixelBuffer::ReadPixels##Suffix};                                   \
        static constexpr Write write[] = {&PixelBuffer::WriteRed##Suffix, &PixelBuffer::WriteGreen##Suffix,  \
                                          &PixelBuffer::WriteBlue##Suffix, &PixelBuffer::WriteAlpha##Suffix, \
                                          &PixelBuffer::WritePixels##Suffix};                                \
    };
TEXCONV_AREA_OPS(double, F64)
TEXCONV_AREA_OPS(float, F32)
TEXCONV_AREA_OPS(uint16_t, U16)
TEXCONV_AREA_OPS(uint8_t, U8)
#undef TEXCONV_AREA_OPS

template <class... T>
struct TypeList {
};

// The other types a request falls back to, in the order they are tried.
template <class T>
struct FallbackOrder;
template <>
struct FallbackOrder<double> {
    using Read = TypeList<float, uint16_t, uint8_t>;
    using Write = TypeList<float, uint16_t, uint8_t>;
};
template <>
struct FallbackOrder<float> {
    using Read = TypeList<double, uint16_t, uint8_t>;
    using Write = TypeList<double, uint16_t, uint8_t>;
};
template <>
struct FallbackOrder<uint16_t> {
    using Read = TypeList<double, float, uint8_t>;
    using Write = TypeList<double, float, uint8_t>;
};
template <>
struct FallbackOrder<uint8_t> {
    using Read = TypeList<double, float, uint16_t>;
    using Write = TypeList<uint16_t, double, float>;
};

template <Area kArea, class From, class To>
void ConvertArea(const From* from, To* to)
{
    if constexpr (kArea == Area::Pixels) {
        ConvertPixelValues(from, to);
    } else {
        ConvertChannelValues(from, to);
    }
}

template <Area kArea, class Native, class T>
bool ReadAs(PixelBuffer& buffer, uint32_t x, uint32_t y, T* values)
{
    constexpr auto read = AreaOps<Native>::read[static_cast<int>(kArea)];
    Native native[64];
    if (!(buffer.*read)(x, y, native)) return false;
    ConvertArea<kArea>(native, values);
    return true;
}

template <Area kArea, class Native, class T>
bool WriteAs(PixelBuffer& buffer, uint32_t x, uint32_t y, const T* values)
{
    constexpr auto write = AreaOps<Native>::write[static_cast<int>(kArea)];
    Native native[64];
    ConvertArea<kArea>(values, native);
    return (buffer.*write)(x, y, native);
}

template <Area kArea, class T, class... Native>
bool ReadAsFirstOf(TypeList<Native...>, PixelBuffer& buffer, uint32_t x, uint32_t y, T* values)
{
    return (ReadAs<kArea, Native>(buffer, x, y, values) || ...);
}

template <Area kArea, class T, class... Native>
bool WriteAsFirstOf(TypeList<Native...>, PixelBuffer& buffer, uint32_t x, uint32_t y, const T* values)
{
    return (WriteAs<kArea, Native>(buffer, x, y, values) || ...);
}

// While busy is set, every fallback of the object fails at once, so a request
// is served by one native operation of another type or not at all.
template <Area kArea, class T>
bool FallbackRead(PixelBuffer& buffer, uint32_t x, uint32_t y, T* values)
{
    if (buffer.busy) return false;
    buffer.busy = true;
    const bool served = ReadAsFirstOf<kArea>(typename FallbackOrder<T>::Read{}, buffer, x, y, values);
    buffer.busy = false;
    return served;
}

template <Area kArea, class T>
bool FallbackWrite(PixelBuffer& buffer, uint32_t x, uint32_t y, const T* values)
{
    if (buffer.busy) return false;
    buffer.busy = true;
    const bool served = WriteAsFirstOf<kArea>(typename FallbackOrder<T>::Write{}, buffer, x, y, values);
    buffer.busy = false;
    return served;
}

}  // namespace

PixelBuffer::PixelBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
    : width(width), height(height), pitch(pitch), external(data != nullptr), data(data), busy(false)
{
}

PixelBuffer::~PixelBuffer()
{
    if (data != nullptr && !external) std::free(data);
    data = nullptr;
}

void PixelBuffer::SetUpMemory(uint64_t rowBytes, uint64_t rows)
{
    if (rowBytes > UINT32_MAX) {
        // Memory handed in is not ours to free; owned memory is not allocated yet.
        data = nullptr;
        return;
    }
    pitch = static_cast<uint32_t>(rowBytes);
    if (data != nullptr) return;
    // Both factors are below 2^32, so the product cannot wrap.
    const uint64_t size = rowBytes * rows;
    if (size > SIZE_MAX) return;
    // One byte for an empty image, so that a null result always means failure.
    data = static_cast<uint8_t*>(std::malloc(size != 0 ? static_cast<size_t>(size) : 1));
}

void PixelBuffer::CopyFrom(PixelBuffer& source)
{
    CopyPixelAreas<float>(*this, source, &PixelBuffer::ReadPixelsF32, &PixelBuffer::WritePixelsF32);
}

int32_t PixelBuffer::GetStorageKind() { return 0; }

#define TEXCONV_FALLBACK(AreaName, Suffix, T)                                          \
    bool PixelBuffer::Read##AreaName##Suffix(uint32_t x, uint32_t y, T* values)        \
    {                                                                                  \
        return FallbackRead<Area::AreaName>(*this, x, y, values);                      \
    }                                                                                  \
    bool PixelBuffer::Write##AreaName##Suffix(uint32_t x, uint32_t y, const T* values) \
    {                                                                                  \
        return FallbackWrite<Area::AreaName>(*this, x, y, values);                     \
    }
#define TEXCONV_FALLBACK_ALL_TYPES(AreaName)  \
    TEXCONV_FALLBACK(AreaName, F64, double)   \
    TEXCONV_FALLBACK(AreaName, F32, float)    \
    TEXCONV_FALLBACK(AreaName, U16, uint16_t) \
    TEXCONV_FALLBACK(AreaName, U8, uint8_t)
TEXCONV_FALLBACK_ALL_TYPES(Red)
TEXCONV_FALLBACK_ALL_TYPES(Green)
TEXCONV_FALLBACK_ALL_TYPES(Blue)
TEXCONV_FALLBACK_ALL_TYPES(Alpha)
TEXCONV_FALLBACK_ALL_TYPES(Pixels)
#undef TEXCONV_FALLBACK_ALL_TYPES
#undef TEXCONV_FALLBACK

bool PixelBuffer::ReadPackedBlock(uint32_t, uint32_t, uint32_t*, uint32_t) { return false; }
bool PixelBuffer::WritePackedBlock(uint32_t, uint32_t, const uint32_t*, uint32_t) { return false; }

}  // namespace texconv

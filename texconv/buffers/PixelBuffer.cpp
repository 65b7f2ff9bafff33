#include "texconv/buffers/PixelBuffer.h"

#include <cstdlib>

namespace texconv {

// Placeholder base: no conversion fallback yet, every request fails.
PixelBuffer::PixelBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
    : width(width), height(height), pitch(pitch), external(data != nullptr), data(data), busy(false) {}
PixelBuffer::~PixelBuffer() { if (data && !external) std::free(data); data = nullptr; }
void PixelBuffer::CopyFrom(PixelBuffer&) {}
int32_t PixelBuffer::GetStorageKind() { return 0; }
#define TEXCONV_FAIL_CH(Op, T) bool PixelBuffer::Op(uint32_t, uint32_t, T) { return false; }
#define TEXCONV_FAIL_ALL(Ch) \
    TEXCONV_FAIL_CH(Read##Ch##F64, double*) TEXCONV_FAIL_CH(Read##Ch##F32, float*) \
    TEXCONV_FAIL_CH(Read##Ch##U16, uint16_t*) TEXCONV_FAIL_CH(Read##Ch##U8, uint8_t*) \
    TEXCONV_FAIL_CH(Write##Ch##F64, const double*) TEXCONV_FAIL_CH(Write##Ch##F32, const float*) \
    TEXCONV_FAIL_CH(Write##Ch##U16, const uint16_t*) TEXCONV_FAIL_CH(Write##Ch##U8, const uint8_t*)
TEXCONV_FAIL_ALL(Red) TEXCONV_FAIL_ALL(Green) TEXCONV_FAIL_ALL(Blue) TEXCONV_FAIL_ALL(Alpha) TEXCONV_FAIL_ALL(Pixels)
bool PixelBuffer::ReadPackedBlock(uint32_t, uint32_t, uint32_t*, uint32_t) { return false; }
bool PixelBuffer::WritePackedBlock(uint32_t, uint32_t, const uint32_t*, uint32_t) { return false; }

}  // namespace texconv

#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

// No concrete buffer exists yet.
PixelBuffer* CreateBuffer(int32_t, uint32_t, uint32_t, uint32_t, uint8_t*) { return nullptr; }

}  // namespace texconv

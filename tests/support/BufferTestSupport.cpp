#include "tests/support/BufferTestSupport.h"

#include <sstream>

namespace buffertest {

GuardedImage::GuardedImage(uint32_t pixelBytes, uint32_t width, uint32_t height, uint32_t pitch)
    : pixelBytes_(pixelBytes),
      width_(width),
      height_(height),
      pitch_(pitch),
      bytes_(2 * kGuard + size_t{pitch} * height)
{
    for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<uint8_t>(i * 7 + 0x5A);
}

std::string GuardedImage::ChangesOutside(const std::vector<uint8_t>& before, uint32_t x0, uint32_t y0, uint32_t w,
                                         uint32_t h) const
{
    for (size_t i = 0; i < bytes_.size(); ++i) {
        if (bytes_[i] == before[i]) continue;
        bool inside = false;
        if (i >= kGuard && i < kGuard + size_t{pitch_} * height_) {
            const size_t offset = i - kGuard;
            const size_t y = offset / pitch_;
            const size_t column = offset % pitch_;
            const size_t x = column / pixelBytes_;
            inside =
                column < size_t{width_} * pixelBytes_ && x >= x0 && x < size_t{x0} + w && y >= y0 && y < size_t{y0} + h;
        }
        if (!inside) {
            std::ostringstream out;
            out << "byte " << static_cast<long long>(i) - static_cast<long long>(kGuard)
                << " from the image start changed";
            return out.str();
        }
    }
    return {};
}

std::vector<AreaRequest> AllAreaRequests()
{
    std::vector<AreaRequest> requests;
#define BUFFERTEST_REQUEST(Op, T, Count)                                           \
    requests.push_back({#Op, [](texconv::PixelBuffer& b, uint32_t x, uint32_t y) { \
                            T values[Count] = {};                                  \
                            return b.Op(x, y, values);                             \
                        }});
#define BUFFERTEST_TYPES(Area, Count)                     \
    BUFFERTEST_REQUEST(Read##Area##F64, double, Count)    \
    BUFFERTEST_REQUEST(Read##Area##F32, float, Count)     \
    BUFFERTEST_REQUEST(Read##Area##U16, uint16_t, Count)  \
    BUFFERTEST_REQUEST(Read##Area##U8, uint8_t, Count)    \
    BUFFERTEST_REQUEST(Write##Area##F64, double, Count)   \
    BUFFERTEST_REQUEST(Write##Area##F32, float, Count)    \
    BUFFERTEST_REQUEST(Write##Area##U16, uint16_t, Count) \
    BUFFERTEST_REQUEST(Write##Area##U8, uint8_t, Count)
    BUFFERTEST_TYPES(Red, 16)
    BUFFERTEST_TYPES(Green, 16)
    BUFFERTEST_TYPES(Blue, 16)
    BUFFERTEST_TYPES(Alpha, 16)
    BUFFERTEST_TYPES(Pixels, 64)
#undef BUFFERTEST_TYPES
#undef BUFFERTEST_REQUEST
    return requests;
}

}  // namespace buffertest

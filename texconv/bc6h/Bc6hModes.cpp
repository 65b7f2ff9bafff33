#include "texconv/bc6h/Bc6hModes.h"

#include <iterator>

namespace texconv {
namespace bc6h {
namespace {

constexpr LayoutRun kMode1[] = {
    {GY, 4, 4}, {BY, 4, 4}, {BZ, 4, 4}, {RW, 0, 9}, {GW, 0, 9}, {BW, 0, 9}, {RX, 0, 4}, {GZ, 4, 4},
    {GY, 0, 3}, {GX, 0, 4}, {BZ, 0, 0}, {GZ, 0, 3}, {BX, 0, 4}, {BZ, 1, 1}, {BY, 0, 3}, {RY, 0, 4},
    {BZ, 2, 2}, {RZ, 0, 4}, {BZ, 3, 3},
};
constexpr LayoutRun kMode2[] = {
    {GY, 5, 5}, {GZ, 4, 5}, {RW, 0, 6}, {BZ, 0, 1}, {BY, 4, 4}, {GW, 0, 6}, {BY, 5, 5}, {BZ, 2, 2},
    {GY, 4, 4}, {BW, 0, 6}, {BZ, 3, 3}, {BZ, 5, 5}, {BZ, 4, 4}, {RX, 0, 5}, {GY, 0, 3}, {GX, 0, 5},
    {GZ, 0, 3}, {BX, 0, 5}, {BY, 0, 3}, {RY, 0, 5}, {RZ, 0, 5},
};
constexpr LayoutRun kMode3[] = {
    {RW, 0, 9}, {GW, 0, 9}, {BW, 0, 9}, {RX, 0, 4}, {RW, 10, 10}, {GY, 0, 3}, {GX, 0, 3}, {GW, 10, 10},
    {BZ, 0, 0}, {GZ, 0, 3}, {BX, 0, 3}, {BW, 10, 10}, {BZ, 1, 1}, {BY, 0, 3}, {RY, 0, 4}, {BZ, 2, 2},
    {RZ, 0, 4}, {BZ, 3, 3},
};
constexpr LayoutRun kMode4[] = {
    {RW, 0, 9}, {GW, 0, 9}, {BW, 0, 9}, {RX, 0, 3}, {RW, 10, 10}, {GZ, 4, 4}, {GY, 0, 3}, {GX, 0, 4},
    {GW, 10, 10}, {GZ, 0, 3}, {BX, 0, 3}, {BW, 10, 10}, {BZ, 1, 1}, {BY, 0, 3}, {RY, 0, 3}, {BZ, 0, 0},
    {BZ, 2, 2}, {RZ, 0, 3}, {GY, 4, 4}, {BZ, 3, 3},
};
constexpr LayoutRun kMode5[] = {
    {RW, 0, 9}, {GW, 0, 9}, {BW, 0, 9}, {RX, 0, 3}, {RW, 10, 10}, {BY, 4, 4}, {GY, 0, 3}, {GX, 0, 3},
    {GW, 10, 10}, {BZ, 0, 0}, {GZ, 0, 3}, {BX, 0, 4}, {BW, 10, 10}, {BY, 0, 3}, {RY, 0, 3}, {BZ, 1, 2},
    {RZ, 0, 3}, {BZ, 4, 4}, {BZ, 3, 3},
};
constexpr LayoutRun kMode6[] = {
    {RW, 0, 8}, {BY, 4, 4}, {GW, 0, 8}, {GY, 4, 4}, {BW, 0, 8}, {BZ, 4, 4}, {RX, 0, 4}, {GZ, 4, 4},
    {GY, 0, 3}, {GX, 0, 4}, {BZ, 0, 0}, {GZ, 0, 3}, {BX, 0, 4}, {BZ, 1, 1}, {BY, 0, 3}, {RY, 0, 4},
    {BZ, 2, 2}, {RZ, 0, 4}, {BZ, 3, 3},
};
constexpr LayoutRun kMode7[] = {
    {RW, 0, 7}, {GZ, 4, 4}, {BY, 4, 4}, {GW, 0, 7}, {BZ, 2, 2}, {GY, 4, 4}, {BW, 0, 7}, {BZ, 3, 4},
    {RX, 0, 5}, {GY, 0, 3}, {GX, 0, 4}, {BZ, 0, 0}, {GZ, 0, 3}, {BX, 0, 4}, {BZ, 1, 1}, {BY, 0, 3},
    {RY, 0, 5}, {RZ, 0, 5},
};
constexpr LayoutRun kMode8[] = {
    {RW, 0, 7}, {BZ, 0, 0}, {BY, 4, 4}, {GW, 0, 7}, {GY, 5, 5}, {GY, 4, 4}, {BW, 0, 7}, {GZ, 5, 5},
    {BZ, 4, 4}, {RX, 0, 4}, {GZ, 4, 4}, {GY, 0, 3}, {GX, 0, 5}, {GZ, 0, 3}, {BX, 0, 4}, {BZ, 1, 1},
    {BY, 0, 3}, {RY, 0, 4}, {BZ, 2, 2}, {RZ, 0, 4}, {BZ, 3, 3},
};
constexpr LayoutRun kMode9[] = {
    {RW, 0, 7}, {BZ, 1, 1}, {BY, 4, 4}, {GW, 0, 7}, {BY, 5, 5}, {GY, 4, 4}, {BW, 0, 7}, {BZ, 5, 5},
    {BZ, 4, 4}, {RX, 0, 4}, {GZ, 4, 4}, {GY, 0, 3}, {GX, 0, 4}, {BZ, 0, 0}, {GZ, 0, 3}, {BX, 0, 5},
    {BY, 0, 3}, {RY, 0, 4}, {BZ, 2, 2}, {RZ, 0, 4}, {BZ, 3, 3},
};
constexpr LayoutRun kMode10[] = {
    {RW, 0, 5}, {GZ, 4, 4}, {BZ, 0, 1}, {BY, 4, 4}, {GW, 0, 5}, {GY, 5, 5}, {BY, 5, 5}, {BZ, 2, 2},
    {GY, 4, 4}, {BW, 0, 5}, {GZ, 5, 5}, {BZ, 3, 3}, {BZ, 5, 5}, {BZ, 4, 4}, {RX, 0, 5}, {GY, 0, 3},
    {GX, 0, 5}, {GZ, 0, 3}, {BX, 0, 5}, {BY, 0, 3}, {RY, 0, 5}, {RZ, 0, 5},
};
constexpr LayoutRun kMode11[] = {
    {RW, 0, 9}, {GW, 0, 9}, {BW, 0, 9}, {RX, 0, 9}, {GX, 0, 9}, {BX, 0, 9},
};
constexpr LayoutRun kMode12[] = {
    {RW, 0, 9}, {GW, 0, 9}, {BW, 0, 9}, {RX, 0, 8}, {RW, 10, 10}, {GX, 0, 8}, {GW, 10, 10},
    {BX, 0, 8}, {BW, 10, 10},
};
constexpr LayoutRun kMode13[] = {
    {RW, 0, 9}, {GW, 0, 9}, {BW, 0, 9}, {RX, 0, 7}, {RW, 11, 10}, {GX, 0, 7}, {GW, 11, 10},
    {BX, 0, 7}, {BW, 11, 10},
};
constexpr LayoutRun kMode14[] = {
    {RW, 0, 9}, {GW, 0, 9}, {BW, 0, 9}, {RX, 0, 3}, {RW, 15, 10}, {GX, 0, 3}, {GW, 15, 10},
    {BX, 0, 3}, {BW, 15, 10},
};

template <size_t N>
constexpr uint8_t Count(const LayoutRun (&)[N]) { return static_cast<uint8_t>(N); }

}  // namespace

const Mode kModes[kModeCount] = {
    {1, 2, 0x00, 2, 10, {5, 5, 5}, true, kMode1, Count(kMode1)},
    {2, 2, 0x01, 2, 7, {6, 6, 6}, true, kMode2, Count(kMode2)},
    {3, 5, 0x02, 2, 11, {5, 4, 4}, true, kMode3, Count(kMode3)},
    {4, 5, 0x06, 2, 11, {4, 5, 4}, true, kMode4, Count(kMode4)},
    {5, 5, 0x0A, 2, 11, {4, 4, 5}, true, kMode5, Count(kMode5)},
    {6, 5, 0x0E, 2, 9, {5, 5, 5}, true, kMode6, Count(kMode6)},
    {7, 5, 0x12, 2, 8, {6, 5, 5}, true, kMode7, Count(kMode7)},
    {8, 5, 0x16, 2, 8, {5, 6, 5}, true, kMode8, Count(kMode8)},
    {9, 5, 0x1A, 2, 8, {5, 5, 6}, true, kMode9, Count(kMode9)},
    {10, 5, 0x1E, 2, 6, {6, 6, 6}, false, kMode10, Count(kMode10)},
    {11, 5, 0x03, 1, 10, {10, 10, 10}, false, kMode11, Count(kMode11)},
    {12, 5, 0x07, 1, 11, {9, 9, 9}, true, kMode12, Count(kMode12)},
    {13, 5, 0x0B, 1, 12, {8, 8, 8}, true, kMode13, Count(kMode13)},
    {14, 5, 0x0F, 1, 16, {4, 4, 4}, true, kMode14, Count(kMode14)},
};

const Mode* FindMode(const uint8_t* block)
{
    if ((block[0] & 0x02) == 0) return &kModes[block[0] & 0x01];
    const uint8_t value = block[0] & 0x1F;
    for (const Mode& mode : kModes) {
        if (mode.modeBits == 5 && mode.modeValue == value) return &mode;
    }
    return nullptr;
}

}  // namespace bc6h
}  // namespace texconv

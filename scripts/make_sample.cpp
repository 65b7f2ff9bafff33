// Draws the repository's sample image: smooth gradients, hard-edged and
// anti-aliased shapes, fine stripes, blocky lettering and a patch of noise,
// so that mipmapping and BC1 compression both have something to show.
// Deterministic: the same program always writes the same pixels.
//
//   make_sample <output.png>
#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSize = 512;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Small linear congruential generator; independent of the C library's rand().
struct Noise {
    uint32_t state = 12345;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24);
    }
};

// 5x7 glyphs, one string of '#' and '.' per row.
struct Glyph {
    char letter;
    const char* rows[7];
};

const Glyph kGlyphs[] = {
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
};

const Glyph* FindGlyph(char letter)
{
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.letter == letter) return &glyph;
    }
    return nullptr;
}

// Is (x, y) inside text drawn from (left, top) with square dots of the given scale?
bool InText(const char* text, int left, int top, int scale, int x, int y)
{
    if (y < top || y >= top + 7 * scale || x < left) return false;
    const int column = (x - left) / scale;
    const int letter = column / 6;
    if (letter >= static_cast<int>(std::strlen(text))) return false;
    const int dotX = column % 6;
    if (dotX == 5) return false;
    const Glyph* glyph = FindGlyph(text[letter]);
    return glyph != nullptr && glyph->rows[(y - top) / scale][dotX] == '#';
}

// Coverage of a disc edge of the given radius at distance d from its centre (1-pixel ramp).
double DiscCoverage(double d, double radius) { return std::clamp(radius + 0.5 - d, 0.0, 1.0); }

Rgb Background(int x, int y)
{
    const double u = x / double(kSize - 1);
    const double v = y / double(kSize - 1);
    const Rgb top = Mix({30, 60, 160}, {240, 200, 40}, u);
    const Rgb bottom = Mix({20, 140, 70}, {200, 40, 90}, u);
    return Mix(top, bottom, v);
}

Rgb Pixel(int x, int y, Noise& noise)
{
    Rgb colour = Background(x, y);

    // Checkerboard, hard edges aligned and not aligned to 4x4 blocks.
    if (x >= 32 && x < 224 && y >= 32 && y < 128) {
        const int cell = x < 128 ? 8 : 6;
        const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
        colour = dark ? Rgb{25, 25, 30} : Rgb{235, 235, 225};
    }

    // Fine stripes: vertical, horizontal and diagonal, one and two pixels wide.
    if (x >= 288 && x < 480 && y >= 32 && y < 128) {
        const int band = (x - 288) / 64;
        const bool on = band == 0 ? (x % 2 == 0) : band == 1 ? (y % 4 < 2) : ((x + y) % 3 == 0);
        colour = on ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    }

    // Anti-aliased rings and a filled disc.
    const double cx = 136.0, cy = 280.0;
    const double d = std::hypot(x - cx, y - cy);
    const double ring = DiscCoverage(d, 96.0) - DiscCoverage(d, 80.0) + DiscCoverage(d, 56.0) -
                        DiscCoverage(d, 48.0);
    colour = Mix(colour, {250, 120, 20}, std::clamp(ring, 0.0, 1.0));
    colour = Mix(colour, {40, 200, 230}, DiscCoverage(std::hypot(x - cx, y - cy), 24.0));

    // A rotated square with a soft shadow.
    const double sx = x - 376.0, sy = y - 280.0;
    const double ru = (sx + sy) / std::sqrt(2.0), rv = (sy - sx) / std::sqrt(2.0);
    const double squareEdge = std::max(std::fabs(ru), std::fabs(rv));
    colour = Mix(colour, {0, 0, 0}, 0.35 * std::clamp((80.0 - squareEdge) / 12.0, 0.0, 1.0));
    colour = Mix(colour, {120, 40, 200}, std::clamp(70.5 - squareEdge, 0.0, 1.0));

    // Blocky lettering at two sizes.
    if (InText("MIPBAKE", 24, 400, 4, x, y)) colour = {255, 250, 240};
    if (InText("4x4", 24, 448, 2, x, y)) colour = {10, 10, 10};
    if (InText("2x2", 96, 448, 1, x, y)) colour = {10, 10, 10};

    // Noise on a grey ramp.
    if (x >= 320 && x < 480 && y >= 400 && y < 480) {
        const double base = 60 + (x - 320) * 1.0;
        colour = {base + 80 * (noise.Next() - 0.5), base + 80 * (noise.Next() - 0.5),
                  base + 80 * (noise.Next() - 0.5)};
    }
    return colour;
}

BYTE ToByte(double value) { return static_cast<BYTE>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    FIBITMAP* image = FreeImage_Allocate(kSize, kSize, 24);
    if (image == nullptr) return 1;
    Noise noise;
    for (int y = 0; y < kSize; ++y) {
        // FreeImage keeps rows bottom-up; y counts from the top.
        BYTE* row = FreeImage_GetScanLine(image, kSize - 1 - y);
        for (int x = 0; x < kSize; ++x) {
            const Rgb colour = Pixel(x, y, noise);
            row[x * 3 + FI_RGBA_RED] = ToByte(colour.r);
            row[x * 3 + FI_RGBA_GREEN] = ToByte(colour.g);
            row[x * 3 + FI_RGBA_BLUE] = ToByte(colour.b);
        }
    }
    const bool saved = FreeImage_Save(FIF_PNG, image, argv[1], PNG_Z_BEST_COMPRESSION);
    FreeImage_Unload(image);
    if (!saved) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

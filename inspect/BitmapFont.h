// A tiny 5x7 pixel font for the labels of the level sheet: digits,
// letters (lower case is drawn as upper case, except x), space and . , : ( ) - + = / % #.
#pragma once

#include <cstdint>
#include <string>

#include "RgbaImage.h"

constexpr uint32_t kGlyphWidth = 5;
constexpr uint32_t kGlyphHeight = 7;
constexpr uint32_t kGlyphAdvance = 6;  // glyph and one column of space

// Width in pixels of text drawn at this scale (each font pixel scale x scale).
uint32_t TextWidth(const std::string& text, uint32_t scale);

// Draws text with its top left corner at (x, y) in the opaque colour;
// whatever falls outside the picture is left out. A character the font
// lacks is drawn as a hollow box.
void DrawText(RgbaImage& image, uint32_t x, uint32_t y, const std::string& text, uint32_t scale,
              const uint8_t (&colour)[3]);

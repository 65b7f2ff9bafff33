// The warning of texconv convert for an image whose transparency its
// output format drops.
#pragma once

#include <cstdint>
#include <string>

// "texconv: <input>: has transparency; <format> keeps no alpha (use bc3/bc7
// to keep it)" when the image has a pixel that is not fully opaque and the
// format keeps no alpha; empty otherwise.
std::string AlphaLossWarning(const std::string& input, int32_t format, bool hasTransparency, bool oneBitAlpha);

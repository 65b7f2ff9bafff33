// How messages name what a DDS file holds.
#pragma once

#include <cstdint>
#include <string>

#include "texconv/dds.h"

// "DXGI format 66 (R1_UNORM)", or "DXGI format 200" for a code without a name.
std::string DxgiFormatText(uint32_t dxgiFormat);

// "cube map", "cube map array", "texture array", "1D texture", "volume texture", "2D texture".
std::string DdsKindText(const DdsInfo& info);

// How messages name what a DDS file holds.
#pragma once

#include <cstdint>
#include <string>

#include "texconv/dds.h"

// "DXGI format 66 (R1_UNORM)", or "DXGI format 200" for a code without a name.
std::string DxgiFormatText(uint32_t dxgiFormat);

// The words for a texture's kind are ShapeText (textures/StoredTexture.h).

#include "DdsFormatText.h"

std::string DxgiFormatText(uint32_t dxgiFormat)
{
    const char* name = GetDxgiFormatName(dxgiFormat);
    std::string text = "DXGI format " + std::to_string(dxgiFormat);
    return name != nullptr ? text + " (" + name + ")" : text;
}

std::string DdsKindText(const DdsInfo& info)
{
    const bool array = info.LayerCount > 1;
    switch (info.Kind) {
    case DdsKindCube: return array ? "cube map array" : "cube map";
    case DdsKind1D: return array ? "1D texture array" : "1D texture";
    case DdsKind3D: return "volume texture";
    default: return array ? "texture array" : "2D texture";
    }
}

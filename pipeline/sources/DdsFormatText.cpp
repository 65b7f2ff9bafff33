#include "DdsFormatText.h"

std::string DxgiFormatText(uint32_t dxgiFormat)
{
    const char* name = GetDxgiFormatName(dxgiFormat);
    std::string text = "DXGI format " + std::to_string(dxgiFormat);
    return name != nullptr ? text + " (" + name + ")" : text;
}

#include "AlphaLossWarning.h"

#include "FormatChannels.h"
#include "texconv/formatnames.h"

std::string AlphaLossWarning(const std::string& input, int32_t format, bool hasTransparency, bool oneBitAlpha)
{
    if (!hasTransparency || KeepsAlpha(format, oneBitAlpha)) return {};
    return "texconv: " + input + ": has transparency; " + GetTextureFormatName(format) +
           " keeps no alpha (use bc3/bc7 to keep it)";
}

#include "texconv/ApplyConvertOptions.h"

namespace texconv {

bool IsFullConvertOptions(const ConvertOptions* options)
{
    return options != nullptr && options->StructSize == sizeof(ConvertOptions);
}

void ApplyConvertOptions(Codec& codec, const ConvertOptions* options)
{
    if (options == nullptr) return;
    const bool full = IsFullConvertOptions(options);
    if (!full && options->StructSize != CONVERT_OPTIONS_WEIGHTS_SIZE) return;
    if (options->WeightR > 0.0 || options->WeightG > 0.0 || options->WeightB > 0.0) {
        codec.SetFloatParameter("WeightR", static_cast<float>(options->WeightR));
        codec.SetFloatParameter("WeightG", static_cast<float>(options->WeightG));
        codec.SetFloatParameter("WeightB", static_cast<float>(options->WeightB));
    }
    codec.SetBoolParameter("UseAdaptiveWeighting", options->UseAdaptiveWeighting);
    if (!full) return;
    // Normal quality and no threshold are every codec's defaults, so a codec
    // hears only of a choice that differs from them.
    if (options->Quality == ConvertQualityFast || options->Quality == ConvertQualityBest)
        codec.SetFloatParameter("Quality", static_cast<float>(options->Quality));
    if (options->AlphaThreshold > 0)
        codec.SetFloatParameter("AlphaThreshold", static_cast<float>(options->AlphaThreshold));
}

}  // namespace texconv

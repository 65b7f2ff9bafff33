#include "texconv/ApplyConvertOptions.h"

namespace texconv {

void ApplyConvertOptions(Codec& codec, const ConvertOptions* options)
{
    if (options == nullptr || options->StructSize != sizeof(ConvertOptions)) return;
    if (options->WeightR > 0.0 || options->WeightG > 0.0 || options->WeightB > 0.0) {
        codec.SetFloatParameter("WeightR", static_cast<float>(options->WeightR));
        codec.SetFloatParameter("WeightG", static_cast<float>(options->WeightG));
        codec.SetFloatParameter("WeightB", static_cast<float>(options->WeightB));
    }
    codec.SetBoolParameter("UseAdaptiveWeighting", options->UseAdaptiveWeighting);
}

}  // namespace texconv

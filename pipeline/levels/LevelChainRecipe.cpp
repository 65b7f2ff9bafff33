#include "LevelChainRecipe.h"

#include "ConversionLimits.h"

float GivenAlphaCoverage(std::optional<float> reference)
{
    if (!reference) return 0.0f;
    if (!(*reference > 0.0f && *reference <= 1.0f)) {
        throw SettingRefusal(Setting::AlphaCoverage, "the alpha coverage reference must be above 0 and at most 1");
    }
    return *reference;
}

void CheckLevelChainRecipe(const LevelChainRecipe& recipe)
{
    if (recipe.filtering.normalMap && recipe.filtering.srgb) {
        throw SettingRefusal(Setting::NormalMap, "a normal map is not sRGB colour");
    }
    if (recipe.filtering.normalMap && recipe.premultiplied) {
        throw SettingRefusal(Setting::NormalMap, "a normal map's alpha does not weight its vectors: nothing to premultiply");
    }
    if (recipe.filtering.normalMap && recipe.alphaCoverage != 0.0f) {
        throw SettingRefusal(Setting::NormalMap, "a normal map's alpha is no coverage to keep");
    }
    if (recipe.alphaCoverage != 0.0f) GivenAlphaCoverage(recipe.alphaCoverage);
}

#include "MipRecipe.h"

#include "FilterNames.h"
#include "texconv/texconv.h"

void EncodeMipRecipe(const MipRecipe& recipe, uint32_t words[kMipRecipeWords])
{
    const LevelFiltering& filtering = recipe.filtering;
    words[0] = kMipRecipeVersion;
    words[1] = static_cast<uint32_t>(filtering.filter);
    words[2] = (filtering.srgb ? kRecipeSrgb : 0) | (filtering.alphaWeighting ? kRecipeAlphaWeighted : 0) |
               (filtering.normalMap ? kRecipeNormalMap : 0) | (recipe.filteredInFloat ? kRecipeFloat : 0);
    words[3] = static_cast<uint32_t>(recipe.sourceFormat);
}

bool DecodeMipRecipe(const uint32_t* words, uint32_t count, MipRecipe* recipe)
{
    if (count < kMipRecipeWords || words[0] != kMipRecipeVersion) return false;
    if (words[1] > 5 || GetFilterName(static_cast<int>(words[1])) == nullptr) return false;
    if ((words[2] & ~(kRecipeSrgb | kRecipeAlphaWeighted | kRecipeNormalMap | kRecipeFloat)) != 0) return false;
    if (words[3] > FormatRGBAFloat) return false;
    recipe->filtering.filter = static_cast<int>(words[1]);
    recipe->filtering.srgb = (words[2] & kRecipeSrgb) != 0;
    recipe->filtering.alphaWeighting = (words[2] & kRecipeAlphaWeighted) != 0;
    recipe->filtering.normalMap = (words[2] & kRecipeNormalMap) != 0;
    recipe->filteredInFloat = (words[2] & kRecipeFloat) != 0;
    recipe->sourceFormat = static_cast<int32_t>(words[3]);
    return true;
}

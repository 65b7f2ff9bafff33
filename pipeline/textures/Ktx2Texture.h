// A KTX2 file as a texture of the model, read by the library's KTX2 module.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Ktx2ReadRules.h"
#include "StoredTexture.h"
#include "TextureBytes.h"
#include "texconv/ktx2.h"

// KTXorientation's value ("rd", "ru", "rdi", "ldo"): a letter each for x
// (r, l), y (d, u) and z (i, o). Letters beyond the texture's dimensions, and
// values that say nothing readable, leave texconv's order.
TextureOrientation ParseKtx2Orientation(const std::string& value);

class Ktx2Texture : public StoredTexture {
public:
    // Parses the file; InputFailure when it is no KTX2 file the module reads.
    explicit Ktx2Texture(TextureBytes bytes);

    const Ktx2Info& Info() const { return info; }
    bool RecordedRecipe(MipRecipe* recipe) const override;

protected:
    OwnedTexture ReadStored(const ImageIndex& at) const override;

private:
    // One image (layer, face, slice) of a level into target, imageSize bytes.
    void ReadImage(uint32_t level, uint32_t layer, uint32_t face, uint32_t slice, uint8_t* target,
                   uint64_t imageSize) const;

    TextureBytes bytes;
    Ktx2Info info = {};
    // The level last read, inflated, when it is small enough to keep.
    mutable std::mutex levelMutex;
    mutable std::unique_ptr<uint8_t[]> levelData;
    mutable uint32_t levelHeld = 0;
};

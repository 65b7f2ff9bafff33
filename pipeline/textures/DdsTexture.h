// A DDS file as a texture of the model, read by the library's DDS module.
#pragma once

#include "StoredTexture.h"
#include "TextureBytes.h"
#include "texconv/dds.h"

class DdsTexture : public StoredTexture {
public:
    // Parses the file; InputFailure when it is no DDS file the module reads.
    explicit DdsTexture(TextureBytes bytes);

    const DdsInfo& Info() const { return info; }
    bool RecordedRecipe(MipRecipe* recipe) const override;

protected:
    OwnedTexture ReadStored(const ImageIndex& at) const override;

private:
    TextureBytes bytes;
    DdsInfo info = {};
};

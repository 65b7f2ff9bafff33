// A .mbu or .mbc file of mipbake as a texture of the model: a 2D texture of
// opaque RGB (.mbu) or BC1 (.mbc) levels.
#pragma once

#include "MipbakeFile.h"
#include "StoredTexture.h"
#include "TextureBytes.h"

class MipbakeTexture : public StoredTexture {
public:
    // Checks the file; InputFailure when it is no mipbake file with at least
    // its level 0 complete. The layout
    // lists the levels the header announces; reading one the file lacks in
    // full is an InputFailure.
    explicit MipbakeTexture(TextureBytes bytes);

protected:
    OwnedTexture ReadStored(const ImageIndex& at) const override;

private:
    TextureBytes bytes;
    MipbakeFile file;
};

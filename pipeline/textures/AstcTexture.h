// An .astc file of Arm's astcenc as a texture of the model: one 2D image of
// one level. The header does not say how the blocks are meant; texconv
// reads them as LDR (linear) ASTC of the header's footprint.
#pragma once

#include "StoredTexture.h"
#include "TextureBytes.h"
#include "texconv/astcfile.h"

class AstcTexture : public StoredTexture {
public:
    // Parses the file; InputFailure when it is no .astc file the library
    // reads (cut, bytes after the blocks, a 3D footprint or a depth above 1).
    explicit AstcTexture(TextureBytes bytes);

protected:
    OwnedTexture ReadStored(const ImageIndex& at) const override;

private:
    TextureBytes bytes;
    AstcFileInfo info = {};
};

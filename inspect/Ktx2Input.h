// A KTX2 file (of texconv or of other tools) as an inspected file,
// checked by the library's KTX2 module and decoded through the texture model:
// a cube map, array or volume is measured and drawn like the same DDS file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "StoredTextureInput.h"
#include "textures/TextureBytes.h"
#include "texconv/ktx2.h"

class Ktx2Input : public StoredTextureInput {
public:
    Ktx2Input(const std::string& path, std::vector<uint8_t> bytes);

    const Ktx2Info& Info() const { return info; }

private:
    TextureBytes bytes;
    Ktx2Info info = {};
};

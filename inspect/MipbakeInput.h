// A .mbu or .mbc file of mipbake as an inspected file: checked by
// the mipbake file reader, its complete levels decoded through the texture
// model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MipbakeFile.h"
#include "StoredTextureInput.h"
#include "textures/TextureBytes.h"

class MipbakeInput : public StoredTextureInput {
public:
    MipbakeInput(const std::string& path, std::vector<uint8_t> bytes);

    unsigned Channels() const override { return kChannelR | kChannelG | kChannelB; }

private:
    TextureBytes bytes;
    MipbakeFile file;
};

// The other file of a pair: a.mbc for a.mbu and the other way round; empty
// when the name ends in neither.
std::string MipbakePartner(const std::string& path);
bool HasMipbakeName(const std::string& path);

// A .mbu or .mbc file of mipbake as an input of `texconv info`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MipbakeFile.h"
#include "TextureInput.h"

class MipbakeInput : public TextureInput {
public:
    MipbakeInput(const std::string& path, std::vector<uint8_t> bytes);

    RgbaImage DecodeLevel(size_t index) const override;
    unsigned Channels() const override { return kChannelR | kChannelG | kChannelB; }

private:
    std::vector<uint8_t> bytes;
    MipbakeFile file;
};

// The other file of a pair: a.mbc for a.mbu and the other way round; empty
// when the name ends in neither.
std::string MipbakePartner(const std::string& path);
bool HasMipbakeName(const std::string& path);

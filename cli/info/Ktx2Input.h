// A KTX2 file (of texconv or of other tools) as an input of `texconv info`,
// read by the library's KTX2 module: its levels are their first images
// (layer 0, face 0, slice 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TextureInput.h"
#include "texconv/ktx2.h"

class Ktx2Input : public TextureInput {
public:
    Ktx2Input(const std::string& path, std::vector<uint8_t> bytes);

    RgbaImage DecodeLevel(size_t index) const override;
    unsigned Channels() const override { return StoredChannels(info.Format); }
    bool RecordedRecipe(MipRecipe* recipe) const override;
    bool HoldsHighDynamicRange() const override;
    FloatImage DecodeLevelFloat(size_t index) const override;

    const Ktx2Info& Info() const { return info; }

private:
    // The stored bytes of the first image of level `index`, inflated.
    std::vector<uint8_t> StoredLevel(size_t index) const;

    std::vector<uint8_t> bytes;
    Ktx2Info info = {};
};

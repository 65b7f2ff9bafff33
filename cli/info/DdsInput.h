// A DDS file (of texconv or of other tools) as an input of `texconv info`,
// read by the library's DDS module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TextureInput.h"
#include "texconv/dds.h"

class DdsInput : public TextureInput {
public:
    DdsInput(const std::string& path, std::vector<uint8_t> bytes);

    RgbaImage DecodeLevel(size_t index) const override;
    unsigned Channels() const override { return StoredChannels(info.Format); }
    bool RecordedRecipe(MipRecipe* recipe) const override;
    bool HoldsHighDynamicRange() const override;
    FloatImage DecodeLevelFloat(size_t index) const override;

    const DdsInfo& Info() const { return info; }

private:
    // One slice of one level of one face or layer.
    RgbaImage DecodeImage(uint32_t image, uint32_t level, uint32_t slice) const;

    std::vector<uint8_t> bytes;
    DdsInfo info = {};
};

// The verdict for a result of ReadDdsInfoDetailed and its damage details.
StructureVerdict DdsVerdict(DdsResult result, const DdsDamage& damage);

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
    bool HoldsHighDynamicRange() const override;
    FloatImage DecodeLevelFloat(size_t index) const override;

    const DdsInfo& Info() const { return info; }

private:
    std::vector<uint8_t> bytes;
    DdsInfo info = {};
};

// The verdict for a result of ReadDdsInfoDetailed and its damage details.
StructureVerdict DdsVerdict(DdsResult result, const DdsDamage& damage);

// A DDS file (of texconv or of other tools) as an inspected file,
// checked by the library's DDS module and decoded through the texture model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "StoredTextureInput.h"
#include "textures/TextureBytes.h"
#include "texconv/dds.h"

class DdsInput : public StoredTextureInput {
public:
    DdsInput(const std::string& path, std::vector<uint8_t> bytes);

    const DdsInfo& Info() const { return info; }

private:
    TextureBytes bytes;
    DdsInfo info = {};
};

// The verdict for a result of ReadDdsInfoDetailed and its damage details.
StructureVerdict DdsVerdict(DdsResult result, const DdsDamage& damage);

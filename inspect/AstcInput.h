// An .astc file (of astcenc or of texconv) as an inspected file,
// checked by the library's .astc reader and decoded through the texture
// model: one 2D level, its blocks read as LDR ASTC (the header does not say
// more).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "StoredTextureInput.h"

class AstcInput : public StoredTextureInput {
public:
    AstcInput(const std::string& path, std::vector<uint8_t> bytes);
};

// Where the checks of a DDS file stopped, noted in the caller's DdsDamage; a
// sink that keeps nothing when the caller did not ask.
#pragma once

#include <cstdint>

#include "texconv/dds.h"

namespace texconv {
namespace dds {

class DamageNote {
public:
    explicit DamageNote(DdsDamage* damage) : damage(damage) {}

    DdsResult Set(DdsResult result, uint32_t part, uint64_t expected, uint64_t found, uint32_t level = 0)
    {
        if (damage != nullptr) {
            damage->Part = part;
            damage->Level = level;
            damage->Expected = expected;
            damage->Found = found;
        }
        return result;
    }

    // What the header says, noted as soon as it is known.
    void SetSides(uint32_t width, uint32_t height)
    {
        if (damage != nullptr) {
            damage->Width = width;
            damage->Height = height;
        }
    }
    void SetFormat(int32_t format)
    {
        if (damage != nullptr) damage->Format = format;
    }

private:
    DdsDamage* damage;
};

}  // namespace dds
}  // namespace texconv

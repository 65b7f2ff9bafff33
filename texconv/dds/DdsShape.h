// The kind of a DDS texture and its counts of faces, layers and slices, from
// the legacy caps words or the DX10 extension header.
#pragma once

#include <cstdint>

#include "texconv/dds.h"
#include "texconv/dds/DdsDamageNote.h"

namespace texconv {
namespace dds {

struct DdsShape {
    int32_t kind = DdsKind2D;
    uint32_t faceMask = 0;  // DDS_FACE_... for cube maps
    uint32_t faceCount = 1;
    uint32_t layerCount = 1;
    uint32_t depth = 1;
};

// data holds at least the header (and the extension header when dx10).
DdsResult ReadShape(const uint8_t* data, bool dx10, uint32_t width, uint32_t height, DdsShape* shape,
                    DamageNote& note);

// The checks of the 2D-only record: DdsUnsupportedKind for every other kind.
DdsResult CheckLegacyKindIs2D(const uint8_t* data);
DdsResult CheckDx10KindIs2D(const uint8_t* data);

}  // namespace dds
}  // namespace texconv

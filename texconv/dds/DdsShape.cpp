/*
 * Works out whether a DDS header describes a 1D, 2D, cube or volume texture, and how many faces,
 * layers and slices it has. ReadShape starts from a plain 2D shape and lets either the legacy caps
 * words or the DX10 extension header change it, so a branch sets only what differs. Contradictory
 * headers are refused with a damage note. The two CheckXxxIs2D functions are a separate, earlier
 * gate that answers only whether the file is plain 2D. None of these functions checks lengths: the
 * caller must have made sure the header words are present.
 */
#include "texconv/dds/DdsShape.h"

#include "texconv/dds/DdsLayout.h"

namespace texconv {
namespace dds {
namespace {

// Each round clears the lowest set bit, so the loop runs once per set bit: 101100 becomes 101000,
// 100000, 0 and gives 3.
uint32_t CountBits(uint32_t word)
{
    uint32_t count = 0;
    for (; word != 0; word &= word - 1) ++count;
    return count;
}

DdsResult MakeCube(uint32_t faceMask, uint32_t width, uint32_t height, DdsShape* shape, DamageNote& note)
{
    if (width != height) return note.Set(DdsDamagedHeader, DDS_DAMAGE_CUBE_SIDES, height, width);
    shape->kind = DdsKindCube;
    shape->faceMask = faceMask;
    shape->faceCount = CountBits(faceMask);
    return DdsOk;
}

// Many writers leave the depth 0 (and its flag clear) outside volumes.
uint32_t DepthWord(const uint8_t* data)
{
    const uint32_t depth = ReadWord(data, kDepthOffset);
    return depth == 0 ? 1 : depth;
}

DdsResult ReadLegacyShape(const uint8_t* data, uint32_t width, uint32_t height, DdsShape* shape, DamageNote& note)
{
    const uint32_t caps2 = ReadWord(data, kCaps2Offset);
    const bool cube = (caps2 & kCaps2CubeMap) != 0;
    // The depth flag alone does not make a volume; the depth must also exceed 1, so a 2D file that
    // states a depth of 1 stays 2D.
    const bool volume = (caps2 & kCaps2Volume) != 0 ||
                        ((ReadWord(data, kFlagsOffset) & kFlagDepth) != 0 && ReadWord(data, kDepthOffset) > 1);
    if (cube && volume) return note.Set(DdsDamagedHeader, DDS_DAMAGE_KIND, 0, caps2);
    if (cube) {
        // Legacy cube maps may hold only some faces. The mask records which ones, and its bit
        // count becomes the number of stored images.
        const uint32_t faceMask = (caps2 >> kCaps2FaceShift) & DDS_ALL_FACES;
        if (faceMask == 0) return note.Set(DdsDamagedHeader, DDS_DAMAGE_CUBE_FACES, 0, caps2);
        return MakeCube(faceMask, width, height, shape, note);
    }
    if (volume) {
        shape->kind = DdsKind3D;
        shape->depth = DepthWord(data);
    }
    return DdsOk;
}

DdsResult ReadDx10Shape(const uint8_t* data, uint32_t width, uint32_t height, DdsShape* shape, DamageNote& note)
{
    const uint32_t dimension = ReadWord(data, kResourceDimensionOffset);
    const bool cube = (ReadWord(data, kMiscFlagOffset) & kMiscTextureCube) != 0;
    const uint32_t arraySize = ReadWord(data, kArraySizeOffset);
    if (dimension != kDimensionTexture1D && dimension != kDimensionTexture2D && dimension != kDimensionTexture3D)
        return note.Set(DdsUnsupportedKind, DDS_DAMAGE_DIMENSION, 0, dimension);
    if (arraySize == 0) return note.Set(DdsDamagedHeader, DDS_DAMAGE_ARRAY_SIZE, 1, 0);
    // For a cube this counts whole cubes, not faces; ReadKind multiplies it by faceCount.
    shape->layerCount = arraySize;
    if (dimension == kDimensionTexture1D) {
        if (height != 1 || cube) return note.Set(DdsDamagedHeader, DDS_DAMAGE_KIND, 1, height);
        shape->kind = DdsKind1D;
        return DdsOk;
    }
    if (dimension == kDimensionTexture3D) {
        if (cube) return note.Set(DdsDamagedHeader, DDS_DAMAGE_KIND, 0, dimension);
        // A volume has no layers, so an array size other than 1 is damage and not a count to be
        // used.
        if (arraySize != 1) return note.Set(DdsDamagedHeader, DDS_DAMAGE_ARRAY_SIZE, 1, arraySize);
        shape->kind = DdsKind3D;
        shape->depth = DepthWord(data);
        return DdsOk;
    }
    // The extension header has no face bits, so a DX10 cube counts as having all its faces.
    return cube ? MakeCube(DDS_ALL_FACES, width, height, shape, note) : DdsOk;
}

}  // namespace

DdsResult ReadShape(const uint8_t* data, bool dx10, uint32_t width, uint32_t height, DdsShape* shape,
                    DamageNote& note)
{
    *shape = DdsShape{};
    return dx10 ? ReadDx10Shape(data, width, height, shape, note) : ReadLegacyShape(data, width, height, shape, note);
}

// Uses the same tests as ReadLegacyShape but gives no damage note, and a file marked both cube and
// volume is an unsupported kind here rather than a damaged header. Keep both sets of tests in
// step.
DdsResult CheckLegacyKindIs2D(const uint8_t* data)
{
    const uint32_t caps2 = ReadWord(data, kCaps2Offset);
    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) != 0) return DdsUnsupportedKind;
    if ((ReadWord(data, kFlagsOffset) & kFlagDepth) != 0 && ReadWord(data, kDepthOffset) > 1)
        return DdsUnsupportedKind;
    return DdsOk;
}

DdsResult CheckDx10KindIs2D(const uint8_t* data)
{
    if (ReadWord(data, kResourceDimensionOffset) != kDimensionTexture2D) return DdsUnsupportedKind;
    if ((ReadWord(data, kMiscFlagOffset) & kMiscTextureCube) != 0) return DdsUnsupportedKind;
    // An array size of 0 also ends here as an unsupported kind, before ReadDx10Shape could call it
    // damage.
    if (ReadWord(data, kArraySizeOffset) != 1) return DdsUnsupportedKind;
    return DdsOk;
}

}  // namespace dds
}  // namespace texconv

// One sRGB rule: which formats have sRGB forms (by the DXGI and Vulkan format
// lists: R8G8B8A8/B8G8R8A8, BC1-BC3 and BC7 have _SRGB twins in both, ASTC's
// LDR footprints have them in Vulkan), that both containers' writers agree,
// and what the rule makes of --srgb and of a format's sRGB form.
#include <gtest/gtest.h>

#include <vector>

#include "SrgbRule.h"
#include "texconv/FormatFacts.h"
#include "texconv/astc/AstcFootprint.h"
#include "texconv/dds.h"
#include "texconv/formatnames.h"
#include "texconv/ktx2.h"

namespace {

// The sRGB form by the format lists, written out independently of the code.
int32_t ExpectedSrgbForm(int32_t format)
{
    switch (format) {
    case FormatRGBA8: case FormatBC1: case FormatBC2: case FormatBC3: case FormatBC7: return format;
    default: break;
    }
    // ASTC: 20 + 3 * footprint + kind, kind 0 linear LDR, 1 sRGB, 2 HDR.
    if (format >= FormatASTC4x4 && format <= FormatASTC12x12HDR) {
        const int32_t kind = (format - FormatASTC4x4) % 3;
        return kind == 0 ? format + 1 : kind == 1 ? format : -1;
    }
    return -1;
}

bool DdsWritesSrgb(int32_t format)
{
    const DdsWriteDesc desc = {sizeof(DdsWriteDesc), 4, 4, 1, format, DDS_FLAG_SRGB, 0, nullptr, DdsKind2D, 1, 1};
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t size = 0;
    return WriteDdsHeader(&desc, header, sizeof header, &size) == DdsOk;
}

// The KTX2 file's transfer function (2: sRGB), or -1 when the writer refuses.
int Ktx2TransferFunction(int32_t format)
{
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = 12;
    desc.Height = 12;
    desc.FaceCount = 1;
    desc.LevelCount = 1;
    desc.Format = format;
    desc.Flags = KTX2_FLAG_SRGB;
    const uint64_t levelSize = GetKtx2LevelSize(&desc, 0);
    const uint64_t bound = GetKtx2FileBound(&desc);
    if (levelSize == 0 || bound == 0) return -1;
    std::vector<uint8_t> level(levelSize), file(bound);
    const uint8_t* levels[] = {level.data()};
    uint64_t size = 0;
    if (WriteKtx2File(&desc, levels, file.data(), file.size(), &size) != Ktx2Ok) return -1;
    Ktx2Info info{};
    info.StructSize = sizeof info;
    if (ReadKtx2Info(file.data(), size, &info) != Ktx2Ok) return -1;
    return static_cast<int>(info.TransferFunction);
}

}  // namespace

TEST(SrgbRule, FormsFollowTheFormatListsAndBothWritersAgree)
{
    for (int32_t format = 0; format <= FormatASTC12x12HDRAlpha; ++format) {
        if (!texconv::IsKnownFormat(format) && !texconv::IsAstcFormat(format)) continue;
        SCOPED_TRACE(GetTextureFormatName(format));
        const int32_t expected = ExpectedSrgbForm(format);
        EXPECT_EQ(SrgbFormOf(format), expected);
        EXPECT_EQ(IsSrgbFormat(format), expected == format && texconv::IsAstcFormat(format));
        if (texconv::IsAstcFormat(format)) {
            // DDS holds no ASTC; KTX2 writes the sRGB form with the sRGB transfer function.
            if (expected >= 0) {
                EXPECT_EQ(Ktx2TransferFunction(expected), 2);
            }
            continue;
        }
        EXPECT_EQ(DdsWritesSrgb(format), expected >= 0);
        EXPECT_EQ(Ktx2TransferFunction(format), expected >= 0 ? 2 : -1);
    }
}

TEST(SrgbRule, SrgbAndAnSrgbFormMeanTheSame)
{
    struct Case {
        int32_t format;
        bool srgb;
        bool normalMap;
        int32_t runFormat;  // -2: refused
        bool runSrgb;
    };
    const Case cases[] = {
        {FormatASTC4x4SRGB, false, false, FormatASTC4x4SRGB, true},
        {FormatASTC4x4SRGB, true, false, FormatASTC4x4SRGB, true},
        {FormatASTC6x6, true, false, FormatASTC6x6SRGB, true},
        {FormatASTC12x12, true, false, FormatASTC12x12SRGB, true},
        {FormatASTC6x6, false, false, FormatASTC6x6, false},
        {FormatBC7, true, false, FormatBC7, true},
        {FormatRGBA8, true, false, FormatRGBA8, true},
        {-1, true, false, -1, true},
        {FormatASTC4x4HDR, true, false, -2, false},
        {FormatASTC4x4HDRAlpha, true, false, -2, false},
        {FormatBC4, true, false, -2, false},
        {FormatRGBA16, true, false, -2, false},
        {FormatBC6H, true, false, -2, false},
        {FormatASTC4x4SRGB, false, true, -2, false},
        {FormatASTC4x4, false, true, FormatASTC4x4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format >= 0 ? GetTextureFormatName(c.format) : "default") +
                     (c.srgb ? " --srgb" : "") + (c.normalMap ? " --normal-map" : ""));
        ConvertSettings settings;
        settings.format = c.format;
        settings.filtering.srgb = c.srgb;
        settings.filtering.normalMap = c.normalMap;
        if (c.runFormat == -2) {
            try {
                ApplySrgbRule(settings);
                ADD_FAILURE() << "not refused";
            } catch (const SettingRefusal& refusal) {
                EXPECT_EQ(refusal.setting, c.normalMap ? Setting::NormalMap : Setting::Srgb);
            }
            EXPECT_EQ(settings.format, c.format);
            EXPECT_EQ(settings.filtering.srgb, c.srgb);
            continue;
        }
        EXPECT_NO_THROW(ApplySrgbRule(settings));
        EXPECT_EQ(settings.format, c.runFormat);
        EXPECT_EQ(settings.filtering.srgb, c.runSrgb);
    }
}

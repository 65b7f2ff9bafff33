// The file readers of `texconv info` on arbitrary bytes, read as a .mbc, a
// .mbu, a DDS, a KTX2 and an .astc file, and the texture model's opener on
// the same bytes. A sound verdict must list every announced level, any other
// verdict must say what is wrong; every listed level of a sound file must
// decode to its sides and compare exactly with itself (a damaged one may
// refuse to decode, with a message).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "AstcInput.h"
#include "DdsInput.h"
#include "Ktx2Input.h"
#include "LevelQuality.h"
#include "MipbakeInput.h"
#include "textures/TextureOpening.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "info_read_fuzz: %s\n", what);
    std::abort();
}

// Levels above this many pixels are listed but not decoded (only a huge
// input holds them, and decoding them proves nothing new).
constexpr uint64_t kLargestDecodedLevel = uint64_t{1} << 20;

void Check(const TextureInput& input)
{
    const TextureReport& report = input.Report();
    if (report.verdict.IsSound()) {
        if (report.levels.size() != report.levelCount || report.levels.empty()) Fail("sound file lacks levels");
    } else if (report.verdict.problem.empty()) {
        Fail("verdict without a problem");
    }
    for (size_t i = 0; i < report.levels.size(); ++i) {
        const ReportLevel& level = report.levels[i];
        if (uint64_t{level.width} * level.height > kLargestDecodedLevel) continue;
        RgbaImage picture;
        try {
            picture = input.DecodeLevel(i);
        } catch (const std::runtime_error&) {
            if (report.verdict.IsSound()) Fail("a level of a sound file does not decode");
            continue;
        }
        if (picture.width != level.width || picture.height != level.height) Fail("decoded level of other sides");
        if (MeasureLevelQuality(picture, picture, input.Channels()).maxError != 0) Fail("level differs from itself");
    }
}

// The detailed reading agrees with the plain one, and names a part when it fails.
void CheckDetailedRead(const uint8_t* data, size_t size)
{
    DdsInfo plain{}, detailed{};
    plain.StructSize = detailed.StructSize = sizeof(DdsInfo);
    DdsDamage damage{};
    damage.StructSize = sizeof damage;
    const DdsResult result = ReadDdsInfo(data, size, &plain);
    if (ReadDdsInfoDetailed(data, size, &detailed, &damage) != result) Fail("detailed read differs");
    if (std::memcmp(&plain, &detailed, sizeof plain) != 0) Fail("detailed read describes another texture");
    if (result == DdsOk && damage.Part != DDS_DAMAGE_NONE) Fail("damage noted on a good file");
    if ((result == DdsTruncated || result == DdsDamagedHeader || result == DdsTooLarge) &&
        damage.Part == DDS_DAMAGE_NONE)
        Fail("damage without its part");
}

// The opener gives a texture whose images decode to their sides or refuse
// with a message, or it refuses the bytes with a message.
void CheckOpening(const std::vector<uint8_t>& bytes)
{
    for (const char* name : {"fuzz.dds", "fuzz.ktx2", "fuzz.astc", "fuzz.mbc"}) {
        std::unique_ptr<StoredTexture> texture;
        try {
            texture = OpenStoredTexture(name, bytes);
        } catch (const std::runtime_error& failure) {
            if (failure.what()[0] == 0) Fail("the opener refuses without a message");
            continue;
        }
        if (!texture) Fail("the opener gives no texture and no message");
        const TextureLayout& layout = texture->Layout();
        if (layout.levels.size() != layout.levelCount) Fail("opened texture without its level sides");
        for (uint32_t level = 0; level < layout.levelCount; ++level) {
            const TextureLevelSides& sides = layout.levels[level];
            if (uint64_t{sides.width} * sides.height > kLargestDecodedLevel) continue;
            const ImageIndex last{level, layout.layerCount - 1, layout.Faces().back(), sides.depth - 1};
            OwnedTexture picture;
            try {
                picture = texture->DecodeImage(last, FormatRGBA8);
            } catch (const std::runtime_error& failure) {
                // A level cut or damaged in the file is found when it is read.
                if (failure.what()[0] == 0) Fail("an image refuses to decode without a message");
                continue;
            }
            if (picture.desc.Width != sides.width || picture.desc.Height != sides.height)
                Fail("opened image of other sides");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckDetailedRead(data, size);
    const std::vector<uint8_t> bytes(data, data + size);
    Check(MipbakeInput("fuzz.mbc", bytes));
    Check(MipbakeInput("fuzz.mbu", bytes));
    Check(DdsInput("fuzz.dds", bytes));
    Check(Ktx2Input("fuzz.ktx2", bytes));
    Check(AstcInput("fuzz.astc", bytes));
    CheckOpening(bytes);
    return 0;
}

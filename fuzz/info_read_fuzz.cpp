// The file readers of `texconv info` on arbitrary bytes, read as a .mbc, a
// .mbu and a DDS file. A sound verdict must list every announced level, any
// other verdict must say what is wrong; every listed level must decode to
// its sides and compare exactly with itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DdsInput.h"
#include "LevelQuality.h"
#include "MipbakeInput.h"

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
        const RgbaImage picture = input.DecodeLevel(i);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckDetailedRead(data, size);
    const std::vector<uint8_t> bytes(data, data + size);
    Check(MipbakeInput("fuzz.mbc", bytes));
    Check(MipbakeInput("fuzz.mbu", bytes));
    Check(DdsInput("fuzz.dds", bytes));
    return 0;
}

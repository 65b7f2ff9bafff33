// A KTX2 file written in pieces (WriteKtx2Header, then each level through
// StoreKtx2Bytes at its offset) is byte for byte the file WriteKtx2File
// writes whole, for every kind of texture and the formats whose stored bytes
// differ from the library's (rgba8's red and blue, BC5's halves).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktx2_test_files.h"
#include "texconv/ktx2.h"

namespace {

struct Shape {
    const char* name;
    uint32_t width, height, depth, layers, faces, levels;
};

// The file as a streaming writer puts it together, each level in pieces of
// `piece` bytes.
std::vector<uint8_t> Streamed(const Ktx2WriteDesc& desc, const ktx2test::Levels& levels, size_t piece)
{
    uint64_t headerSize = 0;
    std::vector<uint64_t> offsets(desc.LevelCount);
    EXPECT_EQ(WriteKtx2Header(&desc, nullptr, 0, &headerSize, offsets.data()), Ktx2Ok);
    std::vector<uint8_t> file(headerSize);
    EXPECT_EQ(WriteKtx2Header(&desc, file.data(), file.size() - 1, &headerSize, offsets.data()), Ktx2BadArgument);
    EXPECT_EQ(WriteKtx2Header(&desc, file.data(), file.size(), &headerSize, offsets.data()), Ktx2Ok);
    for (uint32_t level = desc.LevelCount; level-- > 0;) {
        EXPECT_GE(offsets[level], file.size());
        file.resize(offsets[level], 0);
        const std::vector<uint8_t>& bytes = levels[level];
        for (size_t at = 0; at < bytes.size(); at += piece) {
            const size_t size = std::min(piece, bytes.size() - at);
            std::vector<uint8_t> stored(size);
            EXPECT_EQ(StoreKtx2Bytes(&desc, bytes.data() + at, stored.data(), size), Ktx2Ok);
            file.insert(file.end(), stored.begin(), stored.end());
        }
    }
    return file;
}

TEST(Ktx2StreamedWrite, PiecesMakeTheWholeFileWriterBytes)
{
    const Shape shapes[] = {
        {"2D chain", 20, 12, 0, 0, 1, 5},
        {"array", 8, 8, 0, 3, 1, 4},
        {"cube array", 8, 8, 0, 2, 6, 2},
        {"volume", 8, 4, 5, 0, 1, 4},
    };
    const int32_t formats[] = {FormatRGBA8, FormatBC1, FormatBC5GR, FormatRGBAHalf, FormatRGBAFloat};
    const uint8_t value[] = "texconv:0000000000000000";
    const Ktx2KeyValue key = {"texconv.test", 0, value, sizeof value};
    for (const Shape& shape : shapes) {
        for (int32_t format : formats) {
            if (shape.depth != 0 && format != FormatRGBA8 && format != FormatRGBAFloat) continue;
            Ktx2WriteDesc desc{};
            desc.StructSize = sizeof desc;
            desc.Width = shape.width;
            desc.Height = shape.height;
            desc.Depth = shape.depth;
            desc.LayerCount = shape.layers;
            desc.FaceCount = shape.faces;
            desc.LevelCount = shape.levels;
            desc.Format = format;
            desc.KeyValueCount = 1;
            desc.KeyValues = &key;
            ktx2test::Levels levels;
            for (uint32_t level = 0; level < desc.LevelCount; ++level) {
                levels.emplace_back(GetKtx2LevelSize(&desc, level));
                for (size_t i = 0; i < levels.back().size(); ++i) levels.back()[i] = uint8_t(i * 131 + level * 7 + 1);
            }
            const std::vector<uint8_t> whole = ktx2test::WriteKtx2Bytes(desc, levels);
            ASSERT_FALSE(whole.empty()) << shape.name << " format " << format;
            for (size_t piece : {size_t{16}, size_t{48}, size_t{1} << 20})
                EXPECT_EQ(Streamed(desc, levels, piece), whole) << shape.name << " format " << format << " pieces of " << piece;
        }
    }
}

TEST(Ktx2StreamedWrite, OnlyLevelsStoredAsTheyAreGoInPieces)
{
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = desc.Height = 8;
    desc.FaceCount = 1;
    desc.LevelCount = 1;
    desc.Format = FormatRGBA8;
    desc.Supercompression = KTX2_SUPERCOMPRESSION_ZSTD;
    uint64_t headerSize = 0, offset = 0;
    EXPECT_EQ(WriteKtx2Header(&desc, nullptr, 0, &headerSize, &offset), Ktx2BadArgument);
    desc.Supercompression = KTX2_SUPERCOMPRESSION_NONE;
    EXPECT_EQ(WriteKtx2Header(&desc, nullptr, 0, nullptr, &offset), Ktx2BadArgument);
    desc.StructSize = 0;
    EXPECT_EQ(WriteKtx2Header(&desc, nullptr, 0, &headerSize, &offset), Ktx2BadArgument);
    uint8_t texel[4] = {1, 2, 3, 4};
    EXPECT_EQ(StoreKtx2Bytes(&desc, texel, texel, 4), Ktx2BadArgument);
    desc.StructSize = sizeof desc;
    // The library holds rgba8 as blue, green, red, alpha; the file stores red first.
    EXPECT_EQ(StoreKtx2Bytes(&desc, texel, texel, 4), Ktx2Ok);
    EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{3, 2, 1, 4}));
}

}  // namespace

// Every block format against every uncompressed format, both directions,
// through ConvertTexture: results, progress, cancellation, edge blocks and
// round-trip quality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/codec_images.h"
#include "texconv/Codec.h"
#include "texconv/texconv.h"

using namespace codectest;

namespace {

// Where each decoded output channel comes from.
enum class Out {
    R, G, B, A,  // the source channel of that name
    Zero,        // always 0
    Opaque,      // always full scale
    DerivedZ,    // derived from the decoded red and green
};

// Round-trip limits in 8-bit units: the largest error of any kept channel and
// the root mean square error over all kept channels.
struct Bounds {
    double maxError;
    double rmsError;
};

struct FormatCase {
    int32_t format;
    const char* name;
    Out out[4];  // decoded red, green, blue, alpha
    Bounds smooth;
    Bounds noisy;
};

// Colour-half channels go through 5:6:5 endpoints on a line through the
// block's colours; alpha-half channels through 8-bit endpoints of an 8- or
// 6-value ramp, so they are kept much more closely.
const FormatCase kFormats[] = {
    {FormatBC1, "BC1", {Out::R, Out::G, Out::B, Out::Opaque}, {24, 9}, {80, 22}},
    {FormatBC2, "BC2", {Out::R, Out::G, Out::B, Out::A}, {24, 8.5}, {80, 19}},
    {FormatBC3, "BC3", {Out::R, Out::G, Out::B, Out::A}, {24, 8}, {80, 19}},
    {FormatBC3xGBR, "BC3xGBR", {Out::R, Out::G, Out::B, Out::Opaque}, {12, 3.5}, {60, 15}},
    {FormatBC3RxBG, "BC3RxBG", {Out::R, Out::G, Out::B, Out::Opaque}, {12, 3.5}, {60, 15}},
    {FormatBC3RBxG, "BC3RBxG", {Out::R, Out::G, Out::B, Out::Opaque}, {12, 3.5}, {60, 15}},
    {FormatBC3xRBG, "BC3xRBG", {Out::R, Out::G, Out::B, Out::Opaque}, {12, 3.5}, {60, 15}},
    {FormatBC3RGxB, "BC3RGxB", {Out::R, Out::G, Out::B, Out::Opaque}, {24, 8.5}, {64, 16}},
    {FormatBC3xGxR, "BC3xGxR", {Out::R, Out::G, Out::Zero, Out::Opaque}, {4, 1.5}, {22, 6}},
    {FormatBC4, "BC4", {Out::R, Out::R, Out::R, Out::R}, {3, 1.5}, {12, 4}},
    {FormatBC5GR, "BC5GR", {Out::R, Out::G, Out::DerivedZ, Out::Zero}, {3, 1.5}, {12, 4}},
    {FormatBC5RG, "BC5RG", {Out::R, Out::G, Out::DerivedZ, Out::Zero}, {3, 1.5}, {12, 4}},
    {FormatBC3TwoChannel, "BC3TwoChannel", {Out::R, Out::G, Out::DerivedZ, Out::Opaque}, {4, 1.5}, {22, 6}},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const int32_t kUncompressed[] = {FormatRGBA8, FormatRGBA16, FormatRGBAFloat};

const char* UncompressedName(int32_t format)
{
    return format == FormatRGBA8 ? "RGBA8" : format == FormatRGBA16 ? "RGBA16" : "Float";
}

// The derived third component of a unit vector whose first two components
// are red and green mapped from 0..255 to [-1, 1], mapped back to 0..255.
double ExpectedZ(double red, double green)
{
    const double x = red / 255.0 * 2.0 - 1.0;
    const double y = green / 255.0 * 2.0 - 1.0;
    const double s = std::min(1.0, x * x + y * y);
    return 127.5 * std::sqrt(1.0 - s) + 127.5;
}

struct ProgressLog {
    std::vector<float> percents;
    uintptr_t user1 = 0;
    uintptr_t user2 = 0;
    size_t cancelAt = SIZE_MAX;  // index of the call that asks to stop
};

int32_t Record(float percent, uintptr_t user1, uintptr_t user2)
{
    auto* log = reinterpret_cast<ProgressLog*>(user1);
    log->percents.push_back(percent);
    log->user2 = user2;
    return log->percents.size() - 1 == log->cancelAt ? 1 : 0;
}

class BlockFormatMatrix : public ::testing::TestWithParam<std::tuple<FormatCase, int32_t>> {
protected:
    const FormatCase& Case() const { return std::get<0>(GetParam()); }
    int32_t BlockFormat() const { return Case().format; }
    int32_t PixelFormat() const { return std::get<1>(GetParam()); }

    // Compresses image with a progress log; blocks has `guard` extra bytes.
    ConvertResult Compress(const Image& image, std::vector<uint8_t>& blocks, ProgressLog* log,
                           uint8_t fill = 0xCD, size_t guard = 0)
    {
        std::vector<uint8_t> memory = ToMemory(image, PixelFormat());
        blocks = TextureMemory(image.width, image.height, BlockFormat(), 0, fill);
        const size_t dataSize = blocks.size();
        blocks.resize(dataSize + guard, fill);
        const TextureDesc source = Describe(image.width, image.height, PixelFormat(), memory);
        TextureDesc destination = Describe(image.width, image.height, BlockFormat(), blocks);
        destination.DataSize = static_cast<uint32_t>(dataSize);
        return ConvertTexture(&source, &destination, nullptr, log ? Record : nullptr,
                              reinterpret_cast<uintptr_t>(log), 0x5EED);
    }

    // Decompresses into memory of the given pitch, pre-filled with `fill`.
    Values Decompress(std::vector<uint8_t>& blocks, uint32_t width, uint32_t height, uint32_t pitch,
                      std::vector<uint8_t>& memory, uint8_t fill = 0xAB)
    {
        memory = TextureMemory(width, height, PixelFormat(), pitch, fill);
        const TextureDesc source = Describe(width, height, BlockFormat(), blocks);
        const TextureDesc destination = Describe(width, height, PixelFormat(), memory, pitch);
        EXPECT_EQ(ConvertTexture(&source, &destination, nullptr, nullptr, 0, 0), ConvertOk);
        return FromMemory(memory, width, height, PixelFormat(), pitch);
    }
};

TEST_P(BlockFormatMatrix, ReportsProgressAfterEveryBlockRow)
{
    ProgressLog log;
    std::vector<uint8_t> blocks;
    ASSERT_EQ(Compress(SmoothImage(8, 12), blocks, &log), ConvertOk);
    EXPECT_EQ(log.percents, (std::vector<float>{0.0f, 100.0f / 3.0f, 200.0f / 3.0f}));
    EXPECT_EQ(log.user2, 0x5EEDu);

    // One block row: a single call with 0, edge-replicated columns included.
    log = ProgressLog{};
    ASSERT_EQ(Compress(SmoothImage(6, 2), blocks, &log), ConvertOk);
    EXPECT_EQ(log.percents, std::vector<float>{0.0f});
}

TEST_P(BlockFormatMatrix, CancellingKeepsOnlyTheFinishedBlockRows)
{
    const Image image = NoisyImage(8, 12, 3);
    std::vector<uint8_t> complete;
    ASSERT_EQ(Compress(image, complete, nullptr), ConvertOk);

    ProgressLog log;
    log.cancelAt = 0;
    std::vector<uint8_t> cancelled;
    EXPECT_EQ(Compress(image, cancelled, &log), ConvertCancelled);
    EXPECT_EQ(log.percents.size(), 1u);
    const size_t rowBytes = 2 * BlockBytes(BlockFormat());
    ASSERT_EQ(cancelled.size(), complete.size());
    EXPECT_TRUE(std::equal(complete.begin(), complete.begin() + rowBytes, cancelled.begin()));
    EXPECT_TRUE(std::all_of(cancelled.begin() + rowBytes, cancelled.end(), [](uint8_t b) { return b == 0xCD; }));
}

TEST_P(BlockFormatMatrix, CompressionWritesEveryBlockByteAndNothingPastThem)
{
    const Image image = NoisyImage(12, 8, 5);
    std::vector<uint8_t> first, second;
    ASSERT_EQ(Compress(image, first, nullptr, 0x00, 16), ConvertOk);
    ASSERT_EQ(Compress(image, second, nullptr, 0xFF, 16), ConvertOk);
    const size_t dataSize = 3 * 2 * BlockBytes(BlockFormat());
    ASSERT_EQ(first.size(), dataSize + 16);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + dataSize, second.begin()));
    EXPECT_TRUE(std::all_of(first.begin() + dataSize, first.end(), [](uint8_t b) { return b == 0x00; }));
    EXPECT_TRUE(std::all_of(second.begin() + dataSize, second.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST_P(BlockFormatMatrix, PartialEdgeBlocksAreReplicatedAndClipped)
{
    for (const auto& size : {std::pair<uint32_t, uint32_t>{6, 2}, std::pair<uint32_t, uint32_t>{5, 5}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        const Image image = NoisyImage(size.first, size.second, 11);
        const Image padded = ReplicateEdges(image);

        // Compressing: the edge blocks are those of the replicated image.
        std::vector<uint8_t> blocks, paddedBlocks;
        ASSERT_EQ(Compress(image, blocks, nullptr), ConvertOk);
        ASSERT_EQ(Compress(padded, paddedBlocks, nullptr), ConvertOk);
        EXPECT_EQ(blocks, paddedBlocks);

        // Decompressing: only the pixels inside the image are written, each
        // with the value it has in the padded texture.
        std::vector<uint8_t> memory, paddedMemory;
        const uint32_t pitch = (size.first + 1) * BytesPerPixel(PixelFormat());
        const Values values = Decompress(blocks, size.first, size.second, pitch, memory);
        const Values paddedValues = Decompress(blocks, padded.width, padded.height, 0, paddedMemory);
        for (uint32_t y = 0; y < size.second; ++y) {
            for (uint32_t x = 0; x < size.first; ++x) {
                EXPECT_EQ(values[y * size.first + x], paddedValues[y * padded.width + x]) << x << "," << y;
            }
            const auto padding = memory.begin() + y * pitch + size.first * BytesPerPixel(PixelFormat());
            EXPECT_TRUE(std::all_of(padding, padding + BytesPerPixel(PixelFormat()),
                                    [](uint8_t b) { return b == 0xAB; }))
                << "row " << y;
        }
    }
}

TEST_P(BlockFormatMatrix, RoundTripStaysWithinTheFormatsBounds)
{
    for (const bool noisy : {false, true}) {
        SCOPED_TRACE(noisy ? "noisy" : "smooth");
        const Image image = noisy ? NoisyImage(16, 16, 7) : SmoothImage(16, 16);
        const Bounds& bounds = noisy ? Case().noisy : Case().smooth;
        std::vector<uint8_t> blocks, memory;
        ASSERT_EQ(Compress(image, blocks, nullptr), ConvertOk);
        const Values decoded = Decompress(blocks, image.width, image.height, 0, memory);
        const Values source = ToValues(image);

        double maxError = 0.0, squares = 0.0;
        int kept = 0;
        for (size_t i = 0; i < decoded.size(); ++i) {
            for (int c = 0; c < 4; ++c) {
                const double value = decoded[i][c];
                switch (Case().out[c]) {
                case Out::Zero:
                    ASSERT_EQ(value, 0.0) << "pixel " << i << " channel " << c;
                    break;
                case Out::Opaque:
                    ASSERT_EQ(value, 255.0) << "pixel " << i << " channel " << c;
                    break;
                case Out::DerivedZ:
                    ASSERT_NEAR(value, ExpectedZ(decoded[i][0], decoded[i][1]), 1.0)
                        << "pixel " << i << " channel " << c;
                    break;
                default: {
                    const double error = std::fabs(value - source[i][static_cast<int>(Case().out[c])]);
                    maxError = std::max(maxError, error);
                    squares += error * error;
                    ++kept;
                }
                }
            }
        }
        const double rms = std::sqrt(squares / kept);
        EXPECT_LE(maxError, bounds.maxError);
        EXPECT_LE(rms, bounds.rmsError);
    }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, BlockFormatMatrix,
                         ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::ValuesIn(kUncompressed)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    UncompressedName(std::get<1>(info.param));
                         });

// Codec level: buffers of different sizes are refused before anything is
// read, written or reported.
class BlockCodecKinds : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BlockCodecKinds, RefuseBuffersOfDifferentSizes)
{
    const texconv::CodecKind kind = GetParam().format - 1;
    std::unique_ptr<texconv::Codec> codec(texconv::CreateCodec(kind));
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->GetKind(), kind);

    std::vector<uint8_t> pixels(8 * 8 * 4, 0x11);
    std::vector<uint8_t> blocks(3 * 2 * 16, 0x22);
    std::unique_ptr<texconv::PixelBuffer> image(texconv::CreateBuffer(texconv::BufferRgba8, 8, 8, 0, pixels.data()));
    std::unique_ptr<texconv::PixelBuffer> packed(codec->CreateBlockBuffer(8, 12, 0, blocks.data()));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->GetStorageKind(), BlockBytes(GetParam().format) == 8 ? 4 : 5);

    ProgressLog log;
    EXPECT_EQ(codec->Compress(*image, *packed, Record, reinterpret_cast<uintptr_t>(&log), 0),
              texconv::CodecSizeMismatch);
    EXPECT_EQ(codec->Decompress(*packed, *image), texconv::CodecSizeMismatch);
    EXPECT_TRUE(log.percents.empty());
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0x11; }));
    EXPECT_TRUE(std::all_of(blocks.begin(), blocks.end(), [](uint8_t b) { return b == 0x22; }));
}

// A 16-bit texture goes through the same 8-bit path as an 8-bit one: its
// values are reduced to bytes (rounding up from a low byte of 128, so b * 257
// becomes b + 1 for b from 128 to 254) and decoded bytes b are stored as b * 257.
TEST_P(BlockCodecKinds, SixteenBitTexturesTakeTheBytePath)
{
    const int32_t format = GetParam().format;
    const Image image = NoisyImage(8, 8, 13);
    Image reduced = image;
    for (auto& pixel : reduced.pixels) {
        for (auto& channel : pixel) channel = static_cast<uint8_t>(channel >= 128 && channel < 255 ? channel + 1 : channel);
    }
    std::vector<uint8_t> wide, bytes;
    ASSERT_EQ(CompressImage(image, FormatRGBA16, format, wide), ConvertOk);
    ASSERT_EQ(CompressImage(reduced, FormatRGBA8, format, bytes), ConvertOk);
    EXPECT_EQ(wide, bytes);

    std::vector<uint8_t> wideMemory, byteMemory;
    ASSERT_EQ(DecompressBlocks(wide, 8, 8, format, FormatRGBA16, wideMemory), ConvertOk);
    ASSERT_EQ(DecompressBlocks(wide, 8, 8, format, FormatRGBA8, byteMemory), ConvertOk);
    EXPECT_EQ(FromMemory(wideMemory, 8, 8, FormatRGBA16), FromMemory(byteMemory, 8, 8, FormatRGBA8));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, BlockCodecKinds, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

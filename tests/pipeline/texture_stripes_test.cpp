// Compressing a level in stripes of block rows gives exactly the bytes of
// one call on the whole level, for every format and awkward sizes.
#include <gtest/gtest.h>

#include "TextureStripes.h"
#include "texconv/formatnames.h"

namespace {

std::vector<uint8_t> Noise(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = 12345;
    for (uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

}  // namespace

TEST(TextureStripes, StripesCoverTheLevelOnceInWholeBlockRows)
{
    const std::vector<TextureStripe> stripes = CutIntoStripes(10, 23, 6);  // 3 blocks a row: 2 rows a stripe
    ASSERT_EQ(stripes.size(), 3u);
    EXPECT_EQ(stripes[0].firstRow, 0u);
    EXPECT_EQ(stripes[0].rows, 8u);
    EXPECT_EQ(stripes[2].firstRow, 16u);
    EXPECT_EQ(stripes[2].rows, 7u);
    EXPECT_EQ(stripes[2].blocks, 6u);
    EXPECT_EQ(CutIntoStripes(1000, 4, 1).size(), 1u);  // never less than one block row
}

TEST(TextureStripes, StripedConversionEqualsOneCall)
{
    for (int32_t format = FormatBC1; format < FormatASTC4x4; ++format) {
        for (const auto& size : {std::pair<uint32_t, uint32_t>{1, 1}, {5, 3}, {37, 29}, {130, 70}}) {
            const uint32_t width = size.first, height = size.second;
            std::vector<uint8_t> pixels = Noise(size_t{width} * height * 16);
            // Floats in 0..1 from the noise bytes.
            std::vector<float> values(size_t{width} * height * 4);
            for (size_t i = 0; i < values.size(); ++i) values[i] = pixels[i] / 255.0f;
            TextureDesc source = {sizeof(TextureDesc), width, height, 0, FormatRGBAFloat,
                                  static_cast<uint32_t>(values.size() * 4), reinterpret_cast<uint8_t*>(values.data())};
            TextureDesc whole = {sizeof(TextureDesc), width, height, 0, format, 0, nullptr};
            whole.DataSize = GetTextureDataSize(&whole);
            std::vector<uint8_t> once(whole.DataSize), striped(whole.DataSize);
            whole.Data = once.data();
            ASSERT_EQ(ConvertTexture(&source, &whole, nullptr, nullptr, 0, 0), ConvertOk);

            TextureDesc target = whole;
            target.Data = striped.data();
            for (const TextureStripe& stripe : CutIntoStripes(width, height, 3)) {
                const TextureDesc from = StripeOf(source, stripe);
                const TextureDesc to = StripeOf(target, stripe);
                ASSERT_EQ(ConvertTexture(&from, &to, nullptr, nullptr, 0, 0), ConvertOk);
            }
            EXPECT_EQ(striped, once) << GetTextureFormatName(format) << " " << width << "x" << height;
        }
    }
}

// BC1 blocks decoded by this library and by libsquish agree: exactly on the
// endpoint colours and transparent black, within 1 per channel on the
// interpolated entries, whose rounding differs between decoders.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <squish.h>

#include "texconv/bc1to5/BC1Codec.h"

using namespace texconv;

namespace {

bool IsInterpolated(const uint8_t* block, int pixel)
{
    const uint32_t colour0 = block[0] | block[1] << 8;
    const uint32_t colour1 = block[2] | block[3] << 8;
    const uint32_t indices = block[4] | block[5] << 8 | block[6] << 16 | uint32_t{block[7]} << 24;
    const uint32_t index = (indices >> (2 * pixel)) & 3;
    return colour0 > colour1 ? index >= 2 : index == 2;
}

// Compares one block's decodings; returns the number of differing channels.
int CompareWithSquish(BlockCodec& codec, const uint8_t* block)
{
    uint8_t ours[64];
    uint8_t theirs[64];  // red, green, blue, alpha
    codec.DecodeColourU8(ours, block);
    squish::Decompress(theirs, block, squish::kDxt1);
    int mismatches = 0;
    for (int i = 0; i < 16; ++i) {
        const int tolerance = IsInterpolated(block, i) ? 1 : 0;
        const int ourRgba[4] = {ours[4 * i + 2], ours[4 * i + 1], ours[4 * i + 0], ours[4 * i + 3]};
        for (int c = 0; c < 4; ++c) {
            const int allowed = c == 3 ? 0 : tolerance;
            if (std::abs(ourRgba[c] - theirs[4 * i + c]) > allowed) {
                ADD_FAILURE() << "pixel " << i << " channel " << c << ": " << ourRgba[c] << " vs "
                              << int(theirs[4 * i + c]);
                ++mismatches;
            }
        }
    }
    return mismatches;
}

}  // namespace

class BC1WithSquish : public ::testing::Test {
protected:
    BC1Codec codec;
};

TEST_F(BC1WithSquish, ArbitraryBlocksDecodeAlike)
{
    std::mt19937 random(1234);
    std::vector<std::array<uint8_t, 8>> blocks;
    for (int n = 0; n < 20000; ++n) {
        std::array<uint8_t, 8> block;
        for (uint8_t& b : block) b = static_cast<uint8_t>(random());
        if (n % 8 == 0) std::memcpy(block.data() + 2, block.data(), 2);  // equal colours
        blocks.push_back(block);
    }
    blocks.push_back({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4});
    blocks.push_back({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4});
    blocks.push_back({0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    blocks.push_back({0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    int mismatches = 0;
    for (const auto& block : blocks) {
        mismatches += CompareWithSquish(codec, block.data());
        if (mismatches > 20) break;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(BC1WithSquish, FloatDecoderStaysWithinOneStepOfTheByteDecoder)
{
    std::mt19937 random(99);
    for (int n = 0; n < 5000; ++n) {
        uint8_t block[8];
        for (uint8_t& b : block) b = static_cast<uint8_t>(random());
        uint8_t bytes[64];
        float floats[64];
        codec.DecodeColourU8(bytes, block);
        codec.DecodeColourF32(floats, block);
        for (int i = 0; i < 16; ++i) {
            const float rgba[4] = {floats[4 * i], floats[4 * i + 1], floats[4 * i + 2], floats[4 * i + 3]};
            const int byteRgba[4] = {bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i], bytes[4 * i + 3]};
            const double allowed = IsInterpolated(block, i) ? 1.0 : 1e-4;
            for (int c = 0; c < 4; ++c) {
                ASSERT_NEAR(rgba[c] * 255.0, byteRgba[c], allowed) << "block " << n << " pixel " << i;
            }
        }
    }
}

namespace {

struct Image {
    uint32_t width, height;
    std::vector<uint8_t> bgra;
};

Image Gradient(uint32_t width, uint32_t height)
{
    Image image{width, height, std::vector<uint8_t>(width * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &image.bgra[4 * (y * width + x)];
            p[0] = static_cast<uint8_t>(255 * x / (width - 1));
            p[1] = static_cast<uint8_t>(255 * y / (height - 1));
            p[2] = static_cast<uint8_t>(255 - 127 * (x + y) / (width + height - 2));
            p[3] = 255;
        }
    }
    return image;
}

Image Noise(uint32_t width, uint32_t height)
{
    std::mt19937 random(7);
    Image image{width, height, std::vector<uint8_t>(width * height * 4)};
    for (size_t i = 0; i < image.bgra.size(); ++i) {
        image.bgra[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(random());
    }
    return image;
}

double Psnr(const Image& a, const std::vector<uint8_t>& b)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < a.bgra.size(); ++i) {
        if (i % 4 == 3) continue;
        const double d = static_cast<double>(a.bgra[i]) - b[i];
        sum += d * d;
        ++count;
    }
    const double mse = sum / count;
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

// PSNR of libsquish's own cluster-fit encoder on the same image, decoded by
// libsquish: an independent yardstick for what BC1 can reach on it.
double SquishPsnr(const Image& image)
{
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    std::vector<uint8_t> rgba(image.bgra.size()), decoded(image.bgra.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = image.bgra[i + 2];
        rgba[i + 1] = image.bgra[i + 1];
        rgba[i + 2] = image.bgra[i];
        rgba[i + 3] = image.bgra[i + 3];
    }
    std::vector<uint8_t> blocks(squish::GetStorageRequirements(w, h, squish::kDxt1));
    squish::CompressImage(rgba.data(), w, h, blocks.data(), squish::kDxt1 | squish::kColourClusterFit);
    squish::DecompressImage(decoded.data(), w, h, blocks.data(), squish::kDxt1);
    for (size_t i = 0; i < decoded.size(); i += 4) std::swap(decoded[i], decoded[i + 2]);
    return Psnr(image, decoded);
}

TEST_F(BC1WithSquish, CompressedImagesDecodeAlikeAndStayClose)
{
    // Quality is measured against libsquish's cluster fit on the same image
    // (about 37.9 dB on the large gradient, 34.3 dB on the steep small one):
    // an encoder more than 1 dB worse than that is doing something wrong.
    struct Case {
        const char* name;
        Image image;
    };
    const Case cases[] = {
        {"gradient 64x48", Gradient(64, 48)},
        {"gradient 37x21", Gradient(37, 21)},
        {"noise 32x32", Noise(32, 32)},
    };
    for (const Case& c : cases) {
        const uint32_t w = c.image.width, h = c.image.height;
        std::vector<uint8_t> source = c.image.bgra;
        std::vector<uint8_t> compressed(((w + 3) / 4) * ((h + 3) / 4) * 8);
        std::vector<uint8_t> decoded(w * h * 4);
        std::unique_ptr<PixelBuffer> pixels(CreateBuffer(BufferRgba8, w, h, 0, source.data()));
        std::unique_ptr<PixelBuffer> blocks(codec.CreateBlockBuffer(w, h, 0, compressed.data()));
        std::unique_ptr<PixelBuffer> output(CreateBuffer(BufferRgba8, w, h, 0, decoded.data()));
        ASSERT_TRUE(pixels && blocks && output);
        ASSERT_EQ(codec.Compress(*pixels, *blocks, nullptr, 0, 0), CodecDone);
        ASSERT_EQ(codec.Decompress(*blocks, *output), CodecDone);

        int mismatches = 0;
        for (size_t b = 0; b < compressed.size() && mismatches == 0; b += 8) {
            mismatches += CompareWithSquish(codec, &compressed[b]);
        }
        EXPECT_EQ(mismatches, 0) << c.name;
        const double ours = Psnr(c.image, decoded), reference = SquishPsnr(c.image);
        EXPECT_GE(ours, reference - 1.0) << c.name << ": libsquish reaches " << reference << " dB";
    }
}

// Decoding through the helper: the native pixel forms, each requirement, refusals,
// the deadline, a lowered CPU limit, and calls from several threads at once.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../support/hostile_reproducers.h"
#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"
#include "ImageDecoder.h"

namespace {

DecodeRequirements Rgb24PowerOfTwoOpaque()
{
    DecodeRequirements requirements;
    requirements.layout = PixelLayout::Rgb24;
    requirements.values = SampleValues::ReaderDefaults;
    requirements.powerOfTwoSides = true;
    requirements.opaque = true;
    return requirements;
}

// The handle takes ownership of the new bitmap, so callers pass get() to FreeImage and don't
// unload it themselves. bpp decides the depth for FIT_BITMAP; the other image types fix their own
// depth, and the value given there just matches it.
FreeImageHandle Allocate(FREE_IMAGE_TYPE type, uint32_t width, uint32_t height, int bpp)
{
    return FreeImageHandle(FreeImage_AllocateT(type, static_cast<int>(width), static_cast<int>(height), bpp));
}

// Every byte of every pixel row a different value.
void FillBytes(FIBITMAP* image)
{
    // GetLine is the row's length in bytes without its alignment padding. The sum is cut to a
    // byte: i = 40 in row 1 gives 314, stored as 58. As 7 is odd, values in a row repeat only
    // after 256 bytes, so a shifted or swapped pixel shows up.
    for (uint32_t y = 0; y < FreeImage_GetHeight(image); ++y) {
        BYTE* row = FreeImage_GetScanLine(image, static_cast<int>(y));
        for (uint32_t i = 0; i < FreeImage_GetLine(image); ++i) row[i] = static_cast<BYTE>(7 * i + 31 * y + 3);
    }
}

// Same type, sides and row bytes.
void ExpectSamePixels(FIBITMAP* actual, FIBITMAP* expected)
{
    // Type, depth and sides must match before the rows are compared, or memcmp could read past the
    // end of the smaller bitmap. ASSERT returns from this helper alone: the failure is recorded,
    // but the calling test goes on.
    ASSERT_EQ(FreeImage_GetImageType(actual), FreeImage_GetImageType(expected));
    ASSERT_EQ(FreeImage_GetBPP(actual), FreeImage_GetBPP(expected));
    ASSERT_EQ(FreeImage_GetWidth(actual), FreeImage_GetWidth(expected));
    ASSERT_EQ(FreeImage_GetHeight(actual), FreeImage_GetHeight(expected));
    for (uint32_t y = 0; y < FreeImage_GetHeight(actual); ++y) {
        // The length is GetLine and not the pitch, because padding bytes at a row's end are not
        // pixels and may differ.
        ASSERT_EQ(std::memcmp(FreeImage_GetScanLine(actual, static_cast<int>(y)),
                              FreeImage_GetScanLine(expected, static_cast<int>(y)), FreeImage_GetLine(actual)),
                  0)
            << "row " << y;
    }
}

// A float image as RGBAF with every value kept (grey to all three colours, alpha 1 where absent).
FreeImageHandle WidenedFloats(FIBITMAP* image)
{
    // Expects FIT_FLOAT, FIT_RGBF or FIT_RGBAF; any type other than FIT_FLOAT and FIT_RGBAF is
    // read as three floats a pixel.
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image);
    // A clone, so that the result has its own owner and the caller can still free its image.
    if (type == FIT_RGBAF) return FreeImageHandle(FreeImage_Clone(image));
    const unsigned values = type == FIT_FLOAT ? 1 : 3;
    FreeImageHandle wide = Allocate(FIT_RGBAF, FreeImage_GetWidth(image), FreeImage_GetHeight(image), 128);
    for (uint32_t y = 0; y < FreeImage_GetHeight(image); ++y) {
        const float* from = reinterpret_cast<const float*>(FreeImage_GetScanLine(image, static_cast<int>(y)));
        FIRGBAF* to = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(wide.get(), static_cast<int>(y)));
        // The source pointer moves by one or three floats a pixel while the target moves by one
        // FIRGBAF. Values are copied without scaling or clamping: a grey 2.5 becomes {2.5, 2.5,
        // 2.5, 1}.
        for (uint32_t x = 0; x < FreeImage_GetWidth(image); ++x, from += values) {
            to[x] = values == 1 ? FIRGBAF{from[0], from[0], from[0], 1.0f} : FIRGBAF{from[0], from[1], from[2], 1.0f};
        }
    }
    return wide;
}

// One file to decode: make builds the bitmap, format is how it is saved, and the last two fields
// are what the native decode must report.
struct NativeCase {
    const char* label;
    FREE_IMAGE_FORMAT format;
    std::function<FreeImageHandle()> make;
    // Also selects the conversion that produces the reference bitmap in the test below.
    FREE_IMAGE_TYPE decodedType;
    bool hadAlpha;
};

TEST(ImageDecoder, NativeModeKeepsDepthAndAlpha)
{
    const std::vector<NativeCase> cases = {
        {"palettised png", FIF_PNG, [] { return Allocate(FIT_BITMAP, 3, 5, 8); }, FIT_BITMAP, false},
        {"palettised png with a transparent entry", FIF_PNG,
         [] {
             FreeImageHandle image = Allocate(FIT_BITMAP, 3, 5, 8);
             BYTE table[256];
             for (int i = 0; i < 256; ++i) table[i] = i == 9 ? 0 : 255;
             FreeImage_SetTransparencyTable(image.get(), table, 256);
             return image;
         },
         FIT_BITMAP, true},
        {"24-bit png", FIF_PNG, [] { return Allocate(FIT_BITMAP, 6, 3, 24); }, FIT_BITMAP, false},
        {"32-bit png", FIF_PNG, [] { return Allocate(FIT_BITMAP, 6, 3, 32); }, FIT_BITMAP, true},
        {"16-bit grey png", FIF_PNG, [] { return Allocate(FIT_UINT16, 5, 2, 16); }, FIT_RGBA16, false},
        {"16-bit RGB png", FIF_PNG, [] { return Allocate(FIT_RGB16, 5, 2, 48); }, FIT_RGBA16, false},
        {"16-bit RGBA png", FIF_PNG, [] { return Allocate(FIT_RGBA16, 5, 2, 64); }, FIT_RGBA16, true},
        {"float grey tiff", FIF_TIFF, [] { return Allocate(FIT_FLOAT, 3, 3, 32); }, FIT_RGBAF, false},
        {"float RGB tiff", FIF_TIFF, [] { return Allocate(FIT_RGBF, 3, 3, 96); }, FIT_RGBAF, false},
        {"float RGBA tiff", FIF_TIFF, [] { return Allocate(FIT_RGBAF, 3, 3, 128); }, FIT_RGBAF, true},
        {"radiance hdr", FIF_HDR, [] { return Allocate(FIT_RGBF, 4, 2, 96); }, FIT_RGBAF, false},
        {"half RGB exr", FIF_EXR, [] { return Allocate(FIT_RGBF, 4, 2, 96); }, FIT_RGBAF, false},
    };
    for (const NativeCase& c : cases) {
        SCOPED_TRACE(c.label);
        MipbakeTempDir dir;
        const std::string path = dir.File("image");
        FreeImageHandle image = c.make();
        FillBytes(image.get());
        // Floats from bytes: keep them finite and ordinary (many above 1,
        // which must come through unclamped).
        if (FreeImage_GetImageType(image.get()) == FIT_FLOAT || FreeImage_GetImageType(image.get()) == FIT_RGBF ||
            FreeImage_GetImageType(image.get()) == FIT_RGBAF) {
            for (uint32_t y = 0; y < FreeImage_GetHeight(image.get()); ++y) {
                float* row = reinterpret_cast<float*>(FreeImage_GetScanLine(image.get(), static_cast<int>(y)));
                for (uint32_t i = 0; i < FreeImage_GetLine(image.get()) / 4; ++i) row[i] = 0.125f * (i + y);
            }
        }
        ASSERT_TRUE(FreeImage_Save(c.format, image.get(), path.c_str(), 0));

        // The reference: the same file read and converted in this process.
        FreeImageHandle loaded(FreeImage_Load(c.format, path.c_str(), 0));
        ASSERT_TRUE(loaded);
        FreeImageHandle expected(c.decodedType == FIT_BITMAP   ? FreeImage_ConvertTo32Bits(loaded.get())
                                 : c.decodedType == FIT_RGBA16 ? FreeImage_ConvertToRGBA16(loaded.get())
                                                               : WidenedFloats(loaded.get()).release());

        const DecodedImage decoded = DecodeImage(path.c_str(), DecodeRequirements());
        ASSERT_EQ(decoded.status, DecodeStatus::Ok);
        EXPECT_EQ(decoded.hadAlpha, c.hadAlpha);
        EXPECT_EQ(decoded.width, FreeImage_GetWidth(image.get()));
        ExpectSamePixels(decoded.bitmap.get(), expected.get());
    }
}

TEST(ImageDecoder, NativeModeRefusals)
{
    MipbakeTempDir dir;
    SaveRgbPng(dir.File("wide.png"), 16385, 1, DetailedPattern);
    DecodedImage decoded = DecodeImage(dir.File("wide.png").c_str(), DecodeRequirements());
    EXPECT_EQ(decoded.status, DecodeStatus::SidesTooLarge);
    EXPECT_EQ(decoded.width, 16385u);

    FreeImageHandle doubles = Allocate(FIT_DOUBLE, 2, 2, 64);
    ASSERT_TRUE(FreeImage_Save(FIF_TIFF, doubles.get(), dir.File("double.tif").c_str(), 0));
    EXPECT_EQ(DecodeImage(dir.File("double.tif").c_str(), DecodeRequirements()).status,
              DecodeStatus::UnsupportedType);

    decoded = DecodeImage(dir.File("missing.png").c_str(), DecodeRequirements());
    EXPECT_EQ(decoded.status, DecodeStatus::Unreadable);
    ASSERT_EQ(decoded.messages.size(), 1u);  // FreeImage's own words for a file it cannot open
    EXPECT_EQ(decoded.messages[0].text, "FreeImage_Load: failed to open file " + dir.File("missing.png"));
}

// The bytes of a 24-bit bitmap, bottom row first, each pixel red, green, blue.
std::vector<uint8_t> RgbRows(FIBITMAP* image)
{
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < FreeImage_GetHeight(image); ++y) {
        const BYTE* row = FreeImage_GetScanLine(image, static_cast<int>(y));
        for (uint32_t x = 0; x < FreeImage_GetWidth(image); ++x) {
            rows.insert(rows.end(), {row[x * 3 + FI_RGBA_RED], row[x * 3 + FI_RGBA_GREEN], row[x * 3 + FI_RGBA_BLUE]});
        }
    }
    return rows;
}

// Each requirement is checked only when asked, each with its own status, in
// their order; the pixels come in the layout asked for.
TEST(ImageDecoder, RequirementsAreCheckedWhenAsked)
{
    MipbakeTempDir dir;
    SaveRgbPng(dir.File("6x8.png"), 6, 8, DetailedPattern);
    SaveRgbPng(dir.File("8x6.png"), 8, 6, DetailedPattern);
    SaveRgbPng(dir.File("8x8.png"), 8, 8, DetailedPattern);
    const auto halfTransparent = [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x < 4 ? 255 : 128); };
    SaveRgbaPng(dir.File("alpha-8x8.png"), 8, 8, DetailedPattern, halfTransparent);
    SaveRgbaPng(dir.File("alpha-6x8.png"), 6, 8, DetailedPattern, halfTransparent);

    using Change = std::function<void(DecodeRequirements&)>;
    const Change none = [](DecodeRequirements&) {};
    const Change rgb24 = [](DecodeRequirements& r) { r.layout = PixelLayout::Rgb24; };
    const Change powerOfTwo = [](DecodeRequirements& r) { r.powerOfTwoSides = true; };
    const Change opaque = [](DecodeRequirements& r) { r.opaque = true; };
    const struct {
        const char* file;
        std::vector<Change> changes;
        DecodeStatus status;
        uint32_t bpp;  // of the pixels, with Ok
        bool hadAlpha;
    } cases[] = {
        {"6x8.png", {none}, DecodeStatus::Ok, 32, false},
        {"6x8.png", {rgb24}, DecodeStatus::Ok, 24, false},
        {"6x8.png", {powerOfTwo}, DecodeStatus::WidthNotPowerOfTwo, 0, false},
        {"8x6.png", {rgb24, powerOfTwo}, DecodeStatus::HeightNotPowerOfTwo, 0, false},
        {"8x8.png", {rgb24, powerOfTwo, opaque}, DecodeStatus::Ok, 24, false},
        {"alpha-8x8.png", {none}, DecodeStatus::Ok, 32, true},
        {"alpha-8x8.png", {rgb24, powerOfTwo}, DecodeStatus::Ok, 24, true},
        {"alpha-8x8.png", {opaque}, DecodeStatus::Transparent, 0, true},
        {"alpha-8x8.png", {rgb24, opaque}, DecodeStatus::Transparent, 0, true},
        {"alpha-6x8.png", {rgb24, powerOfTwo, opaque}, DecodeStatus::WidthNotPowerOfTwo, 0, true},
        {"8x8.png", {[](DecodeRequirements& r) { r.maxSide = 7; }, powerOfTwo}, DecodeStatus::SidesTooLarge, 0, false},
        {"8x8.png", {[](DecodeRequirements& r) { r.maxSide = 8; }}, DecodeStatus::Ok, 32, false},
        {"8x6.png", {[](DecodeRequirements& r) { r.maxPixels = 47; }, powerOfTwo}, DecodeStatus::DataTooLarge, 0,
         false},
        {"8x6.png", {rgb24, [](DecodeRequirements& r) { r.maxPixels = 48; }}, DecodeStatus::Ok, 24, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " case " + std::to_string(&c - cases));
        DecodeRequirements requirements;
        for (const Change& change : c.changes) change(requirements);
        const DecodedImage decoded = DecodeImage(dir.File(c.file).c_str(), requirements);
        ASSERT_EQ(decoded.status, c.status);
        const uint32_t width = std::strstr(c.file, "6x8") != nullptr ? 6 : 8;
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.hadAlpha, c.hadAlpha);
        ASSERT_EQ(static_cast<bool>(decoded.bitmap), c.status == DecodeStatus::Ok);
        if (!decoded.bitmap) continue;
        EXPECT_EQ(FreeImage_GetBPP(decoded.bitmap.get()), c.bpp);
        if (c.bpp == 24) {
            EXPECT_EQ(RgbRows(decoded.bitmap.get()), BottomUpRgb(width, decoded.height, DetailedPattern));
        }
    }
}

// A reader that never returns: the deadline ends the helper.
TEST(ImageDecoder, DeadlineKillsAHangingHelper)
{
    MipbakeTempDir dir;
    const HostileFile file = XbmCutAfter200Bytes();
    WriteFileBytes(dir.File(file.name), AsString(file.bytes));
    DecodeOptions options;
    options.deadlineMilliseconds = 300;
    const auto start = std::chrono::steady_clock::now();
    const DecodedImage decoded = DecodeImage(dir.File(file.name).c_str(), Rgb24PowerOfTwoOpaque(), options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(decoded.status, DecodeStatus::Unreadable);
    EXPECT_TRUE(decoded.decoderFailure.empty());
}

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The lowered CPU limit reaches the helper through the client: a reader that
// never returns is stopped by it (SIGXCPU after 1 s of CPU, SIGKILL after 2 s)
// long before the default 15 s. On a loaded machine one CPU second can take
// longer than the default wall-clock deadline, so the deadline is set far out:
// only the CPU limit can end the helper here.
TEST(ImageDecoder, LoweredCpuLimitReachesTheHelper)
{
    MipbakeTempDir dir;
    const HostileFile file = XbmCutAfter200Bytes();
    WriteFileBytes(dir.File(file.name), AsString(file.bytes));
    ASSERT_EQ(setenv(DECODE_CPU_SECONDS_VARIABLE, "1", 1), 0);
    DecodeOptions options;
    options.deadlineMilliseconds = 600000;
    const double before = ChildrenCpuSeconds();
    const DecodedImage decoded = DecodeImage(dir.File(file.name).c_str(), Rgb24PowerOfTwoOpaque(), options);
    const double used = ChildrenCpuSeconds() - before;
    unsetenv(DECODE_CPU_SECONDS_VARIABLE);
    EXPECT_EQ(decoded.status, DecodeStatus::Unreadable);
    EXPECT_TRUE(decoded.decoderFailure.empty());
    // It ran until the limit stopped it: far more than a refusal takes, far
    // less than the default limit. The kernel's split of a child's CPU time
    // into user and system time is sampled, so on a busy machine the sum
    // may read somewhat under the 1 s at which SIGXCPU came.
    EXPECT_GE(used, 0.5);
    EXPECT_LT(used, 5.0);
}

TEST(ImageDecoder, CallsFromSeveralThreadsAtOnce)
{
    const std::string sample = SOURCE_DIR "/samples/sample.png";
    const DecodedImage reference = DecodeImage(sample.c_str(), Rgb24PowerOfTwoOpaque());
    ASSERT_EQ(reference.status, DecodeStatus::Ok);
    MipbakeTempDir dir;
    const HostileFile crashing = JpegWithExifIfd0AtOffsetZero();
    WriteFileBytes(dir.File(crashing.name), AsString(crashing.bytes));
    const std::string crashingPath = dir.File(crashing.name);

    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Good and crashing decodes interleaved: no reply or status goes astray.
                const bool good = (t + round) % 2 == 0;
                const DecodedImage decoded =
                    DecodeImage(good ? sample.c_str() : crashingPath.c_str(), DecodeRequirements());
                if (good ? decoded.status != DecodeStatus::Ok : decoded.status != DecodeStatus::Unreadable) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace

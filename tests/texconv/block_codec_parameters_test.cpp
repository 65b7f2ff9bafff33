#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <memory>

#include "texconv/BlockCodec.h"

using namespace texconv;

namespace {

uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::unique_ptr<BlockCodec> NewBC1()
{
    return std::unique_ptr<BlockCodec>(static_cast<BlockCodec*>(CreateCodec(2)));
}

int32_t GetBool(BlockCodec& codec, const char* name)
{
    int32_t value = -7;
    EXPECT_TRUE(codec.GetBoolParameter(name, &value)) << name;
    return value;
}

float GetFloat(BlockCodec& codec, const char* name)
{
    float value = -7.0f;
    EXPECT_TRUE(codec.GetFloatParameter(name, &value)) << name;
    return value;
}

}  // namespace

TEST(BlockCodecParameters, FreshCodecHasTheDefaults)
{
    auto codec = NewBC1();
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->GetKind(), 2);
    EXPECT_EQ(GetBool(*codec, "Optimise"), 1);
    EXPECT_EQ(GetBool(*codec, "Allow6Cluster"), 0);
    EXPECT_EQ(GetBool(*codec, "UseAdaptiveWeighting"), 0);
    EXPECT_EQ(GetBool(*codec, "UseSSE2"), IsSse2Available() ? 1 : 0);
    EXPECT_EQ(GetBool(*codec, "UseAVX2"), IsAvx2Available() ? 1 : 0);
    EXPECT_EQ(BitsOf(GetFloat(*codec, "WeightR")), 0x3E9E00D2u);
    EXPECT_EQ(BitsOf(GetFloat(*codec, "WeightG")), 0x3F1C01A3u);
    EXPECT_EQ(BitsOf(GetFloat(*codec, "WeightB")), 0x3DA7EF9Eu);
}

TEST(BlockCodecParameters, BoolParametersStoreNonZeroAsTrue)
{
    for (const char* name : {"Optimise", "Allow6Cluster", "UseAdaptiveWeighting"}) {
        auto codec = NewBC1();
        EXPECT_TRUE(codec->SetBoolParameter(name, 5)) << name;
        EXPECT_EQ(GetBool(*codec, name), 1) << name;
        EXPECT_TRUE(codec->SetBoolParameter(name, 0)) << name;
        EXPECT_EQ(GetBool(*codec, name), 0) << name;
        EXPECT_TRUE(codec->SetBoolParameter(name, -1)) << name;
        EXPECT_EQ(GetBool(*codec, name), 1) << name;
    }
}

TEST(BlockCodecParameters, UseSse2AndUseAvx2FollowTheProcessorAndEachOther)
{
    struct Case {
        const char* name;
        bool available;
        const char* other;
    };
    for (const Case& c : {Case{"UseSSE2", IsSse2Available(), "UseAVX2"},
                          Case{"UseAVX2", IsAvx2Available(), "UseSSE2"}}) {
        auto codec = NewBC1();
        const int32_t other = GetBool(*codec, c.other);
        EXPECT_TRUE(codec->SetBoolParameter(c.name, 0)) << c.name;
        EXPECT_EQ(GetBool(*codec, c.name), 0) << c.name;
        EXPECT_TRUE(codec->SetBoolParameter(c.name, 5)) << c.name;
        EXPECT_EQ(GetBool(*codec, c.name), c.available ? 1 : 0) << c.name;
        // Each setting keeps its own field.
        EXPECT_EQ(GetBool(*codec, c.other), other) << c.name;
    }
}

TEST(BlockCodecParameters, WeightNamesAndAliasesAddressOneChannelEach)
{
    struct Case {
        const char* setName;
        const char* getName;
        int channel;
    };
    const Case cases[] = {
        {"WeightR", "WeightX", 0}, {"WeightX", "WeightR", 0}, {"WeightG", "WeightY", 1},
        {"WeightY", "WeightG", 1}, {"WeightB", "WeightZ", 2}, {"WeightZ", "WeightB", 2},
    };
    const char* const byChannel[] = {"WeightR", "WeightG", "WeightB"};
    for (const Case& c : cases) {
        auto codec = NewBC1();
        float before[3];
        std::memcpy(before, codec->channelWeights, sizeof before);
        EXPECT_TRUE(codec->SetFloatParameter(c.setName, 2.0f)) << c.setName;
        EXPECT_EQ(GetFloat(*codec, c.getName), 2.0f) << c.setName;
        for (int other = 0; other < 3; ++other) {
            if (other == c.channel) continue;
            EXPECT_EQ(GetFloat(*codec, byChannel[other]), before[other]) << c.setName;
        }
    }
}

TEST(BlockCodecParameters, WeightsAreStoredWithoutRangeCheck)
{
    auto codec = NewBC1();
    for (float value : {0.0f, -1.0f, 1e30f, -0.0f}) {
        EXPECT_TRUE(codec->SetFloatParameter("WeightG", value));
        EXPECT_EQ(BitsOf(GetFloat(*codec, "WeightG")), BitsOf(value));
    }
}

TEST(BlockCodecParameters, NamesMatchWholeAndCaseSensitively)
{
    const char* const boolNames[] = {"optimise", "OPTIMISE", "Optimize", "Optimis", "Optimise ",
                                     "UseSSE", "UseSSE2x", "UseSSE2Now", "useSSE2", "Allow6",
                                     "UseAVX", "UseAVX2x", "useAVX2", "UseAvx2",
                                     "UseAdaptiveWeightingX", "", "WeightR"};
    const char* const floatNames[] = {"WeightW", "weightR", "WeightRed", "Weight", "WeightR ",
                                      "WeightXY", "", "Optimise", "R"};
    auto codec = NewBC1();
    for (const char* name : boolNames) {
        EXPECT_FALSE(codec->SetBoolParameter(name, 0)) << name;
        int32_t out = 42;
        EXPECT_FALSE(codec->GetBoolParameter(name, &out)) << name;
        EXPECT_EQ(out, 42) << name;
    }
    for (const char* name : floatNames) {
        EXPECT_FALSE(codec->SetFloatParameter(name, 9.0f)) << name;
        float out = 42.0f;
        EXPECT_FALSE(codec->GetFloatParameter(name, &out)) << name;
        EXPECT_EQ(out, 42.0f) << name;
    }
    EXPECT_FALSE(codec->SetBoolParameter(nullptr, 1));
    EXPECT_FALSE(codec->SetFloatParameter(nullptr, 1.0f));

    // Nothing of the refused requests reached the fields.
    EXPECT_EQ(GetBool(*codec, "Optimise"), 1);
    EXPECT_EQ(GetBool(*codec, "Allow6Cluster"), 0);
    EXPECT_EQ(GetBool(*codec, "UseAdaptiveWeighting"), 0);
    EXPECT_EQ(BitsOf(GetFloat(*codec, "WeightR")), 0x3E9E00D2u);
    EXPECT_EQ(BitsOf(GetFloat(*codec, "WeightG")), 0x3F1C01A3u);
    EXPECT_EQ(BitsOf(GetFloat(*codec, "WeightB")), 0x3DA7EF9Eu);
}

TEST(CreateCodec, KindsOutsideTheBlockCodecsGiveNull)
{
    for (CodecKind kind : {INT_MIN, -1, 0, 1, 16, 1000, INT_MAX}) {
        Codec* codec = CreateCodec(kind);
        EXPECT_EQ(codec, nullptr) << kind;
        delete codec;
    }
}

TEST(CreateCodec, Kind2IsBC1WithEightByteBlocks)
{
    std::unique_ptr<Codec> codec(CreateCodec(2));
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->GetKind(), 2);
    std::unique_ptr<PixelBuffer> blocks(codec->CreateBlockBuffer(10, 5, 0, nullptr));
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->GetStorageKind(), BufferBlock4Bpp);
    EXPECT_EQ(blocks->pitch, 24u);  // three blocks of 8 bytes
}

#if defined(__x86_64__)
namespace {
void MarkerHandler(int) {}
}  // namespace

TEST(IsSse2Available, ExecutesOnThisProcessorAndRestoresTheHandler)
{
    struct sigaction marker = {};
    struct sigaction saved = {};
    marker.sa_handler = MarkerHandler;
    sigemptyset(&marker.sa_mask);
    ASSERT_EQ(sigaction(SIGILL, &marker, &saved), 0);

    // Every x86-64 processor has SSE2; the answer is the same on every call.
    EXPECT_TRUE(IsSse2Available());
    EXPECT_TRUE(IsSse2Available());

    struct sigaction after = {};
    ASSERT_EQ(sigaction(SIGILL, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, &MarkerHandler);
    sigaction(SIGILL, &saved, nullptr);
}

TEST(IsAvx2Available, AgreesWithTheCompilersProcessorTest)
{
    // GCC's and Clang's test reads the same CPUID bits and the register state
    // the operating system enables.
    __builtin_cpu_init();
    EXPECT_EQ(IsAvx2Available(), __builtin_cpu_supports("avx2") != 0);
}
#endif

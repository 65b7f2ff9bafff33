// The conversion fallback of the base buffer: order of attempts, the busy
// guard against recursion, and failure when no native type exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/BufferTestSupport.h"
#include "texconv/buffers/PixelBuffer.h"

using namespace texconv;

namespace {

// Overrides the red and whole-pixel operations as if they were native: each
// records its name and succeeds only for the type named `serves`.
class RecordingBuffer : public PixelBuffer {
public:
    // No pixel memory is handed over; the overrides below ignore their arguments and touch no
    // data.
    RecordingBuffer() : PixelBuffer(4, 4, 0, nullptr) {}

    // Names in the order of the calls. Nothing clears the list, so each check starts with a new
    // object.
    std::vector<std::string> calls;
    // Empty by default, which matches no operation name, so every override then reports failure.
    std::string serves;

// #Op turns the operation's name into a string, used both for the record and for the comparison
// with serves. A successful call returns true without filling or reading the values, so these
// tests can check the order of attempts but not converted data.
#define RECORD(Op, T)                       \
    bool Op(uint32_t, uint32_t, T) override \
    {                                       \
        calls.push_back(#Op);               \
        return serves == #Op;               \
    }
    // The value type must match the base signature exactly, const included; override turns a
    // mismatch into a compile error.
    RECORD(ReadRedF64, double*)
    RECORD(ReadRedF32, float*) RECORD(ReadRedU16, uint16_t*) RECORD(ReadRedU8, uint8_t*)
        RECORD(WriteRedF64, const double*) RECORD(WriteRedF32, const float*) RECORD(WriteRedU16, const uint16_t*)
            RECORD(WriteRedU8, const uint8_t*) RECORD(ReadPixelsF64, double*) RECORD(ReadPixelsF32, float*)
                RECORD(ReadPixelsU16, uint16_t*) RECORD(ReadPixelsU8, uint8_t*) RECORD(WritePixelsF64, const double*)
                    RECORD(WritePixelsF32, const float*) RECORD(WritePixelsU16, const uint16_t*)
                        RECORD(WritePixelsU8, const uint8_t*)
#undef RECORD
};

using Base = PixelBuffer;

// One row of the table: requested only labels the trace, fallback makes the base call, and tried
// lists the expected attempts in order. The lambdas capture nothing, which lets them convert to a
// plain function pointer.
struct OrderCase {
    const char* requested;
    bool (*fallback)(RecordingBuffer&);
    std::vector<std::string> tried;
};

// Supplies a zeroed array as a temporary inside one expression. It lives until the full expression
// ends, so the pointer stays valid for the whole fallback call. Red operations use 16 values,
// whole-pixel ones 64, four channels for each of 16 pixels.
template <class T, int kCount>
struct Array {
    T values[kCount] = {};
};

}  // namespace

// Each base operation is called directly, so that it falls back to the
// recording overrides of the other three types.
TEST(Fallback, TriesTheOtherTypesInTheirFixedOrder)
{
    // The qualified name b.Base:: switches off virtual dispatch for the outer call only; the
    // attempts made inside it still reach the overrides. The order does not follow one rule: most
    // rows begin with F64, but the U8 writes try U16 first, so each expectation is spelled out.
    const std::vector<OrderCase> cases = {
        {"ReadRedF64",
         [](RecordingBuffer& b) { return b.Base::ReadRedF64(0, 0, Array<double, 16>().values); },
         {"ReadRedF32", "ReadRedU16", "ReadRedU8"}},
        {"ReadRedF32",
         [](RecordingBuffer& b) { return b.Base::ReadRedF32(0, 0, Array<float, 16>().values); },
         {"ReadRedF64", "ReadRedU16", "ReadRedU8"}},
        {"ReadRedU16",
         [](RecordingBuffer& b) { return b.Base::ReadRedU16(0, 0, Array<uint16_t, 16>().values); },
         {"ReadRedF64", "ReadRedF32", "ReadRedU8"}},
        {"ReadRedU8",
         [](RecordingBuffer& b) { return b.Base::ReadRedU8(0, 0, Array<uint8_t, 16>().values); },
         {"ReadRedF64", "ReadRedF32", "ReadRedU16"}},
        {"WriteRedF64",
         [](RecordingBuffer& b) { return b.Base::WriteRedF64(0, 0, Array<double, 16>().values); },
         {"WriteRedF32", "WriteRedU16", "WriteRedU8"}},
        {"WriteRedF32",
         [](RecordingBuffer& b) { return b.Base::WriteRedF32(0, 0, Array<float, 16>().values); },
         {"WriteRedF64", "WriteRedU16", "WriteRedU8"}},
        {"WriteRedU16",
         [](RecordingBuffer& b) { return b.Base::WriteRedU16(0, 0, Array<uint16_t, 16>().values); },
         {"WriteRedF64", "WriteRedF32", "WriteRedU8"}},
        {"WriteRedU8",
         [](RecordingBuffer& b) { return b.Base::WriteRedU8(0, 0, Array<uint8_t, 16>().values); },
         {"WriteRedU16", "WriteRedF64", "WriteRedF32"}},
        {"ReadPixelsF32",
         [](RecordingBuffer& b) { return b.Base::ReadPixelsF32(0, 0, Array<float, 64>().values); },
         {"ReadPixelsF64", "ReadPixelsU16", "ReadPixelsU8"}},
        {"ReadPixelsU8",
         [](RecordingBuffer& b) { return b.Base::ReadPixelsU8(0, 0, Array<uint8_t, 64>().values); },
         {"ReadPixelsF64", "ReadPixelsF32", "ReadPixelsU16"}},
        {"WritePixelsU8",
         [](RecordingBuffer& b) { return b.Base::WritePixelsU8(0, 0, Array<uint8_t, 64>().values); },
         {"WritePixelsU16", "WritePixelsF64", "WritePixelsF32"}},
        {"WritePixelsU16",
         [](RecordingBuffer& b) { return b.Base::WritePixelsU16(0, 0, Array<uint16_t, 64>().values); },
         {"WritePixelsF64", "WritePixelsF32", "WritePixelsU8"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.requested);
        RecordingBuffer none;
        // With nothing served, all three attempts must appear, and the requested operation must
        // not be among them.
        EXPECT_FALSE(c.fallback(none));
        EXPECT_EQ(none.calls, c.tried);
        EXPECT_FALSE(none.busy);

        // The first attempt that succeeds ends the search.
        RecordingBuffer second;
        // Serving the second choice covers a failure followed by a success. For ReadRedU8 that is
        // ReadRedF32, so the record must hold ReadRedF64 and ReadRedF32 but not ReadRedU16.
        second.serves = c.tried[1];
        EXPECT_TRUE(c.fallback(second));
        EXPECT_EQ(second.calls, std::vector<std::string>(c.tried.begin(), c.tried.begin() + 2));
        EXPECT_FALSE(second.busy);
    }
}

TEST(Fallback, ABufferWithoutNativeTypeServesNothingAndNeverStaysBusy)
{
    uint8_t memory[4 * 4 * 16] = {};
    // The memory is real and large enough, 4 rows of 64 bytes in 256, so the refusals below cannot
    // be put down to a missing image.
    PixelBuffer buffer(4, 4, 64, memory);
    EXPECT_EQ(buffer.GetStorageKind(), 0);
    for (const buffertest::AreaRequest& request : buffertest::AllAreaRequests()) {
        EXPECT_FALSE(request.call(buffer, 0, 0)) << request.name;
        // Checked after each request, because a flag left set would make later fallbacks fail for
        // the wrong reason.
        EXPECT_FALSE(buffer.busy) << request.name;
    }
    uint32_t words[4] = {};
    EXPECT_FALSE(buffer.ReadPackedBlock(0, 0, words, 4));
    EXPECT_FALSE(buffer.WritePackedBlock(0, 0, words, 4));
}

namespace {

// Its only native operation asks for another fallback of the same object.
class ReentrantBuffer : public PixelBuffer {
public:
    ReentrantBuffer() : PixelBuffer(4, 4, 0, nullptr) {}

    // Reached through the base ReadRedU8. It notes the flag before starting the inner request, so
    // sawBusy shows the state set by the outer fallback.
    bool ReadRedF32(uint32_t x, uint32_t y, float* values) override
    {
        uint8_t inner[16];
        sawBusy = busy;
        innerServed = ReadGreenU8(x, y, inner);
        // Filled even though the inner request failed, so the outer fallback has known values to
        // convert.
        for (int i = 0; i < 16; ++i) values[i] = 0.5f;
        return true;
    }

    // Both start at the opposite of what the test expects, so the checks fail if the override is
    // never reached.
    bool sawBusy = false;
    bool innerServed = true;
};

}  // namespace

TEST(Fallback, AFallbackReachedFromInsideAnotherFailsAtOnce)
{
    ReentrantBuffer buffer;
    uint8_t values[16];
    ASSERT_TRUE(buffer.ReadRedU8(0, 0, values));
    EXPECT_TRUE(buffer.sawBusy);
    EXPECT_FALSE(buffer.innerServed);
    EXPECT_FALSE(buffer.busy);
    // 0.5 scaled to a byte is 127.5, which rounds up to 128; this shows that the outer request
    // still delivered its data after the inner one was refused.
    EXPECT_EQ(values[0], 128);

    // A native operation called directly does not look at busy.
    float direct[16];
    buffer.busy = true;
    EXPECT_TRUE(buffer.ReadRedF32(0, 0, direct));
    // Set again so that the next check does not depend on what the direct call left in the flag.
    buffer.busy = true;
    EXPECT_FALSE(buffer.ReadRedU8(0, 0, values));
    // A refused request must leave the flag as it found it. Were it cleared here, an inner refusal
    // would lift the guard while the outer fallback was still running.
    EXPECT_TRUE(buffer.busy);
}

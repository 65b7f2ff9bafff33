// Inputs found by fuzzing mipbake's image path, kept as regression tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

// Lets the tool under AddressSanitizer see a failed allocation as a null
// result, as every other build does, instead of stopping the process.
class NullOnFailedAllocation {
public:
    NullOnFailedAllocation()
    {
        const char* current = std::getenv("ASAN_OPTIONS");
        if (current != nullptr) saved = current;
        hadValue = current != nullptr;
        const std::string options = saved.empty() ? "allocator_may_return_null=1"
                                                  : saved + ":allocator_may_return_null=1";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    ~NullOnFailedAllocation()
    {
        if (hadValue) {
            setenv("ASAN_OPTIONS", saved.c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
    }

private:
    std::string saved;
    bool hadValue = false;
};

// 24 bytes that FreeImage takes for a Targa file (the footer signature at
// the end) and for which its reader asks for an allocation of nearly 2^64
// bytes. FreeImage copes with the null result; the tool must then refuse
// the file as unreadable and write nothing.
TEST(ImageLoadFuzz, TargaWithImpossibleAllocation)
{
    const uint8_t input[] = {0xca, 0x4d, 0x06, 0xe1, 0x00, 0x00, 'T', 'R', 'U', 'E', 'V', 'I',
                             'S',  'I',  'O',  'N',  '-',  'X',  'F', 'I', 'L', 'E', '.', 0x00};
    NullOnFailedAllocation nullOnFailure;
    MipbakeTempDir dir;
    WriteFileBytes(dir.File("bad.tga"), std::string(reinterpret_cast<const char*>(input), sizeof input));
    const MipbakeRun run = RunMipbake({dir.File("bad.tga"), dir.File("out")});
    EXPECT_EQ(run.status, 1);
    // AddressSanitizer may first warn about the failed allocation.
    const std::string message = "mipbake: unable to load image " + dir.File("bad.tga");
    EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), message.size())), message) << run.err;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"bad.tga"});
}

}  // namespace

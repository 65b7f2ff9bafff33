// Writes the procedural test image (opaque, with detail at every scale) as a
// 24-bit PNG.
//
//   make_test_image <side> <out.png>
#include "support/BenchImage.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <side> <out.png>\n", argv[0]);
        return 2;
    }
    const long side = std::strtol(argv[1], nullptr, 10);
    if (side < 1 || side > 16384) {
        std::fprintf(stderr, "%s: side must be between 1 and 16384\n", argv[0]);
        return 2;
    }
    const bench::BenchImage image = bench::MakeProceduralImage(uint32_t(side), uint32_t(side));
    if (!bench::SaveImagePng(image, argv[2], false)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}

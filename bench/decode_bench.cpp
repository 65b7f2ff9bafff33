// What decoding in the confined helper costs: loading a 4096x4096 PNG as
// mipbake does, in this process (header check, full load, as the tool did
// before) and through texconv-decode (spawn, confinement, the same load, the
// reply through a pipe, its checks, the copy into a new bitmap).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "FreeImageHandle.h"
#include "ImageDecoder.h"
#include "support/BenchImage.h"

namespace {

constexpr uint32_t kSide = 4096;

const std::string& ImagePath()
{
    static const std::string path = [] {
        std::string name = "/tmp/decode_bench_" + std::to_string(getpid()) + ".png";
        bench::SaveImagePng(bench::MakeProceduralImage(kSide, kSide), name, false);
        return name;
    }();
    return path;
}

void InProcess(benchmark::State& state)
{
    const std::string& path = ImagePath();
    for (auto _ : state) {
        const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
        FreeImageHandle header(FreeImage_Load(format, path.c_str(), FIF_LOAD_NOPIXELS));
        FreeImageHandle image(FreeImage_Load(format, path.c_str(), 0));
        benchmark::DoNotOptimize(FreeImage_IsTransparent(image.get()));
    }
}

void ThroughHelper(benchmark::State& state)
{
    const std::string& path = ImagePath();
    // What mipbake asks: 24-bit RGB, powers of two, opaque.
    DecodeRequirements requirements;
    requirements.layout = PixelLayout::Rgb24;
    requirements.values = SampleValues::ReaderDefaults;
    requirements.powerOfTwoSides = true;
    requirements.opaque = true;
    for (auto _ : state) {
        const DecodedImage image = DecodeImage(path.c_str(), requirements);
        if (image.status != DecodeStatus::Ok) state.SkipWithError("the helper refused the image");
        benchmark::DoNotOptimize(image.bitmap.get());
    }
}

BENCHMARK(InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThroughHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(ImagePath().c_str());
    return 0;
}

// Writes an atlas of real textures as a 24-bit PNG: the given images, each
// made 24-bit and brought to 512x512, tiled in rows from the top left, over
// and over; every second round of the images is mirrored so that no two
// neighbouring repeats are the same. Images FreeImage cannot load are
// skipped (and named on standard error).
//
//   make_atlas <side> <out.png> <image>...
#include <FreeImage.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTile = 512;

FIBITMAP* LoadTile(const char* path)
{
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    if (format == FIF_UNKNOWN) return nullptr;
    FIBITMAP* loaded = FreeImage_Load(format, path, 0);
    if (loaded == nullptr) return nullptr;
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    if (rgb == nullptr) return nullptr;
    if (FreeImage_GetWidth(rgb) == kTile && FreeImage_GetHeight(rgb) == kTile) return rgb;
    FIBITMAP* scaled = FreeImage_Rescale(rgb, kTile, kTile, FILTER_CATMULLROM);
    FreeImage_Unload(rgb);
    return scaled;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <side> <out.png> <image>...\n", argv[0]);
        return 2;
    }
    const long side = std::strtol(argv[1], nullptr, 10);
    if (side < kTile || side > 16384 || side % kTile != 0) {
        std::fprintf(stderr, "%s: side must be a multiple of %d up to 16384\n", argv[0], kTile);
        return 2;
    }
    std::vector<FIBITMAP*> tiles;
    for (int i = 3; i < argc; ++i) {
        FIBITMAP* tile = LoadTile(argv[i]);
        if (tile == nullptr) {
            std::fprintf(stderr, "%s: skipping %s (not loadable)\n", argv[0], argv[i]);
            continue;
        }
        tiles.push_back(tile);
    }
    if (tiles.empty()) {
        std::fprintf(stderr, "%s: no image could be loaded\n", argv[0]);
        return 1;
    }
    FIBITMAP* atlas = FreeImage_Allocate(int(side), int(side), 24);
    const int perRow = int(side) / kTile;
    for (int k = 0; k < perRow * perRow; ++k) {
        FIBITMAP* tile = FreeImage_Clone(tiles[size_t(k) % tiles.size()]);
        if ((size_t(k) / tiles.size()) % 2 == 1) FreeImage_FlipHorizontal(tile);
        // FreeImage_Paste counts rows from the top.
        FreeImage_Paste(atlas, tile, (k % perRow) * kTile, (k / perRow) * kTile, 256);
        FreeImage_Unload(tile);
    }
    const bool saved = FreeImage_Save(FIF_PNG, atlas, argv[2], 0);
    FreeImage_Unload(atlas);
    for (FIBITMAP* tile : tiles) FreeImage_Unload(tile);
    if (!saved) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}

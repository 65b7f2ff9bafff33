#include "LevelSheet.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "BitmapFont.h"

namespace {

constexpr uint8_t kBackground[3] = {40, 40, 40};
constexpr uint8_t kTextColour[3] = {235, 235, 235};

void Fill(RgbaImage& image, const uint8_t (&colour)[3])
{
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        std::copy(colour, colour + 3, image.pixels.data() + i);
        image.pixels[i + 3] = 255;
    }
}

// Draws the panel of a level whose pixel (x, y) has the colour paint(x, y, out).
template <typename Paint>
void DrawPanel(RgbaImage& sheet, uint32_t left, const SheetLevelPlace& place, uint32_t width, uint32_t height,
               Paint paint)
{
    uint8_t colour[3];
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            paint(x, y, colour);
            for (uint32_t dy = 0; dy < place.scale; ++dy) {
                uint8_t* row = sheet.At(left + x * place.scale, place.y + y * place.scale + dy);
                for (uint32_t dx = 0; dx < place.scale; ++dx) {
                    std::copy(colour, colour + 3, row + dx * 4);
                    row[dx * 4 + 3] = 255;
                }
            }
        }
    }
}

int LargestChannelError(const uint8_t* a, const uint8_t* b, unsigned channels)
{
    int largest = 0;
    for (int c = 0; c < 4; ++c) {
        if (channels & (1u << c)) largest = std::max(largest, std::abs(int{a[c]} - int{b[c]}));
    }
    return largest;
}

}  // namespace

std::vector<std::string> SheetHeaders()
{
    return {"REFERENCE", "DECODED", "ERROR x" + std::to_string(kErrorAmplification)};
}

void HeatColour(int error, uint8_t (&colour)[3])
{
    const int heat = std::min(255 * 3, std::max(0, error * kErrorAmplification * 3));
    colour[0] = static_cast<uint8_t>(std::min(heat, 255));
    colour[1] = static_cast<uint8_t>(std::clamp(heat - 255, 0, 255));
    colour[2] = static_cast<uint8_t>(std::clamp(heat - 510, 0, 255));
}

RgbaImage RenderSheet(const std::vector<SheetLevel>& levels)
{
    std::vector<SheetLevelSides> sides;
    std::vector<std::string> captions;
    for (const SheetLevel& level : levels) {
        if (level.reference->width != level.decoded->width || level.reference->height != level.decoded->height) {
            throw std::invalid_argument("a sheet row needs a reference and a decoded level of the same sides");
        }
        sides.push_back({level.reference->width, level.reference->height});
        captions.push_back(level.caption);
    }
    const std::vector<std::string> headers = SheetHeaders();
    const SheetLayout layout = LayoutSheet(sides, headers, captions);
    if (uint64_t{layout.width} * layout.height > kMaximumSheetPixels) {
        throw std::runtime_error("the sheet would be " + std::to_string(layout.width) + "x" +
                                 std::to_string(layout.height) + " pixels, too large");
    }

    RgbaImage sheet(layout.width, layout.height);
    Fill(sheet, kBackground);
    for (int column = 0; column < 3; ++column) {
        DrawText(sheet, layout.columnX[column], layout.headerY, headers[column], kSheetTextScale, kTextColour);
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        const RgbaImage& reference = *levels[i].reference;
        const RgbaImage& decoded = *levels[i].decoded;
        const SheetLevelPlace& place = layout.levels[i];
        const auto picture = [](const RgbaImage& image) {
            return [&image](uint32_t x, uint32_t y, uint8_t (&colour)[3]) {
                std::copy(image.At(x, y), image.At(x, y) + 3, colour);
            };
        };
        DrawPanel(sheet, layout.columnX[0], place, reference.width, reference.height, picture(reference));
        DrawPanel(sheet, layout.columnX[1], place, decoded.width, decoded.height, picture(decoded));
        DrawPanel(sheet, layout.columnX[2], place, decoded.width, decoded.height,
                  [&](uint32_t x, uint32_t y, uint8_t (&colour)[3]) {
                      HeatColour(LargestChannelError(reference.At(x, y), decoded.At(x, y), levels[i].channels),
                                 colour);
                  });
        DrawText(sheet, kSheetMargin, place.captionY, levels[i].caption, kSheetTextScale, kTextColour);
    }
    return sheet;
}

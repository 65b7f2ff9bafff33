#include "texconv/bc6h/Bc6hDecoder.h"

#include <cstring>

#include "texconv/bptc/BptcBits.h"
#include "texconv/bc6h/Bc6hEndpoints.h"
#include "texconv/bc6h/Bc6hModes.h"
#include "texconv/bc6h/Bc6hValues.h"
#include "texconv/bptc/BptcPartitions.h"

namespace texconv {
namespace bc6h {

void DecodeBlock(const uint8_t* block, bool isSigned, uint16_t* halves)
{
    const Mode* mode = FindMode(block);
    if (mode == nullptr) {
        std::memset(halves, 0, 48 * sizeof(uint16_t));
        return;
    }
    int32_t stored[12] = {};
    ReadEndpointFields(*mode, block, stored);
    int32_t endpoints[12];
    ExpandEndpoints(*mode, isSigned, stored, endpoints);

    bptc::BlockBitReader reader(block);
    const bool twoRegions = mode->regions == 2;
    reader.Seek(twoRegions ? kTwoRegionHeaderBits - 5 : kOneRegionHeaderBits);
    const uint32_t partition = twoRegions ? reader.Read(5) : 0;
    const uint32_t indexBits = twoRegions ? 3 : 4;
    const uint8_t* weights = twoRegions ? bptc::kWeights3 : bptc::kWeights4;
    for (uint32_t pixel = 0; pixel < 16; ++pixel) {
        const uint32_t region = twoRegions ? bptc::kPartitions2[partition][pixel] : 0;
        const bool anchor = pixel == 0 || (twoRegions && pixel == bptc::kAnchor2[partition]);
        const int32_t weight = weights[reader.Read(anchor ? indexBits - 1 : indexBits)];
        const int32_t* a = &endpoints[6 * region];
        for (int channel = 0; channel < 3; ++channel) {
            const int32_t value = Interpolate(a[channel], a[3 + channel], weight);
            halves[3 * pixel + channel] = FinishUnquantise(value, isSigned);
        }
    }
}

}  // namespace bc6h
}  // namespace texconv

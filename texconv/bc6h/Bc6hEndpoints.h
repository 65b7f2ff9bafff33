// The endpoints of a BC6H block between their stored fields, their values
// at the mode's precision ("quantised") and the interpolation range.
// Arrays of 12 hold the fields in EndpointField order: w, x, y, z, each red,
// green, blue; region r's endpoints are entries 6r to 6r + 2 and 6r + 3 to 6r + 5.
#pragma once

#include <cstdint>

#include "texconv/bc6h/Bc6hModes.h"

namespace texconv {
namespace bc6h {

// The raw endpoint fields of a block of this mode (entries of endpoints the
// mode lacks stay as they are).
void ReadEndpointFields(const Mode& mode, const uint8_t* block, int32_t* stored);

// Writes the mode bits and the endpoint fields into a cleared block.
void WriteEndpointFields(const Mode& mode, const int32_t* stored, uint8_t* block);

// Stored fields to quantised endpoints: sign extension and, for transformed
// modes, the differences added to w.
void StoredToQuantised(const Mode& mode, bool isSigned, const int32_t* stored, int32_t* quantised);

// Stored fields to endpoints in the interpolation range.
void ExpandEndpoints(const Mode& mode, bool isSigned, const int32_t* stored, int32_t* endpoints);

// Quantised endpoints (within the mode's precision) to stored fields. A
// difference that the mode cannot store is clamped to the nearest one it
// can; false when that happened. `actual` receives the quantised endpoints
// that the stored fields decode to.
bool QuantisedToStored(const Mode& mode, bool isSigned, const int32_t* quantised, int32_t* stored,
                       int32_t* actual);

// Width of the stored field: w has the mode's precision, x, y and z their
// difference (or, untransformed, full) widths.
inline uint32_t FieldBits(const Mode& mode, uint32_t field)
{
    return field < 3 ? mode.endpointBits : mode.deltaBits[field % 3];
}

// Endpoint fields the mode stores: 6 for one region, 12 for two.
inline uint32_t FieldCount(const Mode& mode) { return 6u * mode.regions; }

}  // namespace bc6h
}  // namespace texconv

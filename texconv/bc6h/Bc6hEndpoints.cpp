#include "texconv/bc6h/Bc6hEndpoints.h"

#include "texconv/bptc/BptcBits.h"
#include "texconv/bc6h/Bc6hValues.h"

namespace texconv {
namespace bc6h {

void ReadEndpointFields(const Mode& mode, const uint8_t* block, int32_t* stored)
{
    for (uint32_t f = 0; f < FieldCount(mode); ++f) stored[f] = 0;
    bptc::BlockBitReader reader(block);
    reader.Seek(mode.modeBits);
    for (uint32_t r = 0; r < mode.runCount; ++r) {
        const LayoutRun& run = mode.runs[r];
        const int step = run.first <= run.last ? 1 : -1;
        for (int bit = run.first;; bit += step) {
            stored[run.field] |= static_cast<int32_t>(reader.Read(1) << bit);
            if (bit == run.last) break;
        }
    }
}

void WriteEndpointFields(const Mode& mode, const int32_t* stored, uint8_t* block)
{
    bptc::BlockBitWriter writer(block);
    writer.Write(mode.modeValue, mode.modeBits);
    for (uint32_t r = 0; r < mode.runCount; ++r) {
        const LayoutRun& run = mode.runs[r];
        const int step = run.first <= run.last ? 1 : -1;
        for (int bit = run.first;; bit += step) {
            writer.Write(static_cast<uint32_t>(stored[run.field]) >> bit, 1);
            if (bit == run.last) break;
        }
    }
}

void StoredToQuantised(const Mode& mode, bool isSigned, const int32_t* stored, int32_t* quantised)
{
    const uint32_t precision = mode.endpointBits;
    const int32_t mask = static_cast<int32_t>((1u << precision) - 1u);
    for (uint32_t f = 0; f < FieldCount(mode); ++f) {
        int32_t value = stored[f];
        if (f < 3) {
            if (isSigned) value = SignExtend(value, precision);
        } else {
            if (isSigned || mode.transformed) value = SignExtend(value, FieldBits(mode, f));
            if (mode.transformed) {
                value = (quantised[f % 3] + value) & mask;
                if (isSigned) value = SignExtend(value, precision);
            }
        }
        quantised[f] = value;
    }
}

void ExpandEndpoints(const Mode& mode, bool isSigned, const int32_t* stored, int32_t* endpoints)
{
    StoredToQuantised(mode, isSigned, stored, endpoints);
    for (uint32_t f = 0; f < FieldCount(mode); ++f) endpoints[f] = Unquantise(endpoints[f], mode.endpointBits, isSigned);
}

bool QuantisedToStored(const Mode& mode, bool isSigned, const int32_t* quantised, int32_t* stored, int32_t* actual)
{
    // Quantised endpoints the format can hold: the signed kind leaves out its
    // lowest value, whose magnitude no positive endpoint has.
    const int32_t highest = isSigned ? (1 << (mode.endpointBits - 1)) - 1 : (1 << mode.endpointBits) - 1;
    const int32_t lowest = isSigned ? -highest : 0;
    bool exact = true;
    for (uint32_t f = 0; f < FieldCount(mode); ++f) {
        const uint32_t bits = FieldBits(mode, f);
        const int32_t mask = static_cast<int32_t>((1u << bits) - 1u);
        int32_t value = quantised[f];
        if (f >= 3 && mode.transformed) {
            // The difference must fit its field, and the endpoint it gives
            // must stay within the precision (no wrapping around).
            const int32_t base = quantised[f % 3];
            int32_t wanted = value;
            if (wanted < lowest) wanted = lowest;
            if (wanted > highest) wanted = highest;
            value = wanted - base;
            const int32_t low = -(1 << (bits - 1));
            const int32_t high = (1 << (bits - 1)) - 1;
            if (value < low) value = low;
            if (value > high) value = high;
            if (value + base != quantised[f]) exact = false;
        }
        stored[f] = value & mask;
    }
    StoredToQuantised(mode, isSigned, stored, actual);
    return exact;
}

}  // namespace bc6h
}  // namespace texconv

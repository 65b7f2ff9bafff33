/*
 * Converts decode requirements to and from a single strict line of text. FormatDecodeRequest
 * writes the fields in a fixed order and ParseDecodeRequest walks the same order with a
 * RequestCursor, so a change to a word, a key or the order must be made in both. Parsing fills a
 * local value and hands it over only at the very end, so a refused text leaves the caller's
 * requirements untouched.
 */
#include "DecodeRequirements.h"

#include <cstring>

namespace {

const char* LayoutWord(PixelLayout layout) { return layout == PixelLayout::Rgb24 ? "rgb24" : "native"; }
const char* ValuesWord(SampleValues values) { return values == SampleValues::Stored ? "stored" : "reader"; }

// Reads the request from left to right; every step must match exactly.
class RequestCursor {
public:
    // Keeps only the pointer: the text must be null-terminated and outlive the cursor.
    explicit RequestCursor(const char* text) : at(text) {}

    // A mismatch leaves the position alone, which lets ParseDecodeRequest try "rgb24" and then
    // "native" at the same place.
    bool Literal(const char* expected)
    {
        const size_t length = std::strlen(expected);
        if (std::strncmp(at, expected, length) != 0) return false;
        at += length;
        return true;
    }

    // A decimal number without sign, spaces or leading zeros, within 64 bits.
    bool Number(uint64_t& value)
    {
        // "0" is accepted but "007" is not, so each number has one spelling.
        if (*at < '0' || *at > '9' || (at[0] == '0' && at[1] >= '0' && at[1] <= '9')) return false;
        value = 0;
        for (; *at >= '0' && *at <= '9'; ++at) {
            const uint64_t digit = static_cast<uint64_t>(*at - '0');
            // Tested before multiplying, as the result could wrap. After 1844674407370955161 a
            // digit 5 still fits and gives UINT64_MAX, while a 6 is refused.
            if (value > (UINT64_MAX - digit) / 10) return false;
            value = value * 10 + digit;
        }
        return true;
    }

    // Takes one character: of "10" it reads the 1, and the leftover 0 fails the next step.
    bool Flag(bool& value)
    {
        if (*at != '0' && *at != '1') return false;
        value = *at++ == '1';
        return true;
    }

    bool AtEnd() const { return *at == '\0'; }

private:
    const char* at;
};

}  // namespace

// A new field must be compared here too, or requests that differ only in it count as equal.
bool operator==(const DecodeRequirements& a, const DecodeRequirements& b)
{
    return a.layout == b.layout && a.values == b.values && a.maxSide == b.maxSide && a.maxPixels == b.maxPixels &&
           a.powerOfTwoSides == b.powerOfTwoSides && a.opaque == b.opaque;
}

bool AreValidRequirements(const DecodeRequirements& requirements)
{
    return (requirements.layout == PixelLayout::Rgb24 || requirements.layout == PixelLayout::Native) &&
           (requirements.values == SampleValues::Stored || requirements.values == SampleValues::ReaderDefaults) &&
           requirements.maxSide >= 1 && requirements.maxSide <= kMaxImageSide && requirements.maxPixels >= 1;
}

std::string FormatDecodeRequest(const DecodeRequirements& requirements)
{
    return "v" + std::to_string(kDecodeRequestVersion) + " layout=" + LayoutWord(requirements.layout) +
           " values=" + ValuesWord(requirements.values) + " max-side=" + std::to_string(requirements.maxSide) +
           " max-pixels=" + std::to_string(requirements.maxPixels) +
           " power-of-two=" + (requirements.powerOfTwoSides ? "1" : "0") + " opaque=" + (requirements.opaque ? "1" : "0");
}

bool ParseDecodeRequest(const char* text, DecodeRequirements& requirements)
{
    RequestCursor cursor(text);
    DecodeRequirements parsed;
    uint64_t version = 0, maxSide = 0;
    if (!cursor.Literal("v") || !cursor.Number(version) || version != kDecodeRequestVersion) return false;
    if (!cursor.Literal(" layout=")) return false;
    if (cursor.Literal("rgb24")) {
        parsed.layout = PixelLayout::Rgb24;
    } else if (cursor.Literal("native")) {
        parsed.layout = PixelLayout::Native;
    } else {
        return false;
    }
    if (!cursor.Literal(" values=")) return false;
    if (cursor.Literal("stored")) {
        parsed.values = SampleValues::Stored;
    } else if (cursor.Literal("reader")) {
        parsed.values = SampleValues::ReaderDefaults;
    } else {
        return false;
    }
    // The limit is checked while the number still has 64 bits; narrowed first, 4294967297 would
    // turn into 1.
    if (!cursor.Literal(" max-side=") || !cursor.Number(maxSide) || maxSide > kMaxImageSide) return false;
    parsed.maxSide = static_cast<uint32_t>(maxSide);
    if (!cursor.Literal(" max-pixels=") || !cursor.Number(parsed.maxPixels)) return false;
    if (!cursor.Literal(" power-of-two=") || !cursor.Flag(parsed.powerOfTwoSides)) return false;
    if (!cursor.Literal(" opaque=") || !cursor.Flag(parsed.opaque) || !cursor.AtEnd()) return false;
    // Catches what the grammar lets through, such as max-side=0 or max-pixels=0.
    if (!AreValidRequirements(parsed)) return false;
    requirements = parsed;
    return true;
}

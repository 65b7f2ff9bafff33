// Which channels of a texture a format keeps, for the quality figures of
// convert (-v) and info (--compare) and convert's warning of lost alpha.
#pragma once

#include <cstdint>

// Channel bits: bit c for channel c of red, green, blue, alpha.
constexpr unsigned kChannelR = 1, kChannelG = 2, kChannelB = 4, kChannelA = 8;
constexpr unsigned kAllChannels = 15;

// The channels of the source a format keeps: BC1 and the swizzled BC3
// formats red, green and blue; the two-channel formats and BC3-xGxR red and
// green; BC4 red; the others all four.
unsigned KeptChannels(int32_t format);

// The channels of the decoded levels that carry what the format stores: the
// kept ones, plus blue for the two-channel formats, which rebuild it as the
// normal's z from red and green.
unsigned StoredChannels(int32_t format);

// Whether a format keeps the source's alpha; bc1 only with one-bit alpha
// (ConvertOptions::AlphaThreshold above 0).
bool KeepsAlpha(int32_t format, bool oneBitAlpha);

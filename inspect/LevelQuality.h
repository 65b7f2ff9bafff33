// How far a decoded level is from its reference: PSNR per channel and of
// red, green and blue together, and the largest single error.
#pragma once

#include <cstdint>

#include "FormatChannels.h"
#include "RgbaImage.h"

struct LevelQuality {
    unsigned channels = kAllChannels;  // those compared
    // 10 log10(255^2 / MSE) over the channel's values of every pixel;
    // infinity when the channel is exact, NaN when it is not compared.
    double psnrR = 0, psnrG = 0, psnrB = 0, psnrA = 0;
    double psnrRgb = 0;  // the MSE over the compared ones of red, green and blue together
    // The largest absolute difference of one compared channel value (0 when
    // exact), at its first occurrence in reading order (rows from the top).
    int maxError = 0;
    char maxErrorChannel = 'R';  // 'R', 'G', 'B' or 'A'
    uint32_t maxErrorX = 0, maxErrorY = 0;
};

// Both pictures must have the same sides (std::invalid_argument otherwise).
LevelQuality MeasureLevelQuality(const RgbaImage& reference, const RgbaImage& decoded,
                                 unsigned channels = kAllChannels);

// PSNR of 8-bit values from the sum of squared errors over `count` values.
double PsnrFromSquaredErrors(uint64_t squaredErrors, uint64_t count);

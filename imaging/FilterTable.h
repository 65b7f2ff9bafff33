// The resampling filters that -r accepts, by name, with FreeImage's filter numbers.
#pragma once

#include <cstddef>

struct FilterEntry {
    const char* name;
    int filter;  // FREE_IMAGE_FILTER value
};

// In lookup order. "lancsoz3" is the accepted spelling.
extern const FilterEntry kFilterTable[];
extern const size_t kFilterCount;

// Filter used when no -r option is given (B-spline).
constexpr int kDefaultFilter = 3;

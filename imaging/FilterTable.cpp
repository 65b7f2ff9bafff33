/*
 * Maps filter names to FreeImage numbers; the count follows the array's size.
 */
#include "FilterTable.h"

const FilterEntry kFilterTable[] = {
    {"box", 0},
    {"bilinear", 2},
    {"bspline", 3},
    {"bicubic", 1},
    {"catmullrom", 4},
    {"lancsoz3", 5},
};

const size_t kFilterCount = sizeof(kFilterTable) / sizeof(kFilterTable[0]);

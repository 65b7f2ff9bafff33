// What the helper does with its image for a request.
#pragma once

#include <cstdint>

#include "DecodeProtocol.h"
#include "FreeImageHandle.h"
#include "InputImage.h"

struct DecodeOutcome {
    DecodeStatus status = DecodeStatus::Unreadable;
    uint32_t width = 0;
    uint32_t height = 0;
    bool hadAlpha = false;
    FreeImageHandle pixels;  // with status Ok only
};

// Called with the pixel count a header declares, before the pixels are decoded.
using DeclaredSizeProc = void (*)(uint64_t pixels);

// The size checks on the header where the reader can read it alone, the full
// load (values as the requirements ask), the transparency answer on the image
// as loaded, the conversion to the requested layout and the remaining checks,
// in the order of DecodeRequirements.h.
DecodeOutcome DecodeWithRequirements(InputImage& input, const DecodeRequirements& requirements,
                                     DeclaredSizeProc declared);

// One astcenc context: the encoder's or decoder's set-up for a footprint,
// profile and quality, freed with the object.
#pragma once

#include <astcenc.h>

#include <cstdint>

namespace texconv {

class AstcContext {
public:
    // A context for the format's footprint and kind. quality is an astcenc
    // preset (0 to 100); threads is how many threads will call it at once.
    // decompressOnly makes a cheaper context that can only decode; without
    // it the context can only encode.
    AstcContext(int32_t format, float quality, unsigned threads, bool decompressOnly);
    ~AstcContext();

    AstcContext(const AstcContext&) = delete;
    AstcContext& operator=(const AstcContext&) = delete;

    // Null when the context could not be made.
    astcenc_context* Get() const { return context; }

private:
    astcenc_context* context = nullptr;
};

}  // namespace texconv

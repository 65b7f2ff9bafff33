// Abstract root of the block codecs and the factory that builds them.
#pragma once

#include <cstdint>

#include "texconv/texconv.h"
#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

// CodecKind: 1 stands for the uncompressed formats (no codec), 2 to 15
// (15: BC7) and 17, 18 (BC6H unsigned and signed) name the block codecs: a
// block format's value minus one.
using CodecKind = int32_t;

// What Compress and Decompress return.
enum CodecResult : int32_t {
    CodecDone = 0,
    CodecSizeMismatch = 1,
    CodecCancelled = 2,
};

class Codec {
public:
    explicit Codec(CodecKind kind) : kind(kind) {}
    virtual ~Codec() = default;

    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    virtual bool SetFloatParameter(const char* name, float value);
    virtual bool SetBoolParameter(const char* name, int32_t value);
    virtual bool GetFloatParameter(const char* name, float* value);
    virtual bool GetBoolParameter(const char* name, int32_t* value);
    virtual CodecKind GetKind();
    virtual PixelBuffer* CreateBlockBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data) = 0;
    virtual int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                             uintptr_t user1, uintptr_t user2) = 0;
    virtual int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) = 0;

    CodecKind kind;
};

// Builds the codec of a kind named above; null for any other kind or when
// memory cannot be obtained. The caller owns the result.
Codec* CreateCodec(CodecKind kind);

}  // namespace texconv

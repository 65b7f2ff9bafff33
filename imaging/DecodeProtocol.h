// The exchange between the image decoder helper (texconv-decode) and the
// programs that start it.
//
// Request: the helper runs as `texconv-decode <request> <name>`, its standard
// input open on the image file, its standard output the reply channel and its
// standard error a pipe whose text (what the readers' libraries print) the
// caller passes on after a good decode; <request> is the caller's
// requirements in the text form of DecodeRequirements.h (or one of the test
// modes below); <name> is used only for the format guess from the file name's
// extension.
//
// Reply, written once the decoding is over, in the machine's own byte order:
//   DecodeReplyHeader
//   messageCount records: int32 FreeImage format, uint32 length, the text
//   pixelBytes bytes of pixels: the rows of the image, bottom row first as
//   FreeImage stores them, each width * bitsPerPixel / 8 bytes without padding
// and nothing after. Whoever reads it must take every field as hostile.
#pragma once

#include <cstdint>

#include "DecodeRequirements.h"

constexpr uint32_t kDecodeReplyMagic = 0x52445854;  // "TXDR"
constexpr uint32_t kDecodeReplyVersion = 1;

// Bounds of FreeImage's messages in one reply. FreeImage formats each of its
// messages into a buffer of 512 bytes; the helper drops messages beyond these.
constexpr uint32_t kMaxDecodeMessages = 256;
constexpr uint32_t kMaxDecodeMessageLength = 4096;

// Test modes, in place of a request: the helper confines itself (as for a
// 24-bit RGB decode), then tries what its filter forbids: opening a file must
// fail, a socket or exec must kill it.
#define DECODE_MODE_PROBE_OPEN "probe-open"
#define DECODE_MODE_PROBE_SOCKET "probe-socket"
#define DECODE_MODE_PROBE_EXEC "probe-exec"
// Another: writes its soft limits as one text line "<address space> <CPU
// seconds> <file size> <descriptors> <core size>" to standard output.
#define DECODE_MODE_PROBE_LIMITS "probe-limits"

// The one environment variable the helper reads (its callers pass it on
// from their own environment): whole seconds of CPU time below the helper's
// own limit, so that tests of files that never finish decoding end sooner.
// The helper ignores any value that is not lower than its limit.
#define DECODE_CPU_SECONDS_VARIABLE "TEXCONV_DECODE_CPU_SECONDS"

enum class DecodeStatus : uint32_t {
    Ok = 0,
    Unreadable = 1,           // not an image FreeImage can read, or the helper failed
    SidesTooLarge = 2,        // a side above maxSide (width, height as stated)
    DataTooLarge = 3,         // more pixels than maxPixels
    NotRgb = 4,               // layout Rgb24: the conversion to 24-bit RGB failed
    WidthNotPowerOfTwo = 5,   // powerOfTwoSides asked
    HeightNotPowerOfTwo = 6,  // powerOfTwoSides asked
    Transparent = 7,          // opaque asked: the image as loaded has transparency
    UnsupportedType = 8,      // layout Native: a pixel type without a native form (complex, double, ...)
};
constexpr uint32_t kLastDecodeStatus = 8;

struct DecodeReplyHeader {
    uint32_t magic;
    uint32_t version;
    uint32_t status;        // DecodeStatus
    uint32_t width;         // of the image as loaded; meaningful with Ok and the size statuses
    uint32_t height;
    uint32_t bitsPerPixel;  // of the pixels sent (0 without pixels)
    uint32_t imageType;     // FREE_IMAGE_TYPE of the pixels sent
    uint32_t hadAlpha;      // 1 when the image as loaded carried alpha or transparency
    uint32_t messageCount;
    uint32_t reserved;
    uint64_t pixelBytes;    // 0 unless status is Ok
};
static_assert(sizeof(DecodeReplyHeader) == 48, "the reply header has a fixed layout");

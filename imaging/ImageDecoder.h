// Decoding of untrusted image files in the confined helper process
// (texconv-decode), for mipbake and for the texconv command.
//
// Every call starts a fresh helper for one image, gives it the opened file,
// reads its reply under a wall-clock deadline and checks every field of it.
// A helper that crashes, is killed by one of its limits, outlives the
// deadline (it is then killed) or sends anything malformed gives status
// Unreadable, exactly like a file FreeImage cannot read. Safe to call from
// several threads at once: the calls share nothing, the helper is waited for
// by its own process id (other children are left alone), and the caller must
// not set SIGCHLD to SIG_IGN (that makes the helper's status unknowable and
// every decode fail).
//
// The helper is looked for next to the running program, then in
// ../libexec/texconv/ relative to the program's folder (the installed layout).
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DecodeProtocol.h"
#include "FreeImageHandle.h"

// A message FreeImage gave while decoding, to be replayed in order through the
// caller's FreeImage message callback.
struct DecoderMessage {
    FREE_IMAGE_FORMAT format;
    std::string text;
};

struct DecodedImage {
    DecodeStatus status = DecodeStatus::Unreadable;
    // The sides as loaded (or as the header states them, for SidesTooLarge);
    // set with Ok and with the size and power-of-two statuses.
    uint32_t width = 0;
    uint32_t height = 0;
    // Native mode: the image as loaded had alpha (or transparent palette entries).
    bool hadAlpha = false;
    // Status Ok only: the pixels (see the modes below).
    FreeImageHandle bitmap;
    std::vector<DecoderMessage> messages;
    // What the readers' libraries printed on standard error (libtiff does),
    // to be written to the caller's standard error along with the messages.
    std::string diagnostics;
    // Set when the helper could not be started at all (a broken installation);
    // status is then Unreadable.
    std::string decoderFailure;
};

struct DecodeOptions {
    // Wall-clock time the helper is given for the whole decode, reply included.
    int deadlineMilliseconds = 20000;
};

enum class DecodeMode {
    // What mipbake needs: 24-bit RGB (FIT_BITMAP, 24 bpp), sides powers of two
    // up to kMaxImageSide, no transparency (judged on the image as loaded:
    // 16-bit and float alpha that is full everywhere is no transparency);
    // 16-bit grey and float images are converted too (floats clamped to 0..1);
    // statuses SidesTooLarge, DataTooLarge, NotRgb, WidthNotPowerOfTwo,
    // HeightNotPowerOfTwo and Transparent otherwise, checked in that order.
    Mipbake,
    // The image in its own depth with alpha kept, any sides up to kMaxImageSide:
    // 8-bit and smaller images (palettised, grey, 24, 32 bits) as 32-bit BGRA
    // (FIT_BITMAP, 32 bpp), 16-bit ones (UINT16 grey, RGB16, RGBA16) as
    // FIT_RGBA16, float ones (FLOAT grey, RGBF, RGBAF) as FIT_RGBAF with
    // every value as stored (nothing clamped to 0..1).
    // Status SidesTooLarge or UnsupportedType (complex, double, 32-bit
    // integer pixels) otherwise.
    Native,
};

DecodedImage DecodeImage(const char* path, DecodeMode mode, const DecodeOptions& options = {});

// The same on a file the caller has opened for reading (its offset does not
// matter); name serves only to guess the format from its extension.
DecodedImage DecodeImageFile(int fd, const char* name, DecodeMode mode, const DecodeOptions& options = {});

// Decoding of untrusted image files in the confined helper process
// (texconv-decode), with the requirements the caller states
// (DecodeRequirements.h): pixel layout, which values, largest side and pixel
// count, power-of-two sides, opacity.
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
    // set with Ok and with the statuses of the requirements.
    uint32_t width = 0;
    uint32_t height = 0;
    // The image as loaded had alpha (or transparent palette entries), opaque
    // everywhere or not.
    bool hadAlpha = false;
    // Status Ok only: the pixels, in the layout asked for.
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

// A status for each requirement the image fails (see DecodeStatus), or
// Unreadable. Requirements that are not valid (AreValidRequirements) give
// Unreadable with a decoderFailure.
DecodedImage DecodeImage(const char* path, const DecodeRequirements& requirements,
                         const DecodeOptions& options = {});

// The same on a file the caller has opened for reading (its offset does not
// matter); name serves only to guess the format from its extension.
DecodedImage DecodeImageFile(int fd, const char* name, const DecodeRequirements& requirements,
                             const DecodeOptions& options = {});

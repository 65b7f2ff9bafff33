// What the image decoder said about a file (FreeImage's messages and what
// the readers' libraries printed), as lines fit for a terminal: shown by
// `texconv convert` one indented line each under the file's name, unless -q.
#pragma once

#include <string>
#include <vector>

#include "ImageDecoder.h"

// The decoder's messages, then its diagnostics, one entry per line of text;
// control characters and bytes outside ASCII escaped as \xNN (the text may
// quote the file), repeated lines and libtiff's "unknown tag" noise dropped
// (FreeImage 3.18 asks libtiff about EXIF tags it does not know), at most
// kMaxShownWarnings lines and a last one that counts the rest.
std::vector<std::string> DecoderWarnings(const DecodedImage& image);

constexpr size_t kMaxShownWarnings = 20;

// "<line>" followed by "\n  <detail>" for each detail.
std::string WithIndentedDetails(const std::string& line, const std::vector<std::string>& details);

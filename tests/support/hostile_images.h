// Encoded test images for the tool's robustness tests, and editors that
// rewrite the sides stated in their headers.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string>
#include <vector>

using ImageBytes = std::vector<uint8_t>;

// The image encoded in format with FreeImage's save flags; throws
// std::runtime_error on failure.
ImageBytes SaveToMemory(FIBITMAP* image, FREE_IMAGE_FORMAT format, int flags = 0);

// A width x height image of DetailedPattern encoded in format with
// FreeImage; bpp 8 makes it greyscale. Throws std::runtime_error on failure.
ImageBytes EncodeImage(FREE_IMAGE_FORMAT format, uint32_t width, uint32_t height, int bpp = 24);

// Rewrite the width and height a header states, leaving the pixel data as
// it is. Each throws std::runtime_error when the header is not where expected.
void SetPngSides(ImageBytes& png, uint32_t width, uint32_t height);    // IHDR, with its CRC
void SetBmpSides(ImageBytes& bmp, uint32_t width, uint32_t height);    // BITMAPINFOHEADER
void SetTargaSides(ImageBytes& tga, uint32_t width, uint32_t height);  // 16-bit fields
void SetJpegSides(ImageBytes& jpeg, uint32_t width, uint32_t height);  // first SOF marker, 16-bit fields

std::string AsString(const ImageBytes& bytes);

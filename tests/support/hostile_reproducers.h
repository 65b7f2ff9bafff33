// Damaged files of the kinds that crash, hang or exhaust FreeImage 3.18 when
// it reads them in-process, made from a 64x64 copy of samples/sample.png.
// Each function throws std::runtime_error when FreeImage cannot make its base.
#pragma once

#include <string>
#include <vector>

#include "hostile_images.h"

struct HostileFile {
    std::string name;  // with the extension the format is known by
    ImageBytes bytes;
};

HostileFile JpegWithExifIfd0AtOffsetZero();     // Exif block whose first IFD is at offset 0
HostileFile PbmWithWidth4294967295();           // P4 header, the sample's bits after it
HostileFile SunRasterWithHeightFFFFFFFF();      // 24-bit RGB raster, the sample's pixels after it
HostileFile SunRasterWithWidthFFFFFFFF();
HostileFile XbmCutAfter200Bytes();              // the sample thresholded to bits, cut short
HostileFile ExrCutAfter80Bytes();               // the sample as float RGB OpenEXR, cut short
HostileFile ProgressiveJpegDeclaring32768();    // 32768x32768 in its frame header
HostileFile DdsDeclaring32768();                // 32-bit RGBA, 32768x32768 in its header
HostileFile SgiDeclaring65535();                // 3 channels, 65535x65535 in its header

// All of the above.
std::vector<HostileFile> AllHostileReproducers();

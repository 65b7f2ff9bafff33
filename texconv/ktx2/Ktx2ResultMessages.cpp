// The messages of the KTX2 module's results.
#include "texconv/ktx2.h"

extern "C" const char* GetKtx2ResultMessage(int32_t result)
{
    switch (result) {
    case Ktx2Ok: return "ok";
    case Ktx2BadArgument: return "bad argument";
    case Ktx2BadFormat: return "format cannot be stored in a KTX2 file";
    case Ktx2BadSize: return "sides, faces or level count that no KTX2 texture can have";
    case Ktx2TooLarge: return "an image is too large";
    case Ktx2Truncated: return "file ends inside its header or level index";
    case Ktx2NotKtx2: return "not a KTX2 file";
    case Ktx2DamagedHeader: return "damaged header";
    case Ktx2UnsupportedFormat: return "unsupported vkFormat";
    case Ktx2UnsupportedSupercompression: return "unsupported supercompression scheme";
    case Ktx2DamagedDescriptor: return "damaged data format descriptor (malformed, or disagreeing with the vkFormat)";
    case Ktx2DamagedKeyValues: return "damaged key/value data";
    case Ktx2DamagedLevel: return "damaged level";
    case Ktx2CompressionFailed: return "Zstandard compression failed";
    case Ktx2Ktx1: return "a KTX 1 file (texconv reads KTX 2.0 files)";
    case Ktx2BasisUniversal: return "a Basis Universal file (ETC1S or UASTC), which texconv does not transcode";
    case Ktx2OverlappingParts: return "parts of the file overlap";
    case Ktx2UnusedBytes: return "unused bytes between the parts of the file";
    case Ktx2TrailingBytes: return "bytes after the last level";
    case Ktx2FormatKeyMismatch: return "the key texconv.format names a format the vkFormat does not hold";
    case Ktx2OutOfMemory: return "out of memory";
    default: return "unknown result";
    }
}

// The message texts of DdsResult.
#include "texconv/dds.h"

// Takes a plain int32_t, so values outside the enum are allowed and get the default text; the
// result is never null. The texts are string literals: they stay valid for the whole run and
// callers must not free them.
extern "C" const char* GetDdsResultMessage(int32_t result)
{
    switch (result) {
    case DdsOk: return "ok";
    case DdsBadArgument: return "bad argument (null pointer, wrong structure size or buffer too small)";
    case DdsBadFormat: return "the format cannot be written to DDS in this form";
    case DdsBadSize: return "bad texture size or level count";
    case DdsTooLarge: return "a level is too large (its data does not fit in 32 bits)";
    case DdsTruncated: return "file is truncated";
    case DdsNotDds: return "not a DDS file";
    case DdsDamagedHeader: return "damaged DDS header";
    case DdsUnsupportedFormat: return "unsupported DDS pixel format";
    case DdsUnsupportedKind: return "unsupported DDS texture kind";
    default: return "unknown DDS result";
    }
}

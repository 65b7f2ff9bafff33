/* Compiled as C: the public headers must stay C-compatible. */
#include "texconv/astcfile.h"
#include "texconv/dds.h"
#include "texconv/formatnames.h"
#include "texconv/texconv.h"

/* Calling the function from C has the compiler check its declaration and argument types under C
   rules. */
uint32_t texconv_c_probe(const TextureDesc* desc) { return GetTextureDataSize(desc); }

/* The lookup ignores case, so "BC1" comes back as the table's "bc1". */
const char* texconv_c_format_probe(void) { return GetTextureFormatName(FindTextureFormat("BC1")); }

DdsResult texconv_c_dds_probe(const uint8_t* data, uint64_t size, DdsInfo* info)
{
    return ReadDdsInfo(data, size, info);
}

AstcFileResult texconv_c_astc_probe(const uint8_t* data, uint64_t size, AstcFileInfo* info)
{
    return ReadAstcFileInfo(data, size, info);
}

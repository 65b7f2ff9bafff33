/* Compiled as C: the public header must stay C-compatible. */
#include "texconv/texconv.h"

uint32_t texconv_c_probe(const TextureDesc* desc) { return GetTextureDataSize(desc); }

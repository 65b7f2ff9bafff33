// Which file names a folder walk of texconv convert takes as images.
#pragma once

#include <string>

// True for a name ending in the extension of a format FreeImage reads (but
// Photoshop's, whose files are never read), or in .dds or .ktx2, which the
// library reads; ASCII case ignored. mipbake's .mbu and .mbc are left out:
// the two files of one chain would both give <name>.dds.
bool HasImageExtension(const std::string& name);

// Where the decoder helper program is.
#pragma once

#include <string>

// texconv-decode next to the running program (/proc/self/exe), else in
// ../libexec/texconv/ relative to the program's folder, else (for code loaded
// as a shared object, as the Python package's module is) next to that shared
// object; empty when none is an executable file. Nothing from outside the program (environment,
// arguments) changes which program is chosen.
std::string FindDecoderHelper();

// Where the decoder helper program is.
#pragma once

#include <string>

// texconv-decode next to the running program (/proc/self/exe), else in
// ../libexec/texconv/ relative to the program's folder; empty when neither is
// an executable file. Nothing from outside the program (environment,
// arguments) changes which program is chosen.
std::string FindDecoderHelper();

// texconv: converts images into block-compressed DDS and KTX2 textures (and
// textures back into images), in subcommands.
#include <cstdio>
#include <new>

#include "CommandSet.h"
#include "SignalCleanup.h"
#include "convert/ConvertCommand.h"
#include "info/InfoCommand.h"

#ifndef TEXCONV_VERSION
#define TEXCONV_VERSION "0"
#endif

int main(int argc, char** argv)
{
    // Signals that end a run remove its named temporary files first.
    InstallSignalCleanup();
    try {
        CommandSet commands(TEXCONV_VERSION);
        RegisterConvertCommand(commands);
        RegisterInfoCommand(commands);
        return commands.Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("texconv: out of memory\n", stderr);
        return kExitSomeInputsFailed;
    }
}

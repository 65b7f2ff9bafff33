// mipbake: turns one image into a mipmap chain, written uncompressed
// (<outfile>.mbu) and compressed to BC1 (<outfile>.mbc).
#include <FreeImage.h>

#include <cstdio>
#include <new>
#include <string>

#include "BaseImage.h"
#include "CommandLine.h"
#include "ConsoleCallbacks.h"
#include "Fatal.h"
#include "MipmapChain.h"
#include "SignalCleanup.h"

namespace {

int Run(int argc, char** argv)
{
    std::printf("Built using Freeimage version: %s\n", FreeImage_GetVersion());
    FreeImage_SetOutputMessage(PrintFreeImageMessage);

    const CommandLine line = ParseCommandLine(argc, argv);
    if (!line.run) return line.exitStatus;

    const BaseImage image = LoadBaseImage(line.programName, line.inputPath);
    std::printf("%s: Loaded %s: %ux%u %ubpp\n", line.programName, line.inputPath, image.width, image.height,
                image.bitsPerPixel);
    BakeMipmaps(line.programName, image, line.filter, line.outputBase);
    return 0;
}

int ReportFatal(int status, const char* message)
{
    // Commentary first, so that the message follows it on a shared console.
    std::fflush(stdout);
    std::fputs(message, stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    InstallSignalCleanup();
    try {
        return Run(argc, argv);
    } catch (const FatalError& error) {
        return ReportFatal(error.status, error.what());
    } catch (const std::bad_alloc&) {
        std::string message = std::string(argv[0]) + ": out of memory";
        return ReportFatal(1, message.c_str());
    }
}

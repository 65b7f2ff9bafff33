/*
 * Turns the argument vector into a CommandLine: getopt takes the options, and the two arguments
 * left over become input and output. The run flag starts false and is set only at the very end, so
 * help, a bad option or a wrong operand count returns with just an exit status. Filter names are
 * looked up while the options are read, so a repeated -r prints its line each time and the last
 * one counts.
 */
#include "CommandLine.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Fatal.h"
#include "FilterTable.h"

namespace {

const char kUsage[] =
    "mipbake: [options] <infile> <outfile>\n"
    "Options:\n"
    "-r <rescale type>      Use <rescale type> when generating mipmaps,\n"
    "                       where <rescale type> is one of:\n"
    "                       box, bilinear, bspline, bicubic, catmullrom,\n"
    "                       or lancsoz3. Defaults to bspline.\n"
    "\n"
    "<outfile> should not have a file extention, both .mbu and .mbc files\n"
    "will be created.\n";

// Walks the whole table (no early stop); the last matching row wins.
int LookUpFilter(const char* programName, const char* name)
{
    int filter = -1;
    for (size_t i = 0; i < kFilterCount; ++i) {
        if (std::strcmp(kFilterTable[i].name, name) == 0) {
            std::printf("using %s for resampling the mipmaps\n", kFilterTable[i].name);
            filter = kFilterTable[i].filter;
        }
    }
    // Still -1 means that no row matched.
    if (filter < 0) Fatal(1, "%s: invalid filter type: %s", programName, name);
    return filter;
}

}  // namespace

void PrintUsage() { std::fputs(kUsage, stdout); }

CommandLine ParseCommandLine(int argc, char** argv)
{
    CommandLine line;
    line.programName = argv[0];
    line.filter = kDefaultFilter;

    // glibc words its diagnostics differently; ours are printed below.
    opterr = 0;
    for (;;) {
        // getopt sets optopt only when it reports an error, so a '?' with
        // optopt still 0 is the -? option itself.
        optopt = 0;
        const int option = getopt(argc, argv, "h?r:");
        if (option == -1) break;
        if (option == 'r') {
            line.filter = LookUpFilter(line.programName, optarg);
            continue;
        }
        // Help asked for with -h or -? exits with 0; a parser error raises this to 1.
        int status = 0;
        if (option == '?' && optopt != 0) {
            // r is a known option, so it lands in optopt only when its argument is missing.
            if (optopt == 'r') {
                std::fprintf(stderr, "%s: option requires an argument -- %c\n", line.programName, optopt);
            } else {
                std::fprintf(stderr, "%s: illegal option -- %c\n", line.programName, optopt);
            }
            status = 1;
        }
        PrintUsage();
        line.exitStatus = status;
        return line;
    }

    // For "mipbake -r box in out", argc is 5 and optind stops at 3, which leaves the two operands.
    if (argc - optind != 2) {
        PrintUsage();
        line.exitStatus = 1;
        return line;
    }
    line.inputPath = argv[optind];
    line.outputBase = argv[optind + 1];
    line.run = true;
    return line;
}

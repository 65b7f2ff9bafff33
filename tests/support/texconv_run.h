// Running the built texconv command from tests, and small images for it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dds_test_files.h"
#include "program_run.h"
#include "texconv/dds.h"

// Runs texconv with the given arguments (argv[0] "texconv").
ProgramRun RunTexconv(const std::vector<std::string>& args, const ProgramRunOptions& options = {});

// A DDS file parsed by the library's DDS module, with its bytes.
struct ParsedDds {
    std::vector<uint8_t> bytes;
    DdsInfo info = {};
    // One level's data in the library's layout.
    std::vector<uint8_t> Level(uint32_t level) const;
};
// Throws when the file cannot be read or parsed.
ParsedDds ReadDds(const std::string& path);

// Pixels (red, green, blue, alpha, top row first) as a FormatRGBA8 texture
// (bytes blue, green, red, alpha).
std::vector<uint8_t> ToBgra(const ddstest::Pixels& pixels);

/*
 * Runs the built texconv with this process's environment, and reads the DDS files it leaves
 * through the library, turning errors into exceptions.
 */
#include "texconv_run.h"

#include <stdexcept>

ProgramRun RunTexconv(const std::vector<std::string>& args, const ProgramRunOptions& options)
{
    std::vector<std::string> argv = {"texconv"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(TEXCONV_PATH, argv, CurrentEnvironment(), options);
}

std::vector<uint8_t> ParsedDds::Level(uint32_t level) const
{
    // level must be one that info describes; its Size there sets the length of the buffer.
    std::vector<uint8_t> data(info.Levels[level].Size);
    if (ReadDdsLevel(&info, bytes.data(), bytes.size(), level, data.data(), static_cast<uint32_t>(data.size())) !=
        DdsOk) {
        throw std::runtime_error("level unreadable");
    }
    return data;
}

ParsedDds ReadDds(const std::string& path)
{
    ParsedDds dds;
    dds.bytes = ddstest::ReadFileBytes(path);
    // Set before the call, so ReadDdsInfo receives the struct with its size filled in.
    dds.info.StructSize = sizeof(DdsInfo);
    const DdsResult result = ReadDdsInfo(dds.bytes.data(), dds.bytes.size(), &dds.info);
    if (result != DdsOk) throw std::runtime_error(path + ": " + GetDdsResultMessage(result));
    return dds;
}

std::vector<uint8_t> ToBgra(const ddstest::Pixels& pixels)
{
    std::vector<uint8_t> bytes;
    // A pixel {1, 2, 3, 4} becomes the bytes 3, 2, 1, 4.
    for (const auto& p : pixels) bytes.insert(bytes.end(), {p[2], p[1], p[0], p[3]});
    return bytes;
}

#include "MipbakeInput.h"

#include "InputFailure.h"
#include "textures/MipbakeTexture.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string MipbakePartner(const std::string& path)
{
    if (EndsWith(path, ".mbu")) return path.substr(0, path.size() - 4) + ".mbc";
    if (EndsWith(path, ".mbc")) return path.substr(0, path.size() - 4) + ".mbu";
    return {};
}

bool HasMipbakeName(const std::string& path) { return !MipbakePartner(path).empty(); }

MipbakeInput::MipbakeInput(const std::string& path, std::vector<uint8_t> fileBytes)
    : bytes(TextureBytes::Hold(std::move(fileBytes))), file(ReadMipbakeFile(bytes.Data(), bytes.Size()))
{
    report.path = path;
    report.container = EndsWith(path, ".mbu")   ? "mbu"
                       : EndsWith(path, ".mbc") ? "mbc"
                       : file.content == MipbakeContent::Rgb ? "mbu"
                                                             : "mbc";
    report.format = file.content == MipbakeContent::Rgb   ? "rgb8"
                    : file.content == MipbakeContent::Bc1 ? "bc1"
                                                          : "";
    report.width = file.width;
    report.height = file.height;
    report.levelCount = file.levelCount;
    for (const MipbakeLevel& level : file.levels) report.levels.push_back({level.width, level.height, level.size, {}});
    report.verdict = file.verdict;
    // The content code must match the name, or the pair is mixed up.
    const MipbakeContent named = report.container == "mbu" ? MipbakeContent::Rgb : MipbakeContent::Bc1;
    if (report.verdict.IsSound() && file.content != named) {
        report.verdict = StructureVerdict::Damaged(
            std::string("holds ") + (file.content == MipbakeContent::Rgb ? "RGB" : "BC1") + " levels (content code " +
            std::to_string(file.contentCode) + ") but is named ." + report.container);
    }
    // Its complete levels are decoded; a file without any has none to decode.
    if (!file.levels.empty()) Adopt(std::make_unique<MipbakeTexture>(bytes));
}

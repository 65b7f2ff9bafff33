#include "AstcInput.h"

#include <stdexcept>

#include "texconv/astcfile.h"
#include "texconv/formatnames.h"
#include "textures/AstcTexture.h"

namespace {

std::string Number(uint64_t value) { return std::to_string(value); }

StructureVerdict AstcVerdict(AstcFileResult result, const AstcFileInfo& info)
{
    switch (result) {
    case AstcFileOk:
        if (info.Format < 0)
            return StructureVerdict::Unsupported("3D ASTC (" + Number(info.BlockWidth) + "x" + Number(info.BlockHeight) +
                                                 "x" + Number(info.BlockDepth) + " blocks, depth " + Number(info.Depth) +
                                                 ")");
        return StructureVerdict::Sound();
    case AstcFileTrailingData:
        return StructureVerdict::Damaged(Number(info.TrailingSize) + " bytes after the last block");
    case AstcFileNotAstc:
        return StructureVerdict::Damaged("not an .astc file (no magic 0x5CA1AB13 at the start)");
    default:
        return StructureVerdict::Damaged(GetAstcFileResultMessage(result));
    }
}

}  // namespace

AstcInput::AstcInput(const std::string& path, std::vector<uint8_t> bytes)
{
    report.path = path;
    report.container = "astc";
    AstcFileInfo info = {};
    info.StructSize = sizeof info;
    const AstcFileResult result = ReadAstcFileInfo(bytes.data(), bytes.size(), &info);
    report.verdict = AstcVerdict(result, info);
    const char* format = GetTextureFormatName(info.Format);
    report.format = format != nullptr ? format : "";
    report.width = info.Width;
    report.height = info.Height;
    if (!report.verdict.IsSound()) return;
    report.notes.push_back("blocks " + Number(info.BlockWidth) + "x" + Number(info.BlockHeight) +
                           ", read as LDR (the file does not say sRGB or HDR)");
    try {
        const uint64_t blockBytes = info.DataSize;
        Describe(std::make_unique<AstcTexture>(TextureBytes::Hold(std::move(bytes))),
                 [blockBytes](uint32_t) { return blockBytes; });
    } catch (const std::runtime_error& failure) {
        report.verdict = StructureVerdict::Unsupported(failure.what());
    }
}

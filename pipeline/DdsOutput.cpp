#include "DdsOutput.h"

#include "InputFailure.h"
#include "OutputWriting.h"
#include "texconv/dds.h"

bool HasSrgbForm(int32_t format)
{
    const DdsWriteDesc desc = {sizeof(DdsWriteDesc), 4, 4, 1, format, DDS_FLAG_SRGB, 0, nullptr};
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t headerSize = 0;
    return WriteDdsHeader(&desc, header, sizeof(header), &headerSize) == DdsOk;
}

uint64_t WriteDdsFile(const std::string& path, DdsContent& content)
{
    const EncodedLevel& top = content.levels.front();
    const DdsWriteDesc desc = {sizeof(DdsWriteDesc),
                               top.width,
                               top.height,
                               static_cast<uint32_t>(content.levels.size()),
                               content.format,
                               content.flags,
                               static_cast<uint32_t>(content.tagWords.size()),
                               content.tagWords.data()};
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t headerSize = 0;
    const DdsResult written = WriteDdsHeader(&desc, header, sizeof(header), &headerSize);
    if (written != DdsOk) throw InputFailure(std::string("cannot describe the DDS file: ") + GetDdsResultMessage(written));
    uint64_t fileSize = headerSize;
    WriteOutputFile(path, [&](OutputFile& file) {
        file.WriteBytes(header, headerSize);
        for (EncodedLevel& level : content.levels) {
            const DdsResult stored = WriteDdsLevel(content.format, level.data.get(), level.data.get(), level.size);
            if (stored != DdsOk) throw InputFailure(std::string("cannot store a level: ") + GetDdsResultMessage(stored));
            file.WriteBytes(level.data.get(), level.size);
            fileSize += level.size;
        }
    });
    return fileSize;
}

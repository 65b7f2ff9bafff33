#include "DdsOutput.h"

#include <cstring>
#include <memory>

#include "InputFailure.h"
#include "OutputWriting.h"
#include "SourceRecord.h"
#include "texconv/dds.h"

namespace {

// The record after the last level; its size.
uint64_t WriteDdsSourceRecord(OutputFile& file, const std::string& unsealed, DataHasher& hasher)
{
    uint8_t start[kDdsSourceRecordHeader];
    std::memcpy(start, kDdsSourceRecordMagic, sizeof kDdsSourceRecordMagic);
    const uint32_t length = static_cast<uint32_t>(unsealed.size());
    for (int i = 0; i < 4; ++i) start[8 + i] = static_cast<uint8_t>(length >> (8 * i));
    hasher.Add(start, sizeof start);
    hasher.Add(unsealed.data(), unsealed.size());
    const std::string sealed = SealedSourceRecord(unsealed, hasher.Digits());
    file.WriteBytes(start, sizeof start);
    file.WriteBytes(reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size());
    return sizeof start + sealed.size();
}

}  // namespace

bool HasSrgbForm(int32_t format)
{
    const DdsWriteDesc desc = {sizeof(DdsWriteDesc), 4, 4, 1, format, DDS_FLAG_SRGB, 0, nullptr, DdsKind2D, 1, 1};
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t headerSize = 0;
    return WriteDdsHeader(&desc, header, sizeof(header), &headerSize) == DdsOk;
}

uint64_t WriteDdsFile(const std::string& path, DdsContent& content)
{
    const EncodedLevel& top = content.levels.front();
    const uint32_t levelCount =
        content.levelCount != 0 ? content.levelCount : static_cast<uint32_t>(content.levels.size());
    const DdsWriteDesc desc = {sizeof(DdsWriteDesc),
                               top.width,
                               top.height,
                               levelCount,
                               content.format,
                               content.flags,
                               static_cast<uint32_t>(content.tagWords.size()),
                               content.tagWords.data(),
                               content.kind,
                               content.layerCount,
                               content.depth};
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t headerSize = 0;
    const DdsResult written = WriteDdsHeader(&desc, header, sizeof(header), &headerSize);
    if (written != DdsOk) throw InputFailure(std::string("cannot describe the DDS file: ") + GetDdsResultMessage(written));
    uint64_t fileSize = headerSize;
    WriteOutputFile(path, [&](OutputFile& file) {
        std::unique_ptr<DataHasher> hasher(content.sourceRecord.empty() ? nullptr : new DataHasher);
        file.WriteBytes(header, headerSize);
        if (hasher) hasher->Add(header, headerSize);
        for (EncodedLevel& level : content.levels) {
            const DdsResult stored = WriteDdsLevel(content.format, level.data.get(), level.data.get(), level.size);
            if (stored != DdsOk) throw InputFailure(std::string("cannot store a level: ") + GetDdsResultMessage(stored));
            file.WriteBytes(level.data.get(), level.size);
            if (hasher) hasher->Add(level.data.get(), level.size);
            fileSize += level.size;
        }
        if (hasher) fileSize += WriteDdsSourceRecord(file, content.sourceRecord, *hasher);
    });
    return fileSize;
}

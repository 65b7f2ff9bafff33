#include "ChangedOnly.h"

#include "InputFailure.h"
#include "SourceRecord.h"
#include "StoredSourceRecord.h"

#ifndef TEXCONV_VERSION
#define TEXCONV_VERSION "0"
#endif

bool ConvertFileIfChanged(const FileTask& task, const ConvertSettings& settings, ConversionEvents& console)
{
    std::string unsealed;
    try {
        const std::string record = UnsealedSourceRecord(SourceDigest(task.input),
                                                        SourceRecipe(settings, task.container, TEXCONV_VERSION));
        WrittenTexture figures;
        const std::string stored = IntactSourceRecord(task.output, &figures);
        const size_t digits = DataHashPosition(record);
        if (!stored.empty() && stored.compare(0, digits, record, 0, digits) == 0 && stored.size() == record.size()) {
            console.FileSkipped(task.input, task.output, figures);
            console.FileDone(false);
            return true;
        }
        unsealed = record;
    } catch (const InputFailure&) {
        // A source that cannot be read fails in the conversion, with its usual message.
    }
    return ConvertRecordedFile(task, unsealed, settings, console);
}

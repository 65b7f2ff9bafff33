// The source record (SourceRecord.h) of a DDS or KTX2 file on disk, when
// the file is whole: it parses, ends where its levels (and, in DDS files,
// the record) end, and its data hash matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ConversionEvents.h"

// The record's text; empty when the file is missing, damaged or has none.
// figures (may be null) receive the file's sides, format, levels and size.
std::string IntactSourceRecord(const std::string& path, WrittenTexture* figures);

// Whether the bytes of a DDS file after its levels (which end at levelsEnd)
// are exactly one source record; then text receives the record's text and
// intact whether its data hash matches.
bool FindDdsSourceRecord(const uint8_t* file, size_t size, uint64_t levelsEnd, std::string* text, bool* intact);

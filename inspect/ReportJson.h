// The JSON form of the inspection reports (`texconv info --json`, Python's
// texconv.info): one document per file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "QualityReport.h"
#include "TextureReport.h"

// PSNR figures of exact channels are null (JSON has no infinity); channels
// not compared have none.
nlohmann::json TextureReportJson(const TextureReport& report, const QualityReport* quality);

// The same document as one line of text (no newline), bytes of the paths
// that are not UTF-8 replaced by U+FFFD: what `texconv info --json` prints.
std::string TextureReportJsonLine(const TextureReport& report, const QualityReport* quality);

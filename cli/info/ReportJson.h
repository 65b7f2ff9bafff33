// The JSON form of `texconv info`'s reports: one document per file.
#pragma once

#include <nlohmann/json.hpp>

#include "QualityReport.h"
#include "TextureReport.h"

// PSNR figures of exact channels are null (JSON has no infinity); channels
// not compared have none.
nlohmann::json TextureReportJson(const TextureReport& report, const QualityReport* quality);

#include "ReportJson.h"

#include <cmath>

namespace {

nlohmann::json Psnr(double value) { return std::isinf(value) ? nlohmann::json(nullptr) : nlohmann::json(value); }

nlohmann::json OrNull(const std::string& text) { return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text); }

nlohmann::json QualityJson(const QualityReport& report)
{
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelComparison& level : report.levels) {
        const LevelQuality& q = level.quality;
        levels.push_back({
            {"level", level.level},
            {"width", level.width},
            {"height", level.height},
            {"psnr", {{"r", Psnr(q.psnrR)}, {"g", Psnr(q.psnrG)}, {"b", Psnr(q.psnrB)}, {"a", Psnr(q.psnrA)},
                      {"rgb", Psnr(q.psnrRgb)}}},
            {"largestError",
             {{"value", q.maxError},
              {"channel", q.maxError == 0 ? nlohmann::json(nullptr) : nlohmann::json(std::string(1, q.maxErrorChannel))},
              {"level", level.level},
              {"x", q.maxErrorX},
              {"y", q.maxErrorY}}},
        });
    }
    return {{"decoded", report.decodedPath}, {"reference", report.referencePath},
            {"referenceNote", OrNull(report.referenceNote)}, {"levels", levels}, {"notes", report.notes}};
}

}  // namespace

nlohmann::json TextureReportJson(const TextureReport& report, const QualityReport* quality)
{
    nlohmann::json levels = nlohmann::json::array();
    for (size_t i = 0; i < report.levels.size(); ++i) {
        const ReportLevel& level = report.levels[i];
        levels.push_back({{"level", i}, {"width", level.width}, {"height", level.height}, {"bytes", level.bytes}});
    }
    nlohmann::json document = {
        {"file", report.path},
        {"container", report.container},
        {"format", OrNull(report.format)},
        {"width", report.width},
        {"height", report.height},
        {"levelCount", report.levelCount},
        {"levels", levels},
        {"tags",
         {{"srgb", report.tags.srgb},
          {"normalMap", report.tags.normalMap},
          {"premultiplied", report.tags.premultiplied},
          {"swizzle", OrNull(report.tags.swizzle)}}},
        {"notes", report.notes},
        {"verdict", report.verdict.KindName()},
        {"problem", OrNull(report.verdict.problem)},
    };
    if (quality != nullptr) document["quality"] = QualityJson(*quality);
    return document;
}

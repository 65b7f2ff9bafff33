#include "DecoderWarnings.h"

#include <algorithm>
#include <cstdio>

namespace {

// The noise FreeImage's TIFF reader causes on every TIFF with EXIF data.
constexpr const char* kLibtiffTagNoise = "TIFFFieldWithTag: Internal error, unknown tag";

std::string Printable(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

void AddLines(const std::string& text, std::vector<std::string>& lines)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line.rfind(kLibtiffTagNoise, 0) == 0) continue;
        line = Printable(line);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
    }
}

}  // namespace

std::vector<std::string> DecoderWarnings(const DecodedImage& image)
{
    std::vector<std::string> lines;
    for (const DecoderMessage& message : image.messages) AddLines(message.text, lines);
    AddLines(image.diagnostics, lines);
    if (lines.size() > kMaxShownWarnings) {
        const size_t rest = lines.size() - (kMaxShownWarnings - 1);
        lines.resize(kMaxShownWarnings - 1);
        lines.push_back("(" + std::to_string(rest) + " more)");
    }
    return lines;
}

std::string WithIndentedDetails(const std::string& line, const std::vector<std::string>& details)
{
    std::string text = line;
    for (const std::string& detail : details) text += "\n  " + detail;
    return text;
}

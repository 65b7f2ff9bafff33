// What a conversion run prints on the console: failures (always), the image
// decoder's warnings (unless -q), one line per file (with -v) and, when standard error is a terminal, one progress
// line for the whole run, redrawn in place. Safe to use from any thread;
// lines never break into the progress line.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "ConversionEvents.h"

class RunConsole : public ConversionEvents {
public:
    // showProgress: draw the progress line (the caller checks for a terminal and -q).
    RunConsole(size_t fileCount, bool showProgress);

    void Failure(const std::string& line) override;  // one line on standard error
    void Warning(const std::string& lines) override; // lines on standard error, not counted as a failure
    void FileLine(const std::string& line) override; // one line on standard output

    // A file's block count became known (once per file that loaded).
    void AddFileBlocks(uint64_t blocks) override;
    void BlocksDone(uint64_t blocks) override;
    // A file was converted or failed; sized: its blocks had been added.
    void FileDone(bool sized) override;
    void FileSkipped(const std::string& input, const std::string& output, const WrittenTexture& figures) override;
    // Files skipped by --changed-only.
    size_t SkippedFiles() const { return skippedFiles; }
    // Draws the final state of the progress line and ends it.
    void Finish();

    // The share of the run done, as the progress line shows it: it only
    // grows, and is 1 once every file is done.
    double DoneFraction();

private:
    void Redraw(bool force);      // mutex held
    void ClearProgress();         // mutex held
    std::string ProgressText() const;
    double Fraction() const;      // mutex held
    double EstimatedBlocks() const;  // mutex held
    void Rebase();                // mutex held, before the estimate changes

    const size_t fileCount;
    const bool showProgress;
    const std::chrono::steady_clock::time_point start;
    std::mutex mutex;
    std::atomic<uint64_t> blocksDone{0};
    uint64_t blocksKnown = 0;
    size_t filesKnown = 0;
    size_t filesDone = 0;
    size_t filesDoneUnsized = 0;  // failed before their size was known
    std::atomic<size_t> skippedFiles{0};
    // The share shown and the blocks done when the estimate last changed;
    // from there the rest of the share follows the blocks still to do.
    double baseFraction = 0.0;
    uint64_t baseBlocks = 0;
    size_t drawnLength = 0;
    std::chrono::steady_clock::time_point lastDraw;
};

// "1:05" or "1:02:03".
std::string FormatDuration(double seconds);

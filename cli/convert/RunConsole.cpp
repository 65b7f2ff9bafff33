#include "RunConsole.h"

#include <cstdio>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string FormatDuration(double seconds)
{
    const long total = seconds > 0 ? static_cast<long>(seconds + 0.5) : 0;
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof(text), "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof(text), "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

RunConsole::RunConsole(size_t fileCount, bool showProgress)
    : fileCount(fileCount), showProgress(showProgress), start(std::chrono::steady_clock::now())
{
}

void RunConsole::Failure(const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex);
    ClearProgress();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    Redraw(true);
}

void RunConsole::Warning(const std::string& lines) { Failure(lines); }

void RunConsole::FileLine(const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex);
    ClearProgress();
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    Redraw(true);
}

void RunConsole::AddFileBlocks(uint64_t blocks)
{
    std::lock_guard<std::mutex> lock(mutex);
    Rebase();
    blocksKnown += blocks;
    ++filesKnown;
}

void RunConsole::BlocksDone(uint64_t blocks)
{
    blocksDone += blocks;
    if (!showProgress) return;
    // Whoever finds the console busy leaves the redraw to the next report.
    std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
    if (lock.owns_lock()) Redraw(false);
}

void RunConsole::FileDone(bool sized)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!sized) {
        Rebase();
        ++filesDoneUnsized;
    }
    ++filesDone;
    Redraw(true);
}

double RunConsole::DoneFraction()
{
    std::lock_guard<std::mutex> lock(mutex);
    return Fraction();
}

double RunConsole::EstimatedBlocks() const
{
    // Files not loaded yet are taken to be as large as the average of those loaded.
    const size_t unknown = fileCount - filesKnown - filesDoneUnsized;
    const double known = static_cast<double>(blocksKnown);
    return filesKnown > 0 ? known + known / static_cast<double>(filesKnown) * static_cast<double>(unknown) : known;
}

double RunConsole::Fraction() const
{
    if (filesDone == fileCount) return 1.0;
    const double done = static_cast<double>(blocksDone.load());
    const double left = EstimatedBlocks() - static_cast<double>(baseBlocks);
    if (left <= 0.0) return baseFraction;
    const double fraction = baseFraction + (1.0 - baseFraction) * (done - static_cast<double>(baseBlocks)) / left;
    return fraction < baseFraction ? baseFraction : fraction > 1.0 ? 1.0 : fraction;
}

void RunConsole::Rebase()
{
    // A new estimate of the total would move the share back when a file
    // turns out larger than the average (a 4096x4096 image after six
    // 512x512 ones); instead the share reached stays, and what is left of
    // it is spread over the blocks still to do.
    baseFraction = Fraction();
    baseBlocks = blocksDone.load();
}

void RunConsole::FileSkipped(const std::string&, const std::string&, const WrittenTexture&) { ++skippedFiles; }

void RunConsole::Finish()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!showProgress || drawnLength == 0) return;
    Redraw(true);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    drawnLength = 0;
}

std::string RunConsole::ProgressText() const
{
    const double fraction = Fraction();
    const double elapsed = SecondsSince(start);
    std::string left = "--:--";
    if (filesDone == fileCount) {
        left = "0:00";
    } else if (fraction > 0.01) {
        left = FormatDuration(elapsed * (1.0 - fraction) / fraction);
    }
    char text[160];
    std::snprintf(text, sizeof(text), "%zu/%zu files, %5.1f%% of blocks, %s elapsed, %s left", filesDone, fileCount,
                  fraction * 100.0, FormatDuration(elapsed).c_str(), left.c_str());
    return text;
}

void RunConsole::Redraw(bool force)
{
    if (!showProgress) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw < kRedrawInterval) return;
    lastDraw = now;
    const std::string text = ProgressText();
    // Spaces cover what a longer earlier text left on the line.
    const size_t padding = drawnLength > text.size() ? drawnLength - text.size() : 0;
    std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(padding), "");
    std::fflush(stderr);
    drawnLength = text.size();
}

void RunConsole::ClearProgress()
{
    if (!showProgress || drawnLength == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawnLength), "");
    drawnLength = 0;
}

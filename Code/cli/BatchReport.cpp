/*
 * Turns the states of the batch's files into output in one of three modes, fixed at construction:
 * a block of lines erased and rewritten in place on a terminal, plain lines in a pipe, or compact
 * JSON events. The scheduler calls Show on its timer and with force after each end, Event at each
 * start, end and failure, Resized on SIGWINCH, and Summary once at the end. FShownWidths remembers
 * the widths of the lines the block drew, so that ClearBlock can move the cursor back over them.
 */
#include "BatchReport.h"

#include "BatchProgress.h"
#include "PathBytes.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int cstTerminalRedrawMs = 250;
constexpr int cstPlainProgressMs = 1000;

QString Seconds(double s)
{
    return QString::number(s, 'f', 1) + QStringLiteral(" s");
}

int PercentOf(const TBatchFile& f)
{
    // An unknown or zero length gives 0, and clamping keeps an overshoot at 100; for example, 45.5
    // done of 60 gives 75.
    return f.Length > 0 ? std::clamp(static_cast<int>(f.Done * 100 / f.Length), 0, 100) : 0;
}

int TerminalWidth(std::FILE* out)
{
    winsize size{};
    // When out is not a terminal or the ioctl fails, 80 columns are assumed.
    if (::ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

void WriteOutputLine(std::FILE* out, const QString& line)
{
    std::fprintf(out, "%s\n", PathToBytes(line).constData());
}

double ElapsedSeconds(const TBatchFile& f)
{
    return f.Clock.isValid() ? static_cast<double>(f.Clock.elapsed()) / 1000 : 0;
}

TBatchReport::TBatchReport(TBatchOptions::TProgress progress, std::FILE* out)
    : FOut(out), FSummaryOut(progress == TBatchOptions::ProgressJson ? stderr : out),
      FTerminal(progress == TBatchOptions::ProgressText && isatty(fileno(out)) != 0),
      FJson(progress == TBatchOptions::ProgressJson)
{
    if (FTerminal)
        FWidth = TerminalWidth(out);
    FBatchClock.start();
}

int TBatchReport::RedrawMs() const
{
    return FTerminal ? cstTerminalRedrawMs : cstPlainProgressMs;
}

void TBatchReport::Resized(const std::vector<TBatchFile>& files)
{
    if (!FTerminal)
        return;
    FWidth = TerminalWidth(FOut);
    Show(files, true);
}

void TBatchReport::Event(const QString& event, const TBatchFile& file, QJsonObject fields)
{
    if (!FJson)
        return;
    fields.insert(QStringLiteral("event"), event);
    fields.insert(QStringLiteral("file"), file.Source);
    // The seconds are rounded to a tenth.
    fields.insert(QStringLiteral("seconds"), std::round(ElapsedSeconds(file) * 10) / 10);
    std::fprintf(FOut, "%s\n", QJsonDocument(fields).toJson(QJsonDocument::Compact).constData());
    // Each event is flushed at once, so a reader on a pipe gets the line as soon as it is written.
    std::fflush(FOut);
}

void TBatchReport::ClearBlock()
{
    // After the terminal was narrowed it has wrapped our lines anew: each takes as many rows
    // as it needs at the present width.
    int rows = 0;
    for (const int w : FShownWidths)
        rows += std::max(1, (w + FWidth - 1) / std::max(FWidth, 1));
    if (FTerminal && rows > 0)
        std::fprintf(FOut, "\x1b[%dA\r\x1b[J", rows);
    FShownWidths.clear();
}

void TBatchReport::Show(const std::vector<TBatchFile>& files, bool force)
{
    if (FJson) {
        // Forced shows add no JSON events, so progress events come only at the timer's pace.
        if (force)
            return;
        for (const TBatchFile& f : files) {
            if (f.State != TBatchFile::Running)
                continue;
            const TPace pace = PaceOf(f.Length, f.Done, ElapsedSeconds(f));
            Event(QStringLiteral("progress"), f,
                  {{QStringLiteral("percent"), PercentOf(f)},
                   {QStringLiteral("done"), f.Done},
                   {QStringLiteral("length"), f.Length},
                   {QStringLiteral("speed"),
                    pace.Speed < 0 ? QJsonValue() : QJsonValue(std::round(pace.Speed * 100) / 100)},
                   {QStringLiteral("left"), pace.Left < 0 ? QJsonValue() : QJsonValue(std::round(pace.Left))}});
        }
        return;
    }
    // The last column stays free: a line that fills it wraps on some terminals.
    const int width = FTerminal ? std::max(FWidth - 1, 10) : 100000;
    QStringList lines;
    int finished = 0, active = 0;
    double remaining = 0, converted = 0;
    for (const TBatchFile& f : files) {
        if (f.State == TBatchFile::Running) {
            ++active;
            lines << FileProgressLine(f.Source, PercentOf(f), PaceOf(f.Length, f.Done, ElapsedSeconds(f)), width);
        } else if (f.State != TBatchFile::Pending) {
            ++finished;
        }
        if (f.State == TBatchFile::Running || f.State == TBatchFile::Pending)
            remaining += std::max(0.0, f.Length - f.Done);
        if (f.State == TBatchFile::Running || f.State == TBatchFile::Converted)
            converted += f.Done;
    }
    // The batch goes as fast as all its encoders together have gone so far.
    const double elapsed = static_cast<double>(FBatchClock.elapsed()) / 1000;
    // For example, 600 media seconds converted in 200 wall seconds gives 3 per second, so 900
    // seconds remaining shows 5:00 left.
    const double left = converted > 0 && elapsed > 0 ? remaining / (converted / elapsed) : -1;
    lines << TotalProgressLine(finished, static_cast<int>(files.size()), active, left, width);
    if (FTerminal) {
        ClearBlock();
        for (const QString& line : lines) {
            WriteOutputLine(FOut, line);
            FShownWidths.push_back(DisplayWidth(line));
        }
    } else if (!force) {
        for (const QString& line : lines)
            WriteOutputLine(FOut, line);
    }
    std::fflush(FOut);
}

void TBatchReport::Summary(const std::vector<TBatchFile>& files)
{
    // Erasing the block first makes the summary start where the progress was.
    ClearBlock();
    // out is flushed before anything goes to the summary's stream, which may be standard error, so
    // the two outputs appear in order.
    std::fflush(FOut);
    int converted = 0, failed = 0, stopped = 0;
    std::fprintf(FSummaryOut, "Summary:\n");
    for (const TBatchFile& f : files) {
        const QByteArray source = PathToBytes(f.Source);
        // Only a file an encoder was started on had anything to keep.
        const QString kept = f.Written ? QStringLiteral("; nothing kept") : QString();
        if (f.State == TBatchFile::Converted) {
            ++converted;
            std::fprintf(FSummaryOut, "  converted  %s -> %s  (%s)\n", source.constData(),
                         PathToBytes(f.Output).constData(), Seconds(f.Seconds).toUtf8().constData());
        } else {
            // Every state that is neither Converted nor Stopped is counted as failed.
            ++(f.State == TBatchFile::Stopped ? stopped : failed);
            std::fprintf(FSummaryOut, "  %s%s: %s%s  (%s)\n",
                         f.State == TBatchFile::Stopped ? "stopped    " : "failed     ", source.constData(),
                         PathToBytes(f.Reason).constData(), kept.toUtf8().constData(),
                         Seconds(f.Seconds).toUtf8().constData());
        }
    }
    // The count of stopped files is shown only when there are any.
    if (stopped)
        std::fprintf(FSummaryOut, "%d converted, %d failed, %d stopped\n", converted, failed, stopped);
    else
        std::fprintf(FSummaryOut, "%d converted, %d failed\n", converted, failed);
    std::fflush(FSummaryOut);
}

/*
 * Mirrors a conversion's progress on the desktop task entry and posts a notice when a run ends.
 * ProgressChanged turns each progress change into a batch fraction and a count of files left, and
 * passes them on only when their rounded form changes. RunEnded clears that display and then
 * notifies, unless the run was stopped, handled nothing, or FWatched returns true.
 */
#include "DesktopProgress.h"

#include "ConvertingProgress.h"
#include "ErrorHandler.h"
#include "Platform.h"
#include "UnitCustomProc.h"

#include <algorithm>

TDesktopProgress::TDesktopProgress(TConvertingProgress& progress, TCustomProc& proc, std::function<bool()> watched,
                                   QObject* parent)
    : QObject(parent), FProgress(progress), FProc(proc), FWatched(std::move(watched))
{
    connect(&FProgress, &TConvertingProgress::Changed, this, GuardedSlot([this] { ProgressChanged(); }));
}

QString TDesktopProgress::NotificationSummary()
{
    return QStringLiteral("Conversion finished");
}

QString TDesktopProgress::NotificationBody(const TRunSummary& summary)
{
    QString body = summary.Converted == 1 ? QStringLiteral("1 file converted")
                                          : QStringLiteral("%1 files converted").arg(summary.Converted);
    // One converted and none failed reads "1 file converted, 0 failed".
    body += QStringLiteral(", %1 failed").arg(summary.Failed);
    if (!summary.OutputFolder.isEmpty())
        body += QStringLiteral("\nOutput folder: ") + summary.OutputFolder;
    return body;
}

void TDesktopProgress::ProgressChanged()
{
    if (!FProc.IsConverting())
        return;
    // The files done and the current file's part of its own bar: unlike the window's overall
    // bar this does not wait for the file's second chunk, and a finished file counts whole.
    const TProgressBarState& file = FProgress.ProgressBar1;
    // With Min 0, Max 200 and Position 50 the part is 0.25; an empty or inverted range gives 0.
    const double part = file.Max > file.Min
                            ? std::clamp(double(file.Position - file.Min) / double(file.Max - file.Min), 0.0, 1.0)
                            : 0.0;
    // At least one, so the division below never sees zero.
    const int checked = std::max(1, FProc.CheckedCount);
    const int done = std::clamp(FProc.DoneCount, 0, checked);
    const double batch = done == checked ? 1.0 : (done + part) / checked;
    const int left = checked - done;
    // Checked 4, done 1 and part 0.5 give batch 0.375 and shown "375 3"; changes finer than a
    // thousandth are not passed on.
    const QString shown = QStringLiteral("%1 %2").arg(qRound(batch * 1000)).arg(left);
    if (shown == FShown)
        return;
    FShown = shown;
    Platform().ShowTaskProgress(batch, left);
}

void TDesktopProgress::RunEnded(const TRunSummary& summary)
{
    if (!FShown.isEmpty()) {
        FShown.clear();
        Platform().ClearTaskProgress();
    }
    if (summary.Stopped || summary.Handled == 0 || FWatched())
        return;
    Platform().Notify(NotificationSummary(), NotificationBody(summary));
}

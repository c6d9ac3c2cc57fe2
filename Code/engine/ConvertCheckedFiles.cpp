// The program's conversion run: one encoder run per checked row, with the progress window and
// the after-job actions.
#include "AdvanceSystem.h"
#include "AppFunc.h"
#include "AppObjects.h"
#include "CommandLine.h"
#include "ControlModels.h"
#include "ConvertingProgress.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "Errors.h"
#include "FileFunc.h"
#include "HiddenOutput.h"
#include "PathBytes.h"
#include "Platform.h"
#include "ProcessEvents.h"
#include "SysFunc.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int cstBeforeStartMs = 2000;
constexpr int cstAfterStartMs = 3000;
constexpr int cstPollMs = 100;

struct TFailedFile
{
    QString Path;
    QString Reason;
};

QString FailureReason(const TRunOutcome& outcome)
{
    QString reason;
    switch (outcome.Kind) {
    case TRunOutcome::NotStarted:
        return QStringLiteral("the encoder could not be started");
    case TRunOutcome::Exited:
        reason = QStringLiteral("the encoder ended with exit status ") + QString::number(outcome.Status);
        break;
    case TRunOutcome::Signalled:
        reason = QStringLiteral("the encoder was ended by signal ") + QString::number(outcome.Status);
        break;
    }
    if (!outcome.LastLine.isEmpty())
        reason += QStringLiteral(": ") + outcome.LastLine;
    return reason;
}

// The line as built, but with the encoder writing the hidden file instead of the output.
QString LineWritingTo(const QString& line, const QString& output, const QString& partial)
{
    const QString last = QLatin1Char(' ') + QuoteArgument(output);
    return line.endsWith(last) ? line.chopped(last.size()) + QLatin1Char(' ') + QuoteArgument(partial) : line;
}

// The hidden file of the file being converted goes, whatever ends its conversion, unless it
// took the final name.
struct THiddenOutputGuard
{
    QString Path;
    ~THiddenOutputGuard()
    {
        if (!Path.isEmpty())
            PathRemove(Path);
    }
};

bool AnyEncoderRunning()
{
    return SysFunc->IsProcessRunning(QStringLiteral("favc")) != 0 ||
           SysFunc->IsProcessRunning(QStringLiteral("ravc")) != 0;
}

} // namespace

void TCustomProc::EndRunAfterThisFile()
{
    // Past the last row: the driver's loop ends when the current file does, however many rows
    // there were.
    RowIndex = FModels.dxTreeSourceFileInfo.RowCount() + 10;
    FEndedByUser = true;
}

void TCustomProc::OpenFolderInExplorer(const QString& folder)
{
    Platform().OpenUrl(folder);
}

void TCustomProc::ShutdownComputer()
{
    // No privilege to enable here; the request's result is not examined.
    Platform().PowerOff();
}

bool TCustomProc::ConvertCheckedFiles()
{
    if (FConverting)
        return false;
    FConverting = true;
    FEndedByUser = false;

    std::optional<TConvertingProgress> standIn;
    if (!frmConverting)
        standIn.emplace();
    TConvertingProgress& progress = frmConverting ? *frmConverting : *standIn;
    TSourceList& rows = FModels.dxTreeSourceFileInfo;

    std::vector<TFailedFile> failures;
    int converted = 0;
    // Held from the first file to the end of the run, however it ends.
    std::optional<TSleepInhibition> awake;
    // Whatever ends the run, the program must be able to convert again.
    auto finish = [&] {
        awake.reset();
        if (OnRunEnded) {
            const TRunSummary summary{converted, static_cast<int>(failures.size()), DoneCount, Stopped || FEndedByUser,
                                      CommonLib->ConvertParameter.OutputFolder};
            Guarded([&] { OnRunEnded(summary); });
        }
        Stopped = false;
        FEndedByUser = false;
        progress.Hide();
        FModels.MainFormEnabled.SetChecked(true);
        FConverting = false;
    };

    bool poweredOff = false;
    auto recordFailure = [&](const QString& source, const QString& reason) {
        failures.push_back({source, reason});
        AppFunc->WriteLog(QStringLiteral("Convert failed: ") + source + QStringLiteral(" - ") + reason);
    };
    // Whatever ends the run, the files that failed are named; an error that ends it comes after.
    auto nameFailures = [&] {
        if (failures.empty() || poweredOff)
            return;
        QString text = QStringLiteral("These files were not converted:");
        for (const TFailedFile& f : failures)
            text += QStringLiteral("\n") + f.Path + QStringLiteral(" (") + f.Reason + QStringLiteral(")");
        CommonLib->ShowMsg(text, 1);
    };
    try {
        DoneCount = 0;
        CheckedCount = 0;
        for (int r = 0; r < rows.RowCount(); ++r)
            if (rows.IsChecked(r))
                ++CheckedCount;

        if (rows.RowCount() == 0) {
            // The box leaves the main window usable, so the run must be over while it shows.
            finish();
            CommonLib->ShowMsg(QStringLiteral("Please add media files you want to convert into the list."), 1);
            return true;
        }

        RowIndex = 0;
        while (RowIndex <= rows.RowCount() - 1) {
            if (rows.IsChecked(RowIndex)) {
                if (!awake)
                    awake.emplace(QStringLiteral("Converting a batch of videos"));
                const int rowBefore = RowIndex;
                // Stop and a close answered Yes end the run after this file (EndRunAfterThisFile):
                // this row is then the user's to end.
                const auto endedByUser = [&] { return RowIndex != rowBefore; };
                const QString source = rows.Cell(RowIndex, TSourceList::colFileName);
                try {
                    CommandLine = CommonLib->CreateConvertParameter(source);
                } catch (const ESourceRefused& e) {
                    recordFailure(source, e.Message());
                    ++DoneCount;
                    ++RowIndex;
                    continue;
                }
                AppFunc->WriteLog(QStringLiteral("parameter: ") + CommandLine);
                // An unfinished file (stopped, failed, killed) is never found under the final
                // name: the encoder writes a hidden one that takes the name once it succeeded.
                QString output = CommonLib->OutputPath();
                QString hiddenError;
                THiddenOutputGuard hidden{CreateHiddenOutput(output, hiddenError)};
                const QString runLine =
                    hidden.Path.isEmpty() ? CommandLine : LineWritingTo(CommandLine, output, hidden.Path);
                ChunkCount = 0;
                progress.ResetFileBar();
                progress.Show();
                FModels.MainFormEnabled.SetChecked(false);

                ProcessPendingEvents();
                Platform().Sleep(cstBeforeStartMs);
                ProcessPendingEvents();

                // Ended during the pause: nothing was started, so nothing would stop what starts now.
                if (!endedByUser()) {
                    auto runner = std::make_unique<TAdvanceSystem>(
                        runLine, [&progress](const QString& chunk) { progress.OnEncoderOutput(chunk); }, &progress);
                    runner->start();
                    ProcessPendingEvents();
                    // A Stop just now may have looked for the encoder by name before it existed;
                    // otherwise the encoder process gets time to appear before it is looked for.
                    if (endedByUser())
                        runner->Cancel();
                    else
                        Platform().Sleep(cstAfterStartMs);
                    while (AnyEncoderRunning()) {
                        Platform().Sleep(cstPollMs);
                        ProcessPendingEvents();
                        if (endedByUser())
                            runner->Cancel();
                    }
                    runner->wait();
                    const TRunOutcome outcome = runner->Outcome();
                    runner.reset();
                    // The file's last chunks are still queued: let them land before the next file
                    // starts counting its own.
                    ProcessPendingEvents();

                    // A file ended by Stop or by closing the window is not a failure.
                    if (!endedByUser() && !outcome.Succeeded())
                        recordFailure(source, FailureReason(outcome));
                    if (!endedByUser() && outcome.Succeeded() && !hidden.Path.isEmpty() &&
                        PathFileSize(hidden.Path) > 0) {
                        bool named = TakeFinalName(hidden.Path, output);
                        // A file that took the name while this one was converting keeps it.
                        for (int attempt = 0; !named && errno == EEXIST && attempt < 3; ++attempt) {
                            output = FileFunc->UniqueFileName(output);
                            named = TakeFinalName(hidden.Path, output);
                        }
                        if (named) {
                            hidden.Path.clear();
                            ++converted;
                        } else {
                            recordFailure(source, QStringLiteral("cannot name the output ") + output +
                                                      QStringLiteral(": ") +
                                                      QString::fromLocal8Bit(std::strerror(errno)));
                        }
                    }
                }
                ++DoneCount;
            }
            ++RowIndex;
        }

        if (!Stopped) {
            if (FModels.chkShowOutputDirectory.Checked()) {
                const QString folder = CommonLib->ConvertParameter.OutputFolder;
                OpenFolderInExplorer(folder.isEmpty() ? Platform().HomeFolder() : folder);
            }
            if (FModels.chkShutdown.Checked()) {
                // Unattended: the failures stay in the log, a box would only block the power-off.
                poweredOff = true;
                ShutdownComputer();
                Platform().ExitProcess(0);
            }
        }
    } catch (...) {
        finish();
        // A box that fails to show must not replace the error that ended the run.
        Guarded(nameFailures);
        throw;
    }
    finish();
    nameFailures();
    return true;
}

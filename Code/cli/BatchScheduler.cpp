/*
 * Runs one poll loop over the signal pipe and both pipes of every running encoder. Each turn takes
 * any signals, starts pending files in order while fewer than FJobs are running, waits up to 200
 * ms, reads each encoder's output to update the file's Done, and hands each ended encoder to
 * Finish, which decides the file's state and names or discards its output. Files that are not
 * Pending at the start are reported as failed at once. After a stop signal the files never started
 * become Stopped, and the scripts are removed at the end.
 */
#include "BatchScheduler.h"

#include "BatchReport.h"
#include "EncoderChild.h"
#include "FileFunc.h"
#include "HiddenOutput.h"
#include "PathBytes.h"
#include "ProgressReading.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString SignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

} // namespace

TBatchScheduler::TBatchScheduler(std::vector<TBatchFile>& files, int jobs, const QString& workingFolder,
                                 TBatchReport& report)
    : FFiles(files), FJobs(jobs), FWorkingFolder(workingFolder), FReport(report)
{
}

void TBatchScheduler::Run(int signalFd)
{
    struct TRunning
    {
        TBatchFile* File;
        std::unique_ptr<TEncoderChild> Child;
    };
    // Files refused during planning get their failed event before any encoder starts.
    for (const TBatchFile& f : FFiles)
        if (f.State != TBatchFile::Pending)
            FReport.Event(QStringLiteral("failed"), f, {{QStringLiteral("reason"), f.Reason}});
    std::vector<TRunning> running;
    // next only moves forward, so each file is looked at once for starting.
    auto next = FFiles.begin();
    QElapsedTimer sinceShown;
    sinceShown.start();
    // The pipe is non-blocking: this takes whatever signals came, also those caught before.
    auto takeSignals = [&] {
        unsigned char caught[32];
        ssize_t n;
        // The loop reads until the pipe is empty, that is, until read returns 0 or -1.
        while ((n = ::read(signalFd, caught, sizeof caught)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (caught[i] == SIGCHLD) {
                    // only wakes the loop up: an encoder has ended
                } else if (caught[i] == SIGWINCH) {
                    FReport.Resized(FFiles);
                } else if (!FStopSignal) {
                    FStopSignal = caught[i];
                    for (TRunning& job : running)
                        job.Child->Kill();
                }
            }
        }
    };
    for (;;) {
        takeSignals();
        // After a stop no encoder is started, but the loop goes on until the killed encoders have
        // ended.
        while (!FStopSignal && static_cast<int>(running.size()) < FJobs) {
            next = std::find_if(next, FFiles.end(), [](const TBatchFile& f) { return f.State == TBatchFile::Pending; });
            if (next == FFiles.end())
                break;
            TRunning job{&*next, nullptr};
            Start(*next, job.Child);
            // After a failed start child stays null, so the file is not tracked and the loop goes
            // on to the next pending file.
            if (job.Child)
                running.push_back(std::move(job));
            ++next;
        }
        // With nothing running and nothing left to start, every file has ended.
        if (running.empty())
            break;

        std::vector<pollfd> fds;
        // The signal pipe is always fds[0], which the check after poll relies on.
        fds.push_back({signalFd, POLLIN, 0});
        for (const TRunning& job : running) {
            // A pipe that has ended gives -1 here, and poll passes it over.
            fds.push_back({job.Child->OutputFd(), POLLIN, 0});
            fds.push_back({job.Child->ErrorFd(), POLLIN, 0});
        }
        // A child whose pipes have both ended is about to be reaped: look again soon instead of
        // letting the next file wait for the timeout.
        const bool ending = std::any_of(running.begin(), running.end(), [](const TRunning& job) {
            return job.Child->OutputFd() < 0 && job.Child->ErrorFd() < 0;
        });
        ::poll(fds.data(), fds.size(), ending ? 5 : 200);
        if (fds[0].revents & POLLIN)
            takeSignals();
        for (auto it = running.begin(); it != running.end();) {
            it->Child->ReadAvailable();
            // Seconds of output written so far, with their decimals.
            const std::optional<double> done =
                ReadProgressTime(it->Child->LastProgressLine().toStdString(), it->File->Codec.toStdString(),
                                 it->File->Extension.toStdString());
            // A line that holds no readable time leaves Done as it was.
            if (done && *done >= 0)
                it->File->Done = *done;
            if (it->Child->Poll()) {
                // One more read after the process ends takes output written just before it exited.
                it->Child->ReadAvailable();
                it->File->Seconds = ElapsedSeconds(*it->File);
                Finish(*it->File, *it->Child);
                // erase returns the next job, so the loop neither skips one nor increments past
                // the end.
                it = running.erase(it);
                FReport.Show(FFiles, true);
            } else {
                ++it;
            }
        }
        // The timed show runs whatever ended this turn, at the pace the report asks for.
        if (sinceShown.elapsed() >= FReport.RedrawMs()) {
            FReport.Show(FFiles, false);
            sinceShown.restart();
        }
    }
    if (FStopSignal)
        for (TBatchFile& f : FFiles)
            if (f.State == TBatchFile::Pending) {
                f.State = TBatchFile::Stopped;
                f.Reason = QStringLiteral("not started: ") + StopReason();
                Discard(f);
                FReport.Event(QStringLiteral("failed"), f, {{QStringLiteral("reason"), f.Reason}});
            }
    for (TBatchFile& f : FFiles)
        RemoveScript(f);
}

void TBatchScheduler::Start(TBatchFile& file, std::unique_ptr<TEncoderChild>& child)
{
    // The clock starts before the attempt, so even a failed start has a time.
    file.Clock.start();
    try {
        child = std::make_unique<TEncoderChild>(file.Argv, FWorkingFolder);
        file.State = TBatchFile::Running;
        // Written is set only once an encoder has started; the summary then adds "nothing kept"
        // for such a file if it did not convert.
        file.Written = true;
        FReport.Event(QStringLiteral("start"), file, {{QStringLiteral("output"), file.Output}});
    } catch (const std::exception& e) {
        file.State = TBatchFile::Failed;
        file.Reason = QString::fromUtf8(e.what());
        Discard(file);
        FReport.Event(QStringLiteral("failed"), file, {{QStringLiteral("reason"), file.Reason}});
    }
}

void TBatchScheduler::Finish(TBatchFile& file, TEncoderChild& child)
{
    const int status = child.Status();
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // With a reserved hidden output the encoder writes to Partial; otherwise it writes straight to
    // Output.
    const QString written = file.Partial.isEmpty() ? file.Output : file.Partial;
    // A failure during a stop counts as stopped, while an encoder that still succeeded goes on to
    // be named as usual.
    if (FStopSignal && !succeeded) {
        file.State = TBatchFile::Stopped;
        file.Reason = StopReason();
    } else if (succeeded && PathFileSize(written) > 0) {
        bool named = file.Partial.isEmpty() || TakeFinalName(file.Partial, file.Output);
        // A file that took the name while this one was converting keeps it; this one moves on.
        for (int attempt = 0; !named && errno == EEXIST && attempt < 3; ++attempt) {
            file.Output = TFileFunc().UniqueFileName(file.Output);
            named = TakeFinalName(file.Partial, file.Output);
        }
        if (named) {
            RemoveScript(file);
            file.State = TBatchFile::Converted;
            file.Done = file.Length;
            FReport.Event(QStringLiteral("done"), file, {{QStringLiteral("output"), file.Output}});
            return;
        }
        file.State = TBatchFile::Failed;
        file.Reason = QStringLiteral("cannot name the output %1: %2")
                          .arg(file.Output, QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        file.State = TBatchFile::Failed;
        // The encoder's newest line on standard error is the reason; without one, the reason is
        // built from the wait status.
        QString reason = child.LastMessageLine();
        if (reason.isEmpty())
            reason = WIFSIGNALED(status) ? QStringLiteral("the encoder was killed (signal %1)").arg(WTERMSIG(status))
                                         : QStringLiteral("the encoder failed (status %1)").arg(WEXITSTATUS(status));
        file.Reason = reason;
    }
    // Every outcome other than a converted file reaches Discard.
    Discard(file);
    FReport.Event(QStringLiteral("failed"), file, {{QStringLiteral("reason"), file.Reason}});
}

QString TBatchScheduler::StopReason() const
{
    // SIGINT is named as a stop by the user; any other signal is named by SignalName.
    return FStopSignal == SIGINT ? QStringLiteral("stopped by the user (SIGINT)")
                                 : QStringLiteral("stopped by ") + SignalName(FStopSignal);
}

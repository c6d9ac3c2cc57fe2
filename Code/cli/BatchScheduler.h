#pragma once

#include "BatchFile.h"

#include <QString>
#include <memory>
#include <vector>

class TBatchReport;
class TEncoderChild;

// Runs the encoders of the planned files, up to the asked number at once, in the order of the
// files, and decides for each whether it was converted, failed or stopped. A signal other than
// SIGWINCH and SIGCHLD stops them all; the files not started yet are then counted as stopped.
class TBatchScheduler
{
public:
    TBatchScheduler(std::vector<TBatchFile>& files, int jobs, const QString& workingFolder, TBatchReport& report);

    // Returns once every file has ended. signalFd carries one byte per signal caught: the
    // signal's number. SIGWINCH redraws, SIGCHLD only wakes it up.
    void Run(int signalFd);
    // The signal that stopped the batch, or 0.
    int StopSignal() const { return FStopSignal; }

private:
    void Start(TBatchFile& file, std::unique_ptr<TEncoderChild>& child);
    void Finish(TBatchFile& file, TEncoderChild& child);
    QString StopReason() const;

    std::vector<TBatchFile>& FFiles;
    int FJobs;
    QString FWorkingFolder;
    TBatchReport& FReport;
    int FStopSignal = 0;
};

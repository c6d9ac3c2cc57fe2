/*
 * Drives one invocation of the batch. A request to list choices is answered and nothing else runs.
 * Otherwise the planner fills FFiles; a dry run then prints each accepted command line and sends
 * refusals to standard error, while a real run has the scheduler convert the files under a sleep
 * inhibition and the report print the summary. The exit status follows from the stop signal and
 * the states the files ended in.
 */
#include "BatchRun.h"

#include "AppObjects.h"
#include "BatchLists.h"
#include "BatchPlan.h"
#include "BatchReport.h"
#include "BatchScheduler.h"
#include "PathBytes.h"
#include "Platform.h"
#include "Unit_CommonLib.h"

TBatchRun::TBatchRun(const TBatchOptions& options, TControlModels& models, std::FILE* out)
    : FOptions(options), FModels(models), FOut(out)
{
}

// Whatever ended the run, no job's own script outlives it.
TBatchRun::~TBatchRun()
{
    for (TBatchFile& f : FFiles)
        RemoveScript(f);
}

int TBatchRun::Run(int signalFd)
{
    // Listing is done before any planning and always ends with status 0.
    if (FOptions.ListTypes || FOptions.ListQualities || FOptions.ListProfiles) {
        ListBatchChoices(FOptions, FModels, FOut);
        return 0;
    }
    FFiles = TBatchPlanner(FOptions, FModels).Plan();
    int stopSignal = 0;
    if (FOptions.DryRun) {
        for (const TBatchFile& f : FFiles) {
            if (f.State == TBatchFile::Refused)
                std::fprintf(stderr, "quorvid-batch: %s: %s\n", PathToBytes(f.Source).constData(),
                             f.Reason.toUtf8().constData());
            else
                std::fprintf(FOut, "%s\n", PathToBytes(f.Line).constData());
        }
    } else {
        // The sleep inhibition lasts for the whole conversion, including the summary.
        const TSleepInhibition awake(QStringLiteral("Converting a batch of videos"));
        TBatchReport report(FOptions.Progress, FOut);
        TBatchScheduler scheduler(FFiles, FOptions.Jobs, CommonLib->AppPath(), report);
        scheduler.Run(signalFd);
        report.Summary(FFiles);
        stopSignal = scheduler.StopSignal();
    }
    if (stopSignal)
        return 128 + stopSignal;
    for (const TBatchFile& f : FFiles)
        if (f.State != TBatchFile::Converted && !(FOptions.DryRun && f.State == TBatchFile::Pending))
            return 1;
    return 0;
}

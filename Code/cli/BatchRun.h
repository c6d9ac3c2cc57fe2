#pragma once

#include "BatchFile.h"
#include "BatchOptions.h"

#include <cstdio>
#include <vector>

class TControlModels;

// Converts the files of one command line with the program's own builder, tables, presets,
// profiles and encoder tools: the planner makes the lines, the scheduler runs them, the report
// shows them.
class TBatchRun
{
public:
    TBatchRun(const TBatchOptions& options, TControlModels& models, std::FILE* out);
    ~TBatchRun();

    // Everything; returns the exit status. signalFd: see TBatchScheduler::Run.
    int Run(int signalFd);
    const std::vector<TBatchFile>& Files() const { return FFiles; }

private:
    const TBatchOptions& FOptions;
    TControlModels& FModels;
    std::FILE* FOut;
    std::vector<TBatchFile> FFiles;
};

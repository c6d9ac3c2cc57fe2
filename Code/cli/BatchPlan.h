#pragma once

#include "BatchFile.h"
#include "BatchOptions.h"

#include <vector>

class TControlModels;

// What quorvid-batch will convert, before anything runs: the options chosen in the program's
// lists, the files taken in, one command line per accepted file and the output names they
// promise each other. Outside a dry run each line also gets its hidden output file and, for
// RealMedia, a script of its own.
class TBatchPlanner
{
public:
    TBatchPlanner(const TBatchOptions& options, TControlModels& models);
    std::vector<TBatchFile> Plan();

private:
    void ChooseOptions();
    void AddFiles(std::vector<TBatchFile>& files);
    void ApplyTimes();
    void BuildLines(std::vector<TBatchFile>& files);
    void ReservePartial(TBatchFile& file);

    const TBatchOptions& FOptions;
    TControlModels& FModels;
};

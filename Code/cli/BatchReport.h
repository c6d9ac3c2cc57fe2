#pragma once

#include "BatchFile.h"
#include "BatchOptions.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <cstdio>
#include <vector>

// Lines that may hold paths go out as the paths' own bytes.
void WriteOutputLine(std::FILE* out, const QString& line);
// Wall seconds since the file's encoder was started; 0 before.
double ElapsedSeconds(const TBatchFile& f);

// What quorvid-batch shows of a run: on a terminal a block of lines redrawn in place, in a
// pipe plain lines now and then, or JSON events one a line; and the summary at the end.
class TBatchReport
{
public:
    // Progress goes to out; the summary too, unless the progress is JSON, when it goes to
    // standard error. The batch's clock starts now.
    TBatchReport(TBatchOptions::TProgress progress, std::FILE* out);

    // How often the progress wants showing, in ms.
    int RedrawMs() const;
    // One JSON event about a file ("start", "done", "failed", "progress"); nothing otherwise.
    void Event(const QString& event, const TBatchFile& file, QJsonObject fields = {});
    // The progress of the running files and of the batch. forced: something ended or the
    // terminal changed; a pipe then gets no extra lines, JSON no extra events.
    void Show(const std::vector<TBatchFile>& files, bool force);
    // The terminal's width changed: redraw at the new one.
    void Resized(const std::vector<TBatchFile>& files);
    void Summary(const std::vector<TBatchFile>& files);

private:
    void ClearBlock();

    std::FILE* FOut;
    std::FILE* FSummaryOut;
    bool FTerminal;
    bool FJson;
    int FWidth = 80;
    std::vector<int> FShownWidths; // of the block's lines on the terminal
    QElapsedTimer FBatchClock;
};

#pragma once

#include "BatchOptions.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

class TControlModels;
class TConsoleDialogs;
class TEncoderChild;

// One source file of the batch and what became of it.
struct TBatchFile
{
    enum TState
    {
        Refused,
        Pending,
        Running,
        Converted,
        Failed,
        Stopped
    };
    QString Source;
    TState State = Pending;
    QString Reason;
    QString Output;
    bool Reserved = false; // the empty output file was made by us
    // The hidden file the encoder writes; renamed to Output only once it succeeded.
    QString Partial;
    bool Written = false; // the encoder was started on Partial, so whatever it left was removed
    QString Line;
    QStringList Argv;
    QString Codec;
    QString Extension;
    double Length = 0;  // seconds to convert
    double Done = 0;    // seconds converted so far
    double Seconds = 0; // wall time taken
    QElapsedTimer Clock;
};

// Converts the files of one command line with the program's own builder, tables, presets,
// profiles and encoder tools, running up to the asked number of encoders at once.
class TBatchRun
{
public:
    // Progress goes to out; the summary too, unless the progress is JSON, when it goes to
    // standard error.
    TBatchRun(const TBatchOptions& options, TControlModels& models, TConsoleDialogs& dialogs, std::FILE* out);
    ~TBatchRun();

    // Everything; returns the exit status. signalFd carries one byte per signal caught: the
    // signal's number. SIGWINCH redraws, SIGCHLD only wakes it up, any other stops the batch.
    int Run(int signalFd);
    const std::vector<TBatchFile>& Files() const { return FFiles; }

private:
    void ListChoices();
    void ChooseOptions();
    void AddFiles();
    void ApplyTimes();
    void BuildLines();
    void ReservePartial(TBatchFile& file);
    void Convert(int signalFd);
    void Start(TBatchFile& file, std::unique_ptr<TEncoderChild>& child);
    void Finish(TBatchFile& file, TEncoderChild& child);
    void Discard(TBatchFile& file);
    void ShowProgress(bool force);
    void ClearBlock();
    void Emit(const QString& event, const TBatchFile& file, QJsonObject fields = {});
    void PrintSummary();
    QString StopReason() const;

    const TBatchOptions& FOptions;
    TControlModels& FModels;
    TConsoleDialogs& FDialogs;
    std::FILE* FOut;
    std::FILE* FSummaryOut;
    bool FTerminal;
    bool FJson;
    int FWidth = 80;
    std::vector<int> FShownWidths; // of the block's lines on the terminal
    int FStopSignal = 0;
    QElapsedTimer FBatchClock;
    std::vector<TBatchFile> FFiles;
    QString FScriptFolder;
};

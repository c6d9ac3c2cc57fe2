#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

// One source file of a quorvid-batch run and what became of it.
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
    // The hidden file the encoder writes; renamed to Output only once it succeeded.
    QString Partial;
    bool Written = false; // the encoder was started on Partial, so whatever it left was removed
    QString Line;
    QString Script; // the RealMedia script of this job alone, removed when it ends
    QStringList Argv;
    QString Codec;
    QString Extension;
    double Length = 0;  // seconds to convert
    double Done = 0;    // seconds converted so far
    double Seconds = 0; // wall time taken
    QElapsedTimer Clock;
};

// Removes the job's script, if it still has one.
void RemoveScript(TBatchFile& file);
// Nothing of an unfinished file stays: not the hidden file, not its script.
void Discard(TBatchFile& file);

#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TConvertingProgress;
class TCustomProc;
struct TRunSummary;

// Tells the desktop about a batch run: the progress of the whole batch and the files left on the
// program's taskbar entry while it goes, cleared at its end, and a notification at its end when
// no one is watching the program's window. None after Stop, which the user gave there.
class TDesktopProgress : public QObject
{
    Q_OBJECT
public:
    // watched: true while the user has the program's window in front of them.
    TDesktopProgress(TConvertingProgress& progress, TCustomProc& proc, std::function<bool()> watched,
                     QObject* parent = nullptr);

    static QString NotificationSummary();
    static QString NotificationBody(const TRunSummary& summary);

    // Follows the progress model while a run goes; called on its every change.
    void ProgressChanged();
    // The end of a run, however it ended.
    void RunEnded(const TRunSummary& summary);

private:
    TConvertingProgress& FProgress;
    TCustomProc& FProc;
    std::function<bool()> FWatched;
    // What the taskbar shows now, so a change is told once (the spinner changes the model twice a
    // second).
    QString FShown;
};

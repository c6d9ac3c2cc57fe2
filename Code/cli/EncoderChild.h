#pragma once

#include "ChildProcess.h"

#include <csignal>

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <sys/types.h>

// One encoder process of our own. Its progress lines come on standard output and its one-line
// reason on standard error, each on a pipe of its own, so nothing a path holds can make one
// pass for the other. Killing reaches its whole process group; the destructor kills and reaps
// a child that is still running.
class TEncoderChild
{
public:
    // Starts argv[0] with the arguments in the working folder; throws std::runtime_error.
    TEncoderChild(const QStringList& argv, const QString& workingFolder);
    ~TEncoderChild();
    TEncoderChild(const TEncoderChild&) = delete;
    TEncoderChild& operator=(const TEncoderChild&) = delete;

    // The pipes to wait on; -1 once a pipe has ended, which poll() then passes over.
    int OutputFd() const { return FProgress.Open ? FProgress.Fd : -1; }
    int ErrorFd() const { return FMessages.Open ? FMessages.Fd : -1; }
    // Reads what is waiting on both pipes (never blocks); false once both have ended.
    bool ReadAvailable();
    // The newest complete progress line, and the newest non-blank line of standard error.
    const QString& LastProgressLine() const { return FLastProgress; }
    const QString& LastMessageLine() const { return FLastMessage; }

    // True once the process has ended; Status() is then its wait status.
    bool Poll() { return FChild->Poll(); }
    int Status() const { return FChild->Status(); }
    void Kill() { FChild->KillGroup(SIGKILL); }
    pid_t Pid() const { return FChild->Pid(); }

private:
    struct TStream
    {
        int Fd = -1;
        bool Open = true;
        std::string Pending;
    };
    void ReadStream(TStream& stream, QString& last);

    std::unique_ptr<TChildProcess> FChild;
    TStream FProgress;
    TStream FMessages;
    QString FLastProgress;
    QString FLastMessage;
};

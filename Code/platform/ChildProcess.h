#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// How a child process is started.
struct TChildOptions
{
    // The executable's path first (no search in PATH), then its arguments; bytes as given.
    std::vector<std::string> Argv;
    // Empty: the parent's.
    std::string WorkingFolder;
    // Standard error on a pipe of its own instead of standard output's.
    bool SeparateErrors = false;
    // Standard input on a pipe nobody writes instead of /dev/null.
    bool InputPipe = false;
};

// One child process in a process group of its own, its output on pipes. The child asks the
// kernel to kill it when the thread that started it ends, so start it from a thread that
// outlives it: a parent killed outright then leaves nothing running. The destructor kills the
// group of a child that is still running and reaps it.
class TChildProcess
{
public:
    // Starts the child; throws std::runtime_error naming the program when it cannot run.
    explicit TChildProcess(const TChildOptions& options);
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    // Read ends, non-blocking; -1 when there is none. Output carries standard error too unless
    // it was asked for separately.
    int OutputFd() const { return FOutput; }
    int ErrorFd() const { return FErrors; }
    // Closes our write end of the input pipe, or does nothing.
    void CloseInput();

    // True once the child has ended (never blocks); Status() is then its wait status.
    bool Poll();
    // Blocks until the child has ended; returns its wait status.
    int Wait();
    bool Ended() const { return FEnded; }
    int Status() const { return FStatus; }
    // Sends the signal to the child's whole process group, so whatever it started goes too.
    void KillGroup(int signal);

private:
    pid_t FPid = -1;
    int FOutput = -1;
    int FErrors = -1;
    int FInput = -1;
    bool FEnded = false;
    int FStatus = 0;
};

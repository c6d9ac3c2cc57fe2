#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class TFd
{
public:
    TFd() = default;
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    int Release()
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }
    void Reset(int fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }

private:
    int FFd = -1;
};

[[noreturn]] void Fail(const std::string& program, const std::string& what, int error)
{
    throw std::runtime_error("cannot start " + program + ": " + what + std::strerror(error));
}

// A close-on-exec pipe whose ends are never 0, 1 or 2, so that setting up the child's
// standard streams cannot overwrite one end with another.
void MakePipe(TFd& readEnd, TFd& writeEnd, const std::string& program)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        Fail(program, "a pipe: ", errno);
    for (int i = 0; i < 2; ++i) {
        if (ends[i] <= STDERR_FILENO) {
            const int moved = ::fcntl(ends[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            ::close(ends[i]);
            ends[i] = moved;
        }
    }
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
    if (ends[0] < 0 || ends[1] < 0)
        Fail(program, "a pipe: ", errno);
}

// Everything below runs in the forked child of a possibly threaded parent: only calls that
// are safe there, no allocation.
[[noreturn]] void ChildFails(int reportFd)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

[[noreturn]] void RunChild(char* const* argv, const char* folder, int in, int out, int err, int reportFd, pid_t parent)
{
    struct sigaction defaults
    {
    };
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP)
            ::sigaction(s, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    ::setpgid(0, 0);
    // A parent that dies without cleaning up (SIGKILL, the OOM killer) takes the child along.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        ChildFails(reportFd);
    if (::getppid() != parent) // it died before the request was in place
        ::_exit(127);
    if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
        ChildFails(reportFd);
    if (folder && ::chdir(folder) != 0)
        ChildFails(reportFd);
    ::execve(argv[0], argv, environ);
    ChildFails(reportFd);
}

} // namespace

TChildProcess::TChildProcess(const TChildOptions& options)
{
    if (options.Argv.empty() || options.Argv.front().empty())
        throw std::runtime_error("cannot start a program: the command line is empty");
    const std::string& program = options.Argv.front();

    // All memory the child needs is made here, before the fork.
    std::vector<std::string> args = options.Argv;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* folder = options.WorkingFolder.empty() ? nullptr : options.WorkingFolder.c_str();

    TFd inRead, inWrite, outRead, outWrite, errRead, errWrite, reportRead, reportWrite;
    if (options.InputPipe) {
        MakePipe(inRead, inWrite, program);
    } else {
        inRead.Reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (inRead.Get() < 0)
            Fail(program, "/dev/null: ", errno);
    }
    MakePipe(outRead, outWrite, program);
    if (options.SeparateErrors)
        MakePipe(errRead, errWrite, program);
    MakePipe(reportRead, reportWrite, program);

    // No handler of ours may run in the child before it has reset them.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        RunChild(argv.data(), folder, inRead.Get(), outWrite.Get(),
                 options.SeparateErrors ? errWrite.Get() : outWrite.Get(), reportWrite.Get(), parent);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0)
        Fail(program, "", forkError);
    // Also from this side, so that a kill of the group right after the start reaches it.
    ::setpgid(pid, pid);

    // The child holds its own copies; ours would keep the pipes from ever reporting the end.
    inRead.Reset();
    outWrite.Reset();
    errWrite.Reset();
    reportWrite.Reset();
    int childError = 0;
    ssize_t n;
    do {
        n = ::read(reportRead.Get(), &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof childError)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        Fail(program, "", childError);
    }

    FPid = pid;
    FOutput = outRead.Release();
    FErrors = errRead.Release();
    FInput = inWrite.Release();
    for (const int fd : {FOutput, FErrors})
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

TChildProcess::~TChildProcess()
{
    if (!FEnded) {
        KillGroup(SIGKILL);
        Wait();
    }
    for (const int fd : {FOutput, FErrors, FInput})
        if (fd >= 0)
            ::close(fd);
}

void TChildProcess::CloseInput()
{
    if (FInput >= 0)
        ::close(FInput);
    FInput = -1;
}

bool TChildProcess::Poll()
{
    if (FEnded)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(FPid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == FPid) {
        FEnded = true;
        FStatus = status;
    } else if (r < 0) {
        // Reaped elsewhere: nothing is left to wait for.
        FEnded = true;
        FStatus = -1;
    }
    return FEnded;
}

int TChildProcess::Wait()
{
    if (FEnded)
        return FStatus;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(FPid, &status, 0);
    } while (r < 0 && errno == EINTR);
    FEnded = true;
    FStatus = r == FPid ? status : -1;
    return FStatus;
}

void TChildProcess::KillGroup(int signal)
{
    if (!FEnded && FPid > 0)
        ::kill(-FPid, signal);
}

/*
 * Tests TChildProcess, which starts a program described by TChildOptions: its argv, working
 * folder, an optional input pipe, and whether errors get a separate pipe. The tests check that
 * output arrives on the pipes, that the exit status is kept across Wait, Poll and Ended, and that
 * a failed start throws std::runtime_error and leaves no child behind. They also check that the
 * child leads its own process group, that signal dispositions start from their defaults, and that
 * the child is killed both when the object is destroyed and when its parent is killed outright.
 * Alive and GoneWithin read /proc so that zombies count as gone.
 */
#include "ChildProcess.h"

#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the script through /bin/sh -c, so shell syntax such as redirection, & and exit codes is
// available.
TChildOptions Shell(const std::string& script)
{
    TChildOptions options;
    options.Argv = {"/bin/sh", "-c", script};
    return options;
}

// Everything the pipe carries until its writers have all closed it.
std::string ReadToEnd(int fd)
{
    std::string all;
    char buffer[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Waits up to 5 seconds per read. A child that never closes its end yields "<timeout>" in
        // the compared text instead of hanging the test.
        if (::poll(&p, 1, 5000) <= 0)
            return all + "<timeout>";
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // read returns 0 only once every write end is closed, including copies held by the child's
        // own children.
        if (n == 0)
            return all;
        if (n > 0)
            all.append(buffer, static_cast<size_t>(n));
        else if (errno != EAGAIN && errno != EINTR)
            return all;
    }
}

bool Alive(pid_t pid)
{
    // A zombie still answers kill(0); only a running or sleeping process counts here.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    int read = 0;
    char state = 'X';
    // Skips the pid and the parenthesised name and reads the one-letter state. state starts as
    // 'X', so a parse failure counts as not alive.
    read = std::fscanf(f, "%*d (%*[^)]) %c", &state);
    std::fclose(f);
    return read == 1 && state != 'Z' && state != 'X';
}

bool GoneWithin(pid_t pid, int ms)
{
    // Checks every 20 ms. A limit of 2000 ms gives up to 100 checks plus the final one after the
    // loop.
    for (int waited = 0; waited < ms; waited += 20) {
        if (!Alive(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !Alive(pid);
}

} // namespace

TEST(ChildProcess, OutputAndErrorsArriveMergedOrApartAndTheStatusIsKept)
{
    struct TCase
    {
        bool Separate;
        const char* Output;
        const char* Errors;
    };
    // When merged, stderr shares the output pipe, so both lines arrive there in order and ErrorFd
    // reports -1.
    const TCase cases[] = {{false, "out\nerr\n", ""}, {true, "out\n", "err\n"}};
    for (const TCase& c : cases) {
        TChildOptions options = Shell("echo out; echo err >&2; exit 3");
        options.SeparateErrors = c.Separate;
        TChildProcess child(options);
        EXPECT_EQ(ReadToEnd(child.OutputFd()), c.Output);
        if (c.Separate)
            EXPECT_EQ(ReadToEnd(child.ErrorFd()), c.Errors);
        else
            EXPECT_EQ(child.ErrorFd(), -1);
        const int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        // After Wait, Poll and Ended both report the child as finished, so the status is not lost
        // by the earlier reap.
        EXPECT_TRUE(child.Poll());
        EXPECT_TRUE(child.Ended());
    }
}

TEST(ChildProcess, RunsInTheWorkingFolderWithTheInputAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct TCase
    {
        bool InputPipe;
        bool CloseInput;
    };
    // cat ends at once on /dev/null, and on the pipe once our end is closed.
    for (const TCase c : {TCase{false, false}, TCase{true, true}}) {
        TChildOptions options = Shell("pwd; cat; echo end");
        options.WorkingFolder = dir.path().toStdString();
        options.InputPipe = c.InputPipe;
        TChildProcess child(options);
        if (c.CloseInput)
            child.CloseInput();
        // pwd proves the child ran in WorkingFolder. cat adds nothing, so "end" appears only if
        // cat saw end of input.
        EXPECT_EQ(ReadToEnd(child.OutputFd()), dir.path().toStdString() + "\nend\n");
        EXPECT_EQ(child.Wait(), 0);
    }
}

TEST(ChildProcess, AProgramThatCannotStartIsNamedAndLeavesNoChild)
{
    QTemporaryDir dir;
    struct TCase
    {
        TChildOptions Options;
        const char* Message;
    };
    TChildOptions missing;
    // A program that does not exist. The message must carry its name and the errno text.
    missing.Argv = {dir.path().toStdString() + "/no-such-encoder"};
    TChildOptions badFolder = Shell("true");
    // A working folder that does not exist makes the start fail too, and the message names
    // argv[0], here /bin/sh.
    badFolder.WorkingFolder = dir.path().toStdString() + "/gone";
    TChildOptions empty;
    const TCase cases[] = {
        {missing, "no-such-encoder: No such file or directory"},
        {badFolder, "cannot start /bin/sh: No such file or directory"},
        {empty, "the command line is empty"},
    };
    for (const TCase& c : cases) {
        try {
            TChildProcess child(c.Options);
            // Reaching this line means the constructor did not throw.
            ADD_FAILURE() << "started: " << c.Message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        int status = 0;
        // waitpid(-1, WNOHANG) failing with ECHILD means this process has no children at all,
        // neither running nor unreaped.
        EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a child was left behind";
        EXPECT_EQ(errno, ECHILD);
    }
}

TEST(ChildProcess, AKillReachesTheWholeGroupAndSignalsStartFromTheirDefaults)
{
    // Ignored here, so the child would ignore it too if its start did not reset it.
    struct sigaction ignore
    {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // SIGTERM is ignored only while the child is started and is restored right after. An inherited
    // SIG_IGN would survive exec.
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &previous), 0);
    TChildProcess child(Shell("sleep 30 & echo $!; wait"));
    ::sigaction(SIGTERM, &previous, nullptr);
    // The child must lead a new process group, so its group id equals its pid.
    EXPECT_EQ(::getpgid(child.Pid()), child.Pid());
    std::string line;
    char c;
    // Collects the background pid one byte at a time until a newline arrives, giving up after 200
    // polls of 50 ms.
    for (int i = 0; i < 200 && line.find('\n') == std::string::npos; ++i) {
        pollfd p{child.OutputFd(), POLLIN, 0};
        ::poll(&p, 1, 50);
        while (::read(child.OutputFd(), &c, 1) == 1)
            line += c;
    }
    // $! printed by the shell is the pid of the backgrounded sleep.
    const pid_t sleeper = static_cast<pid_t>(std::stol(line));
    EXPECT_EQ(::getpgid(sleeper), child.Pid());
    child.KillGroup(SIGTERM);
    const int status = child.Wait();
    // The shell must have died of SIGTERM. That proves the ignore set above did not carry into the
    // child.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // The sleep is in the same group, so the group kill must end it as well.
    EXPECT_TRUE(GoneWithin(sleeper, 2000));
}

TEST(ChildProcess, TheDestructorKillsAndReapsARunningChild)
{
    pid_t pid = -1;
    {
        // exec makes the pid that of sleep itself, not of a shell waiting on it.
        TChildProcess child(Shell("exec sleep 30"));
        pid = child.Pid();
        EXPECT_TRUE(Alive(pid));
        EXPECT_FALSE(child.Poll());
    }
    // Once the destructor has run, kill(pid, 0) failing with ESRCH means no process and no zombie
    // remain, so the child was killed and reaped.
    EXPECT_EQ(::kill(pid, 0), -1) << "not reaped";
    EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcess, AParentKilledOutrightTakesItsChildAlong)
{
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    // An intermediate process owns the TChildProcess, so that this test can kill it without any
    // destructor running.
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        ::close(report[0]);
        try {
            TChildProcess child(Shell("exec sleep 30"));
            const pid_t pid = child.Pid();
            // Passes the grandchild's pid back through the pipe, then waits in pause until it is
            // killed.
            [[maybe_unused]] const ssize_t n = ::write(report[1], &pid, sizeof pid);
            ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(report[1]);
    pid_t encoder = -1;
    // If the intermediate process failed before writing, it exits, the pipe closes, read returns 0
    // and the assertion fails.
    ASSERT_EQ(::read(report[0], &encoder, sizeof encoder), static_cast<ssize_t>(sizeof encoder));
    ::close(report[0]);
    EXPECT_TRUE(Alive(encoder));
    // SIGKILL gives the owner no chance to clean up, so the grandchild's end must come from how it
    // was started.
    ASSERT_EQ(::kill(parent, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(parent, &status, 0), parent);
    // Alive ignores zombies, so an orphan that died but has not yet been reaped still counts as
    // gone.
    EXPECT_TRUE(GoneWithin(encoder, 2000));
}

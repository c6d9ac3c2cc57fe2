// Source names as Linux holds them, bytes of any kind, through quorvid-batch with real
// conversions: each file converts to an output named after the very same bytes, or is refused
// with its reason. Arguments and names are handled as bytes here, never through QString's UTF-8.
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QThread>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn, so the child gets this process's environment.
extern char** environ;

namespace {

struct TOddName
{
    const char* Label;
    std::string Source;  // the source's name, bytes
    const char* Clip;    // the generated clip it is a copy of
    std::string Output;  // the expected output name (--type 3gp), empty when refused
    const char* Refusal; // the reason in the summary when refused
};

// 246 'n' plus ".mp4" makes a 250-byte name, under the usual 255-byte limit for one name on Linux;
// the ".3gp" output is 250 bytes too.
const std::string cstLong = std::string(246, 'n') + ".mp4";

// Each output keeps the source's bytes up to the extension and ends in ".3gp". Only the RealMedia
// name with a line break is refused, so the run expects exactly one failure.
const TOddName cstNames[] = {
    {"Latin-1", "caf\xe9.mp4", "clip.mp4", "caf\xe9.3gp", nullptr},
    {"invalid UTF-8", "\xff\xfe bad \x80\xc3.avi", "clip.avi", "\xff\xfe bad \x80\xc3.3gp", nullptr},
    {"Latin-1 RealMedia through the script",
     "r\xe9"
     "al.rm",
     "clip.rm",
     "r\xe9"
     "al.3gp",
     nullptr},
    {"blanks at both ends", "  spaced  .mp4", "clip.mp4", "  spaced  .3gp", nullptr},
    {"equals signs", "x=y=z.mp4", "clip.mp4", "x=y=z.3gp", nullptr},
    {"percent signs", "100%25 %d %s%%.mp4", "clip.mp4", "100%25 %d %s%%.3gp", nullptr},
    {"quotes", "say \"cheese\" 'now'.mp4", "clip.mp4", "say \"cheese\" 'now'.3gp", nullptr},
    {"quotes in RealMedia", "the \"show\".rmvb", "clip.rmvb", "the \"show\".3gp", nullptr},
    {"backslashes", "back\\slash\\\\ end\\.mp4", "clip.mp4", "back\\slash\\\\ end\\.3gp", nullptr},
    {"a backslash before a quote", "a\\\"b.mp4", "clip.mp4", "a\\\"b.3gp", nullptr},
    {"a tab", "tab\there.mp4", "clip.mp4", "tab\there.3gp", nullptr},
    {"250 bytes", cstLong, "clip.mp4", std::string(246, 'n') + ".3gp", nullptr},
    {"a line break in an ordinary source", "line\nbreak.mp4", "clip.mp4", "line\nbreak.3gp", nullptr},
    {"a line break in RealMedia", "two\nlines.rm", "clip.rm", "",
     "its name holds a line break, which the one-line RealMedia script cannot carry"},
};

// Copies a file by byte path. Returns false when the target cannot be opened or the source reads
// as empty, so a missing clip fails the test at the copy.
bool CopyBytes(const std::string& from, const std::string& to)
{
    const QByteArray bytes = ReadFileBytes(QString::fromStdString(from));
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || bytes.isEmpty())
        return false;
    // A short write counts as failure.
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

// Lists names as raw bytes, without "." and "..", so names that are not UTF-8 still compare
// exactly; an unreadable folder gives an empty set.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        ::closedir(dir);
    }
    return names;
}

off_t SizeOf(const std::string& path)
{
    struct stat st
    {
    };
    // -1 when stat fails, which also fails the size check in the test.
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

struct TRun
{
    // Stays -1 when the spawn fails, the run times out or the program does not exit normally.
    int ExitCode = -1;
    std::string Out;
};

// Runs the program with byte arguments; stdout and stderr go to one file.
TRun RunBytes(const std::string& program, const std::vector<std::string>& args, const std::string& outFile,
              int timeoutMs)
{
    // argv[0] is the program path, followed by the byte arguments unchanged.
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added: descriptor 1 is opened on the file first and then
    // duplicated onto 2, so stdout and stderr share one file.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    TRun run;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn leaves ExitCode at -1 and Out empty.
    if (rc != 0)
        return run;
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    // Polls every 50 ms instead of blocking, so the timeout can be applied.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (timer.elapsed() > timeoutMs) {
            ::kill(pid, SIGINT);
            ::waitpid(pid, &status, 0);
            return run;
        }
        QThread::msleep(50);
    }
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after the child has exited, so the output is complete.
    run.Out = ReadFileBytes(QString::fromStdString(outFile)).toStdString();
    return run;
}

} // namespace

TEST(OddNames, EachConvertsUnderItsOwnBytesOrIsRefusedWithItsReason)
{
    TTempProgramFolder program;
    program.CopyProgramFiles({"quorvid-batch", "favc", "ravc"});
    const std::string sources = program.MakeFolder("sources").toStdString();
    const std::string out = program.MakeFolder("out").toStdString();
    // One run with two jobs at once; each source is appended below as a full byte path.
    std::vector<std::string> args{"--type", "3gp", "--quality", "low", "--jobs", "2", "--output", out};
    for (const TOddName& n : cstNames) {
        // The name is joined as plain std::string bytes, so it reaches the file system exactly as
        // written in the table.
        ASSERT_TRUE(CopyBytes(TestMediaFolder().toStdString() + n.Clip, sources + n.Source)) << n.Label;
        args.push_back(sources + n.Source);
    }
    // 240 s allows for real conversions; the output file lies in the home folder, not in the
    // output folder whose listing is compared.
    const TRun run = RunBytes(program.Path().toStdString() + "quorvid-batch", args,
                              program.Home().toStdString() + "batch.txt", 240000);
    ASSERT_NE(run.ExitCode, -1) << "quorvid-batch did not end by itself";
    // Status 1 is expected because one source is refused.
    EXPECT_EQ(run.ExitCode, 1) << run.Out; // one refused
    const std::set<std::string> written = NamesIn(out);
    std::set<std::string> expected;
    for (const TOddName& n : cstNames) {
        if (!n.Refusal) {
            expected.insert(n.Output);
            EXPECT_TRUE(written.count(n.Output)) << n.Label << "\n" << run.Out;
            // More than 1000 bytes rules out an empty or stub output.
            EXPECT_GT(SizeOf(out + n.Output), 1000) << n.Label;
            // The summary names source and output in their raw bytes; "converted" is followed by
            // two blanks.
            EXPECT_NE(run.Out.find("converted  " + sources + n.Source + " -> " + out + n.Output + "  ("),
                      std::string::npos)
                << n.Label << "\n"
                << run.Out;
        } else {
            // "failed" plus five blanks is 11 characters, the same as "converted" plus two, so
            // names line up in the summary.
            EXPECT_NE(run.Out.find("failed     " + sources + n.Source + ": " + n.Refusal), std::string::npos)
                << n.Label << "\n"
                << run.Out;
        }
    }
    // Set equality also catches outputs under other names and any left over for the refused
    // source.
    EXPECT_EQ(written, expected) << "outputs under other names, or left behind";
    // With the table as it stands this reads "13 converted, 1 failed".
    EXPECT_NE(run.Out.find(std::to_string(expected.size()) + " converted, 1 failed"), std::string::npos) << run.Out;
}

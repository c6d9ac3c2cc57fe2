/*
 * Exercises TAdvanceSystem and RunAndCapture, which run the program folder's "enc" shell script as
 * a child and hand its output over in chunks. Each test writes a small script, runs it, and checks
 * the chunks and the TRunOutcome: not started, exited with a status and last line, or signalled.
 * Further checks cover the child's working folder, pipes and process group, and that no descriptor
 * is left open. The threaded tests show that a runner starts suspended and delivers chunks later
 * through the event loop. Queued chunks die with their context, and a cancelled runner ends its
 * child or never starts one.
 */
#include "AdvanceSystem.h"
#include "EngineTestSupport.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

class RunnerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        // A fresh program folder for each test, so scripts and marker files from one test never
        // reach another.
        P = Program->Path();
    }

    // Runs the program folder's "enc" script (its path holds a blank) and collects the chunks.
    bool Run(const QString& arguments, QStringList& chunks, TRunOutcome* outcome = nullptr)
    {
        // The argument text is appended to the path as written, so quotes in it group words;
        // outcome may be null.
        return RunAndCapture(
            P + "enc" + arguments, [&chunks](const QString& chunk) { chunks << chunk; }, outcome);
    }

    std::unique_ptr<TTempProgramFolder> Program;
    QString P;
};

struct TCaptureCase
{
    const char* Name;
    QByteArray Script;
    QStringList Chunks;
};

TEST_F(RunnerTest, DeliversOnlyWhatTheRulesLetThrough)
{
    // 3000 bytes = 1023 + 1023 + 954.
    WriteFileBytes(P + "burst.bin", QByteArray(1023, 'a') + QByteArray(1023, 'b') + QByteArray(954, 'c'));
    // 2046 bytes, two full 1023-byte pieces; only the second is expected.
    WriteFileBytes(P + "exact.bin", QByteArray(1023, 'a') + QByteArray(1023, 'b'));
    const TCaptureCase cases[] = {
        {"silence", "sleep 0.3\n", {}},
        // One write of 3000 bytes: three pieces are read, only the last one is handed over.
        {"burst", "sleep 0.2\ncat burst.bin\nsleep 0.2\n", {QString(954, 'c')}},
        {"exactly 2046 at the end", "cat exact.bin\n", {QString(1023, 'b')}},
        {"zero byte", "printf 'abc\\000def'\n", {"abc"}},
        {"two chunks in order", "printf one\nsleep 0.2\nprintf two\n", {"one", "two"}},
    };
    for (const auto& c : cases) {
        WriteScript(P + "enc", c.Script);
        QStringList chunks;
        TRunOutcome outcome;
        // Each script exits with status 0, so each outcome must count as success.
        EXPECT_TRUE(Run("", chunks, &outcome)) << c.Name;
        EXPECT_EQ(chunks, c.Chunks) << c.Name;
        EXPECT_TRUE(outcome.Succeeded()) << c.Name;
    }
}

TEST_F(RunnerTest, AMissingExecutableReturnsFalseAndLeavesNothingOpen)
{
    // Taken before the run so that a pipe descriptor left open by a failed start shows as a
    // difference.
    const int before = OpenDescriptorCount();
    QStringList chunks;
    TRunOutcome outcome;
    // Preset to Exited so the check below shows that the failed run itself set NotStarted.
    outcome.Kind = TRunOutcome::Exited;
    // The fresh folder holds no "enc" script, so the start fails.
    EXPECT_FALSE(Run(" -y -i \"x.mp4\"", chunks, &outcome));
    EXPECT_TRUE(chunks.isEmpty());
    EXPECT_EQ(outcome.Kind, TRunOutcome::NotStarted);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(RunnerTest, RunsInTheProgramFolderWithPipesAndItsOwnGroup)
{
    ASSERT_TRUE(P.contains(' '));
    // Prints eight fields: working folder, the two arguments, the targets of descriptors 0, 1 and
    // 2, the process group (field 5 of /proc/self/stat) and the shell's pid.
    WriteScript(P + "enc", "out=\"$(pwd)|$1|$2|$(readlink /proc/$$/fd/0)|$(readlink /proc/$$/fd/1)|"
                           "$(readlink /proc/$$/fd/2)|$(cut -d' ' -f5 /proc/$$/stat)|$$\"\n"
                           "printf '%s' \"$out\"\n");
    const int before = OpenDescriptorCount();
    QStringList chunks;
    ASSERT_TRUE(Run(" -y \"a b.mp4\"", chunks));
    EXPECT_EQ(OpenDescriptorCount(), before);
    ASSERT_EQ(chunks.size(), 1);
    const QStringList f = chunks[0].split('|');
    ASSERT_EQ(f.size(), 8) << chunks[0].toStdString();
    EXPECT_EQ(f[0] + "/", P);
    EXPECT_EQ(f[1], "-y");
    EXPECT_EQ(f[2], "a b.mp4");
    // stdin and stdout are distinct pipes and stderr shares stdout's pipe.
    EXPECT_TRUE(f[3].startsWith("pipe:")) << f[3].toStdString();
    EXPECT_TRUE(f[4].startsWith("pipe:")) << f[4].toStdString();
    EXPECT_NE(f[3], f[4]);
    EXPECT_EQ(f[4], f[5]);
    // Group id equals pid: the child leads a process group of its own.
    EXPECT_EQ(f[6], f[7]);
}

TEST_F(RunnerTest, StdinIsAPipeThatNeverEnds)
{
    // A child that reads its input would block: nobody writes, and the write end stays open.
    WriteScript(P + "enc", "exec 3<&0\n(sleep 0.4; kill $$) &\nread line\necho got \"$line\"\n");
    QStringList chunks;
    TRunOutcome outcome;
    ASSERT_TRUE(Run("", chunks, &outcome));
    EXPECT_TRUE(chunks.isEmpty()) << chunks.join('|').toStdString();
    // Ended by its own kill, so the outcome is Signalled and nothing was printed.
    EXPECT_EQ(outcome.Kind, TRunOutcome::Signalled);
}

TEST_F(RunnerTest, RecordsTheExitStatusAndTheLastLine)
{
    // The progress text on stdout ends in a carriage return; LastLine is expected to be the stderr
    // message, without its newline.
    WriteScript(P + "enc", "printf 'frame=    1 time=0.04\\r'\necho 'Cannot read the input file' >&2\nexit 3\n");
    QStringList chunks;
    TRunOutcome outcome;
    ASSERT_TRUE(Run("", chunks, &outcome));
    EXPECT_EQ(outcome.Kind, TRunOutcome::Exited);
    EXPECT_EQ(outcome.Status, 3);
    EXPECT_EQ(outcome.LastLine, "Cannot read the input file");
    EXPECT_FALSE(outcome.Succeeded());
}

TEST_F(RunnerTest, TheThreadHandsChunksOverInOrderWithoutWaiting)
{
    WriteScript(P + "enc", "printf one\nsleep 0.1\nprintf two\nexit 2\n");
    QStringList chunks;
    std::vector<QThread*> threads;
    QObject context;
    // The third argument is the context whose event loop receives the chunks.
    auto runner = std::make_unique<TAdvanceSystem>(
        P + "enc",
        [&](const QString& chunk) {
            chunks << chunk;
            threads.push_back(QThread::currentThread());
        },
        &context);
    // Created suspended.
    QThread::msleep(100);
    // Not running 100 ms after construction: only start() runs the thread.
    EXPECT_FALSE(runner->isRunning());
    EXPECT_FALSE(runner->isFinished());
    runner->start();
    ASSERT_TRUE(runner->wait(10000));
    // The worker never waited for the hand-over.
    EXPECT_TRUE(chunks.isEmpty());
    EXPECT_EQ(runner->Outcome().Status, 2);
    // Chunks are still queued while the context lives and arrive only at processEvents, in order,
    // on the main thread.
    runner.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(chunks, QStringList({"one", "two"}));
    for (QThread* t : threads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

TEST_F(RunnerTest, ReleaseWaitsForTheThreadAndQueuedChunksDieWithTheirContext)
{
    WriteScript(P + "enc", "printf late\n");
    QStringList chunks;
    {
        QObject context;
        // Declared after the context, so it is destroyed first; its destruction waits for the
        // thread, and the context's end then discards the queued "late" chunk.
        TAdvanceSystem runner(
            P + "enc", [&](const QString& chunk) { chunks << chunk; }, &context);
        runner.start();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(chunks.isEmpty());
}

// A run given up before its child exists starts none; one given up while the child runs ends it.
TEST_F(RunnerTest, ACancelledRunStartsNoChildOrEndsTheOneItStarted)
{
    // "started" shows that the child ran; "finished" would appear only if the 30 s sleep ran out.
    WriteScript(P + "enc", "touch started\nsleep 30\ntouch finished\n");
    const struct
    {
        const char* Name;
        bool BeforeStart;
    } cases[] = {{"before start", true}, {"while running", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(P + "started");
        TAdvanceSystem runner(P + "enc", [](const QString&) {});
        if (c.BeforeStart)
            runner.Cancel();
        runner.start();
        if (!c.BeforeStart) {
            QElapsedTimer appeared;
            appeared.start();
            // Waits up to 5 s for the child to be running before cancelling it.
            while (!QFile::exists(P + "started") && appeared.elapsed() < 5000)
                QThread::msleep(10);
            ASSERT_TRUE(QFile::exists(P + "started"));
            runner.Cancel();
        }
        // 3 s is far below the script's 30 s sleep, so ending in time shows that the child was
        // stopped.
        ASSERT_TRUE(runner.wait(3000));
        EXPECT_EQ(QFile::exists(P + "started"), !c.BeforeStart);
        EXPECT_FALSE(QFile::exists(P + "finished"));
        EXPECT_EQ(runner.Outcome().Kind, c.BeforeStart ? TRunOutcome::NotStarted : TRunOutcome::Signalled);
    }
}

TEST_F(RunnerTest, AProgramKilledOutrightTakesItsEncoderAlong)
{
    // exec keeps the shell's pid, so enc.pid names the sleeping process.
    WriteScript(P + "enc", "echo $$ > enc.pid\nexec sleep 30\n");
    // The runner runs in a forked copy, so that the copy can be killed with SIGKILL without any
    // cleanup of its own.
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        QStringList chunks;
        // Blocks until the script ends; _exit skips destructors and atexit handlers in the copy.
        Run("", chunks);
        ::_exit(0);
    }
    pid_t encoder = 0;
    ASSERT_TRUE(WaitFor([&] {
        encoder = ReadFileBytes(P + "enc.pid").trimmed().toInt();
        return encoder > 0;
    }));
    // The encoder must be alive before its parent is killed, or the check below would prove
    // nothing.
    ASSERT_EQ(::kill(encoder, 0), 0);
    ASSERT_EQ(::kill(program, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    // Re-parented and reaped by init once the kernel has killed it; a zombie has no exe link.
    EXPECT_TRUE(WaitFor(
        [&] {
            // Either the process is gone or it is a zombie, waiting up to 2000 for that to happen.
            return !QFile::exists(QStringLiteral("/proc/%1/exe").arg(encoder)) ||
                   QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(encoder)).isEmpty();
        },
        2000));
}

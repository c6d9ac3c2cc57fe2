/*
 * Starts an encoder command line as a child process and hands its captured output on in pieces
 * until the child has ended. RunAndCapture splits the line, starts a TChildProcess in the program
 * folder, then loops: it checks the cancel flag, polls for exit, and reads whatever waits on the
 * output pipe. It passes the newest piece to the handler and keeps a 4096-byte tail from which the
 * last line is taken. TAdvanceSystem runs the same function on its own thread, with FCancelled as
 * the cancel flag and FOutcome as the result, and posts each piece as a queued call to the context
 * object.
 */
#include "AdvanceSystem.h"

#include "ChildProcess.h"
#include "CommandLine.h"
#include "ErrorHandler.h"
#include "PathBytes.h"
#include "Platform.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int cstPieceSize = 1023;
// After every piece handed on, the loop sleeps this long, so the handler is called at most about
// twice a second.
constexpr int cstPauseAfterChunkMs = 500;
constexpr int cstIdleWaitMs = 100;
// Enough of the output's end to hold the encoder's last line.
constexpr qsizetype cstTailSize = 4096;

// A failing ioctl counts as nothing waiting, so the caller falls back to poll() instead of
// reading.
int BytesWaiting(int fd)
{
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

// An interrupted read is retried; an error or end of file gives an empty piece rather than a
// negative size.
QByteArray ReadPiece(int fd)
{
    QByteArray piece(cstPieceSize, '\0');
    ssize_t n;
    do {
        n = ::read(fd, piece.data(), cstPieceSize);
    } while (n < 0 && errno == EINTR);
    piece.resize(n > 0 ? n : 0);
    return piece;
}

// The text handed over ends at the first zero byte.
QString ChunkText(const QByteArray& piece)
{
    const qsizetype zero = piece.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? piece : piece.left(zero));
}

// Zero bytes become spaces so they do not cut the text, and carriage returns split lines like
// newlines: for a tail of "frame=20\rError opening\n" the result is "Error opening".
QString LastLineOf(QByteArray tail)
{
    tail.replace('\0', ' ');
    const QString text = QString::fromUtf8(tail);
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    return {};
}

// A lone "/" is kept; "/opt/q//" becomes "/opt/q".
QString ProgramFolderWithoutSlash()
{
    QString folder = Platform().ProgramFolder();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

bool RunAndCapture(const QString& commandLine, const TChunkHandler& onChunk, TRunOutcome* outcome,
                   const std::atomic<bool>* cancel)
{
    // With no flag given, the run can never be cancelled.
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    TRunOutcome local;
    // The outcome is reset first, so every early false return leaves Kind as NotStarted.
    TRunOutcome& result = outcome ? *outcome : local;
    result = TRunOutcome();

    const QStringList args = SplitCommandLine(commandLine);
    if (args.isEmpty())
        return false;

    TChildOptions options;
    for (const QString& a : args)
        options.Argv.push_back(PathToBytes(a).toStdString());
    options.WorkingFolder = PathToBytes(ProgramFolderWithoutSlash()).toStdString();
    options.InputPipe = true; // a pipe nobody writes, as the encoders have always had
    if (cancelled())
        return false;
    // A pipe or process that cannot be made shows up as an exception here and is turned into a
    // false return.
    std::unique_ptr<TChildProcess> child;
    try {
        child = std::make_unique<TChildProcess>(options);
    } catch (const std::exception&) {
        return false;
    }

    const int fd = child->OutputFd();
    QByteArray tail;
    bool running = true;
    bool killed = false;
    int status = 0;
    for (;;) {
        // The group is killed only once; the loop still runs until Poll reports the end, so the
        // killed child's status is collected.
        if (running && !killed && cancelled()) {
            child->KillGroup(SIGKILL);
            killed = true;
        }
        // The exit status is read before the pipe is looked into, so output written just
        // before the end is still delivered in the last pass.
        if (child->Poll()) {
            running = false;
            status = child->Status();
        }

        const int waiting = BytesWaiting(fd);
        if (waiting > 0) {
            QByteArray piece;
            if (waiting <= cstPieceSize) {
                piece = ReadPiece(fd);
                tail += piece;
            } else {
                // Only the newest piece of a burst matters for progress; the rest is dropped.
                do {
                    piece = ReadPiece(fd);
                    tail += piece;
                } while (piece.size() == cstPieceSize && BytesWaiting(fd) > 0);
            }
            // Only the last 4096 bytes are kept, enough for LastLineOf.
            if (tail.size() > cstTailSize)
                tail = tail.right(cstTailSize);
            onChunk(ChunkText(piece));
            std::this_thread::sleep_for(std::chrono::milliseconds(cstPauseAfterChunkMs));
        } else if (running) {
            // Waiting on the pipe instead of spinning: output is still seen at once, but a
            // silent encoder costs no CPU.
            pollfd p{fd, POLLIN, 0};
            // When poll reports readiness without POLLIN, as on a closed pipe, it would return at
            // once on every pass, so the loop sleeps instead of spinning.
            const int ready = ::poll(&p, 1, cstIdleWaitMs);
            if (ready > 0 && (p.revents & POLLIN) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(cstIdleWaitMs));
        }
        if (!running)
            break;
    }

    // A status of -1 is passed on as an exit status of -1 without going through the wait macros.
    if (status == -1) {
        result.Kind = TRunOutcome::Exited;
        result.Status = -1;
    } else if (WIFSIGNALED(status)) {
        result.Kind = TRunOutcome::Signalled;
        result.Status = WTERMSIG(status);
    } else {
        result.Kind = TRunOutcome::Exited;
        result.Status = WEXITSTATUS(status);
    }
    result.LastLine = LastLineOf(tail);
    return true;
}

TAdvanceSystem::TAdvanceSystem(const QString& commandLine, TChunkHandler onChunk, QObject* context)
    : FCommandLine(commandLine), FOnChunk(std::move(onChunk)),
      FContext(context ? context : QCoreApplication::instance())
{
}

TAdvanceSystem::~TAdvanceSystem()
{
    // The thread must have ended before its members are destroyed, since run() writes FOutcome and
    // reads FCancelled.
    wait();
}

void TAdvanceSystem::run()
{
    // The queued call carries its own copies of the handler and the chunk, so it does not reach
    // back into this object when it runs later on the context's thread.
    QObject* const context = FContext;
    const TChunkHandler handler = FOnChunk;
    RunAndCapture(
        FCommandLine,
        [context, handler](const QString& chunk) {
            if (!context || !handler)
                return;
            QMetaObject::invokeMethod(
                context, [handler, chunk] { Guarded([&] { handler(chunk); }); }, Qt::QueuedConnection);
        },
        &FOutcome, &FCancelled);
}

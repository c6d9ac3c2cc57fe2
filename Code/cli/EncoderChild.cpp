/*
 * Starts an encoder through TChildProcess with standard output and standard error on separate
 * pipes, and keeps for each pipe its descriptor, whether it is still open and its unfinished line.
 * ReadAvailable drains both pipes without blocking and keeps only the newest non-blank line of
 * each, which the scheduler reads for progress and for a failure's reason.
 */
#include "EncoderChild.h"

#include "PathBytes.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <unistd.h>

TEncoderChild::TEncoderChild(const QStringList& argv, const QString& workingFolder)
{
    TChildOptions options;
    for (const QString& a : argv)
        options.Argv.push_back(PathToBytes(a).toStdString());
    options.WorkingFolder = PathToBytes(workingFolder).toStdString();
    // SeparateErrors gives standard error a pipe of its own, apart from the progress lines.
    options.SeparateErrors = true;
    FChild = std::make_unique<TChildProcess>(options);
    FProgress.Fd = FChild->OutputFd();
    FMessages.Fd = FChild->ErrorFd();
}

TEncoderChild::~TEncoderChild() = default;

bool TEncoderChild::ReadAvailable()
{
    ReadStream(FProgress, FLastProgress);
    ReadStream(FMessages, FLastMessage);
    return FProgress.Open || FMessages.Open;
}

void TEncoderChild::ReadStream(TStream& stream, QString& last)
{
    // A line ends at "\r" (progress redrawn in place) or "\n"; only the newest non-blank counts.
    auto take = [&last](const std::string& line) {
        // The reason may quote a path: its bytes are kept as they are.
        const QString text = PathFromBytes(QByteArray(line.data(), static_cast<qsizetype>(line.size()))).trimmed();
        if (!text.isEmpty())
            last = text;
    };
    std::array<char, 4096> buffer{};
    while (stream.Open) {
        const ssize_t n = ::read(stream.Fd, buffer.data(), buffer.size());
        if (n > 0) {
            stream.Pending.append(buffer.data(), static_cast<size_t>(n));
            size_t cut;
            // A "\r\n" pair leaves an empty line between the two characters, which take then
            // ignores because it is blank.
            while ((cut = stream.Pending.find_first_of("\r\n")) != std::string::npos) {
                take(stream.Pending.substr(0, cut));
                stream.Pending.erase(0, cut + 1);
            }
        } else if (n == 0) {
            // At the end of the stream, a last line without a line ending still counts.
            take(stream.Pending);
            stream.Pending.clear();
            stream.Open = false;
        } else if (errno != EINTR) {
            return; // EAGAIN: nothing more for now
        }
    }
}

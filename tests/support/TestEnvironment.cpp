/*
 * Holds the process-wide fake platform and fake dialogs, plus small file, printing and waiting
 * helpers for the tests. FakePlatform and FakeDialogs create both doubles on first use through
 * ResetDoubles, which is also how a test gets fresh ones.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <unistd.h>

namespace {
std::unique_ptr<TFakePlatform> GFakePlatform;
std::unique_ptr<TFakeDialogs> GFakeDialogs;
} // namespace

TFakePlatform& FakePlatform()
{
    if (!GFakePlatform)
        ResetDoubles();
    return *GFakePlatform;
}

TFakeDialogs& FakeDialogs()
{
    if (!GFakeDialogs)
        ResetDoubles();
    return *GFakeDialogs;
}

void ResetDoubles()
{
    auto platform = std::make_unique<TFakePlatform>();
    auto dialogs = std::make_unique<TFakeDialogs>();
    // The new doubles are installed before the globals take them, so the old ones are freed only
    // after nothing points at them any more.
    SetPlatform(platform.get());
    SetDialogs(dialogs.get());
    GFakePlatform = std::move(platform);
    GFakeDialogs = std::move(dialogs);
    SetApplicationTitle(QStringLiteral("Quorvid"));
}

QString TestMediaFolder()
{
    return QStringLiteral(QUORVID_TEST_MEDIA_DIR "/");
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void WriteFileAtBytes(const QByteArray& path, const QByteArray& bytes)
{
    // O_TRUNC lets shorter content replace longer content, and O_CLOEXEC keeps the descriptor out
    // of programs started meanwhile.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    qsizetype done = 0;
    // write may take fewer bytes than asked for, so it is repeated until all are written; an error
    // or zero return stops it silently.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

TTreeRemover::~TTreeRemover()
{
    if (FRoot.isEmpty())
        return;
    const auto removeOne = [](const char* path, const struct stat*, int, struct FTW*) {
        ::remove(path);
        // Returning 0 keeps the walk going even when a removal failed.
        return 0;
    };
    // FTW_DEPTH visits a folder's entries before the folder, so it is empty when removed; FTW_PHYS
    // removes links themselves, not what they point to; 16 is the most descriptors the walk keeps
    // open.
    nftw(FRoot.constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *os << (i ? ", " : "");
        PrintTo(texts.at(i), os);
    }
    *os << '}';
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested first, so one that already holds returns true at once; the time
    // limit is checked only after a failed test.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Queued events run for up to 10 ms, then a 5 ms sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

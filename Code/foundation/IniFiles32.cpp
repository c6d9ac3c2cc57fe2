#include "IniFiles32.h"

#include "Errors.h"
#include "PathBytes.h"
#include "SafeSave.h"
#include "StrFunc.h"

#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Trimming here removes every character from 0 to 32, control characters included.
QString TrimLine(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

bool IsSectionHeader(const QString& line)
{
    const QString t = TrimLine(line);
    return t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

QString KeyOf(const QString& line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : TrimLine(line.left(at));
}

QString ValueOf(const QString& line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : TrimLine(line.mid(at + 1));
}

// The file's lines as bytes. The text ends at the first NUL byte; CR LF, a lone CR and a lone
// LF each end a line (neither byte can occur inside a UTF-8 sequence, so bytes split safely).
QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const qsizetype end = nul < 0 ? bytes.size() : nul;
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < end && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < end)
        lines << bytes.mid(start, end - start);
    return lines;
}

QString DecodeLine(const QByteArray& bytes)
{
    // Values are often paths, and a path need not be UTF-8 (a Latin-1 folder name): bytes that
    // are not UTF-8 are carried, so the path written back and opened is the one read. A
    // byte-order mark stays part of the first line, as the file holds it.
    return PathFromBytes(bytes);
}

} // namespace

namespace {

std::mutex gReportLock;
std::function<void(const QString&)> gReport;
QSet<QString> gReported;

void TellOnce(const QString& fileName, const QString& reason)
{
    std::function<void(const QString&)> report;
    {
        const std::lock_guard<std::mutex> lock(gReportLock);
        if (gReported.contains(fileName))
            return;
        gReported.insert(fileName);
        report = gReport;
    }
    if (report)
        report(reason);
    else
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, reason.toUtf8().constData());
}

QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

struct TFd
{
    int Fd;
    ~TFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

EFileError OpenError(const QString& fileName, int error)
{
    return EFileError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

void TIniFile32::SetRefusalReport(std::function<void(const QString&)> report)
{
    const std::lock_guard<std::mutex> lock(gReportLock);
    gReport = std::move(report);
}

TIniFile32::TIniFile32(const QString& fileName) : FFileName(fileName)
{
    const QByteArray path = PathToBytes(fileName);
    struct stat info
    {
    };
    if (::stat(path.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return; // no file yet: the defaults, and the first write makes it
        throw OpenError(fileName, errno);
    }
    // Looked at before opening: opening a pipe waits for a writer, and a device may never end.
    if (!S_ISREG(info.st_mode)) {
        Refuse(QStringLiteral("it is %1").arg(KindOf(info.st_mode)));
        return;
    }
    if (info.st_size > cstMaxBytes) {
        Refuse(QStringLiteral("it is larger than 1 MiB"));
        return;
    }
    // Not blocking, should the name have been swapped for a pipe since.
    const TFd file{::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0)
        throw OpenError(fileName, errno);
    if (::fstat(file.Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Refuse(QStringLiteral("it is %1").arg(KindOf(info.st_mode)));
        return;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFileError(QStringLiteral("Cannot read file \"%1\". %2")
                                 .arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        bytes.append(buffer, n);
        // It grew since it was looked at.
        if (bytes.size() > cstMaxBytes) {
            Refuse(QStringLiteral("it is larger than 1 MiB"));
            return;
        }
    }
    for (const QByteArray& line : SplitLines(bytes)) {
        FLines << DecodeLine(line);
        FRawLines.push_back(line);
    }
}

void TIniFile32::Refuse(const QString& why)
{
    FRefused = true;
    TellOnce(FFileName, QStringLiteral("settings file \"%1\" not read: %2; using the defaults and leaving it as it is")
                            .arg(FFileName, why));
}

void TIniFile32::SetLine(qsizetype index, const QString& line)
{
    FLines[index] = line;
    FRawLines[index].reset();
}

void TIniFile32::InsertLine(qsizetype index, const QString& line)
{
    FLines.insert(index, line);
    FRawLines.insert(FRawLines.begin() + index, std::nullopt);
}

void TIniFile32::RemoveLines(qsizetype index, qsizetype count)
{
    FLines.remove(index, count);
    FRawLines.erase(FRawLines.begin() + index, FRawLines.begin() + index + count);
}

std::optional<qsizetype> TIniFile32::FindSection(const QString& section) const
{
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    for (qsizetype i = 0; i < FLines.size(); ++i)
        if (QString::compare(FLines.at(i), header, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

QString TIniFile32::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    // An empty key never names a value, not even a line "=value" in a section "[]".
    if (key.isEmpty())
        return defaultValue;
    const auto header = FindSection(section);
    if (!header)
        return defaultValue;
    for (qsizetype i = *header + 1; i < FLines.size() && !IsSectionHeader(FLines.at(i)); ++i) {
        if (KeyOf(FLines.at(i)) == key) {
            const QString value = ValueOf(FLines.at(i));
            return value.isEmpty() ? defaultValue : value;
        }
    }
    return defaultValue;
}

int TIniFile32::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    QString text = ReadString(section, key, QString());
    if (text.size() > 2 && (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))))
        text = QLatin1Char('$') + text.mid(2);
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

void TIniFile32::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    const auto header = FindSection(section);
    if (!header) {
        InsertLine(FLines.size(), QString());
        InsertLine(FLines.size(), QLatin1Char('[') + section + QLatin1Char(']'));
        if (!key.isEmpty())
            InsertLine(FLines.size(), line);
    } else {
        qsizetype i = *header + 1;
        while (i < FLines.size() && !IsSectionHeader(FLines.at(i)) && KeyOf(FLines.at(i)) != key)
            ++i;
        if (!key.isEmpty()) {
            if (i < FLines.size() && !IsSectionHeader(FLines.at(i)))
                SetLine(i, line);
            else
                InsertLine(i, line);
        }
    }
    Save();
}

void TIniFile32::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile32::ReadSections(QStringList* strings) const
{
    if (!strings)
        throw EAssertionFailed(QStringLiteral("Param Strings must be assigned"), QStringLiteral("Code/IniFiles32"),
                               174);
    strings->clear();
    for (const QString& line : FLines)
        if (IsSectionHeader(line)) {
            const QString t = TrimLine(line);
            strings->append(TrimLine(t.mid(1, t.size() - 2)));
        }
}

void TIniFile32::EraseSection(const QString& section)
{
    const auto header = FindSection(section);
    if (!header)
        return;
    qsizetype end = *header + 1;
    while (end < FLines.size() && !IsSectionHeader(FLines.at(end)))
        ++end;
    RemoveLines(*header, end - *header);
    if (*header > 0)
        InsertLine(*header, QString());
    Save();
}

void TIniFile32::Save() const
{
    if (FRefused)
        return;
    // Lines the program did not change go back as they came, even bytes that are not UTF-8.
    QByteArray bytes;
    for (qsizetype i = 0; i < FLines.size(); ++i)
        bytes += (FRawLines[i] ? *FRawLines[i] : PathToBytes(FLines.at(i))) + "\r\n";
    SaveFileSafely(FFileName, bytes);
}

#include "HiddenOutput.h"

#include "FileFunc.h"
#include "PathBytes.h"

#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

constexpr qsizetype cstMaxHiddenNameBytes = NAME_MAX - 8;

} // namespace

QString CreateHiddenOutput(const QString& output, QString& error)
{
    const QFileInfo info(output);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // The hidden name must fit where the final one did: the base is shortened to leave room
    // for the dot, ".part" and a number the unique-name rule may add.
    QString base = info.completeBaseName();
    auto hidden = [&] { return QStringLiteral(".") + base + QStringLiteral(".part") + suffix; };
    while (!base.isEmpty() && PathToBytes(hidden()).size() > cstMaxHiddenNameBytes) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    TFileFunc names;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString wanted = names.UniqueFileName(info.absolutePath() + QLatin1Char('/') + hidden());
        if (PathCreateNew(wanted))
            return wanted;
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    return {};
}

bool TakeFinalName(const QString& partial, const QString& output)
{
    const QByteArray from = PathToBytes(partial);
    const QByteArray to = PathToBytes(output);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Filesystems that cannot refuse a replacement in the rename itself (some network and FUSE
    // ones) get a check just before it.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (PathExists(output)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

#pragma once

#include <QByteArray>
#include <functional>
#include <sys/stat.h>
#include <vector>

// Things found where a settings file should be that must neither hold a reader up nor be
// written over: each is made at a path, and the one-line reason it is refused with.
struct TNotASettingsFile
{
    const char* Name;
    std::function<void(const QByteArray& path)> Make;
    const char* Why;
};

// The sparse file starts with `content`, so a reader that took it would see real settings.
std::vector<TNotASettingsFile> NotASettingsFiles(const QByteArray& content);

struct stat LinkStatus(const QByteArray& path);
// The file as it was: same kind, same inode, same size, same modification time.
void ExpectUntouched(const QByteArray& path, const struct stat& before);
void RemoveMade(const QByteArray& path);

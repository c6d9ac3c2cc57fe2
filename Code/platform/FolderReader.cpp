/*
 * Lists one folder by opening it with the path's raw bytes, then stats each name relative to the
 * open folder. Each name is first looked at without following links, and a link is looked at again
 * through to its target. When the folder cannot be opened, Error holds the strerror text and there
 * are no entries.
 */
#include "FolderReader.h"

#include "PathBytes.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

struct TDirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

TFolderContents ReadFolder(const QString& folder)
{
    TFolderContents listing;
    const QByteArray folderBytes = PathToBytes(folder);
    // The closer runs on every return, so both the early error exit and the normal end release the
    // handle.
    std::unique_ptr<DIR, TDirCloser> dir(opendir(folderBytes.constData()));
    if (!dir) {
        listing.Error = QString::fromLocal8Bit(std::strerror(errno));
        return listing;
    }
    const int fd = dirfd(dir.get());
    while (dirent* d = readdir(dir.get())) {
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st
        {
        };
        // An entry that vanished between the listing and the look is simply not there.
        if (fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        TFolderItem entry;
        entry.Name = PathFromBytes(name);
        entry.IsLink = S_ISLNK(st.st_mode);
        // A link counts as what it leads to, as opening its name would.
        if (entry.IsLink && fstatat(fd, d->d_name, &st, 0) != 0)
            entry.LeadsNowhere = true;
        if (!entry.LeadsNowhere) {
            entry.IsFolder = S_ISDIR(st.st_mode);
            entry.OwnerCanWrite = (st.st_mode & S_IWUSR) != 0;
            entry.Size = entry.IsFolder ? 0 : qint64(st.st_size);
            entry.ModifiedSecs = qint64(st.st_mtim.tv_sec);
        }
        listing.Entries.push_back(std::move(entry));
    }
    return listing;
}

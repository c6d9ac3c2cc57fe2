/*
 * Builds a table of things that are not regular files, each with a maker that creates it at a
 * given path and a one-line reason. It also has helpers to snapshot a path, check afterwards that
 * it is unchanged, and remove whatever was made. A test calls LinkStatus before the code under
 * test runs, ExpectUntouched after it, then RemoveMade.
 */
#include "NotASettingsFile.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

std::vector<TNotASettingsFile> NotASettingsFiles(const QByteArray& content)
{
    return {
        {"a named pipe", [](const QByteArray& path) { ASSERT_EQ(::mkfifo(path, 0644), 0); }, "it is a named pipe"},
        {"a link to /dev/zero", [](const QByteArray& path) { ASSERT_EQ(::symlink("/dev/zero", path), 0); },
         "it is a device"},
        {"a sparse 3 GB file",
         [content](const QByteArray& path) {
             WriteFileAtBytes(path, content);
             // The shift is done on a 64-bit value because 3 << 30 is 3221225472, past the int
             // range; truncate grows the file to that size without writing the gap.
             ASSERT_EQ(::truncate(path, qint64(3) << 30), 0);
         },
         "it is larger than 1 MiB"},
        {"a folder", [](const QByteArray& path) { ASSERT_EQ(::mkdir(path, 0755), 0); }, "it is a folder"},
    };
}

struct stat LinkStatus(const QByteArray& path)
{
    struct stat status
    {
    };
    // lstat rather than stat, so a symlink is examined itself and not /dev/zero behind it.
    EXPECT_EQ(::lstat(path, &status), 0) << path.toStdString();
    return status;
}

void ExpectUntouched(const QByteArray& path, const struct stat& before)
{
    const struct stat after = LinkStatus(path);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

void RemoveMade(const QByteArray& path)
{
    // rmdir handles the folder; unlink covers the pipe, the link and the sparse file; failures of
    // both are ignored.
    if (::rmdir(path) != 0)
        ::unlink(path);
}

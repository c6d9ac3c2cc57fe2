/*
 * Tests TLinuxPlatform against the real system. The tests cover the program and home folders and
 * which ListFolder entries count as plain folders. They cover making, finding and removing folders
 * whose names are not UTF-8, the process walk leaving out zombies, and loading libraries and
 * looking up their symbols. They also cover the user data folder derived from XDG_DATA_HOME and
 * whether a folder counts as writable for the current user. Non-UTF-8 names go through PathBytes,
 * so paths can be compared as bytes.
 */
#include "LinuxPlatform.h"
#include "PathBytes.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(LinuxPlatform, TheProgramFolderIsTheExecutablesFolderWithASlash)
{
    TLinuxPlatform platform;
    const QString folder = platform.ProgramFolder();
    EXPECT_TRUE(folder.endsWith('/'));
    // platform_tests is the name of this test executable, so the program folder must contain it.
    EXPECT_TRUE(QFile::exists(folder + "platform_tests"));
    EXPECT_TRUE(platform.HomeFolder().endsWith('/'));
}

TEST(LinuxPlatform, ListingMarksOnlyPlainFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path() + '/';
    QDir().mkpath(root + "plain");
    QDir().mkpath(root + ".hidden");
    QDir().mkpath(root + "readonly");
    // Mode 0555 leaves the folder readable but not writable, and the listing must not count it as
    // plain.
    chmod(QString(root + "readonly").toUtf8().constData(), 0555);
    QFile file(root + "file.mp4");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Links block a name whatever they lead to, a dangling one included; so does a name that
    // is not UTF-8, listed as its own bytes.
    const QByteArray rootBytes = QFile::encodeName(root);
    // Links and the non-UTF-8 folder are made with raw calls on bytes, so their names on disk are
    // exactly those bytes.
    ASSERT_EQ(::symlink(rootBytes + "plain", rootBytes + "link"), 0);
    ASSERT_EQ(::symlink(rootBytes + "gone", rootBytes + "nowhere.mp4"), 0);
    ASSERT_EQ(::mkdir(rootBytes + "vid\xe9o", 0755), 0);
    TLinuxPlatform platform;
    std::vector<TFolderEntry> entries;
    ASSERT_TRUE(platform.ListFolder(root, entries));
    // Sorted by name so the expected order is fixed. The escaped name starts with "vid" and sorts
    // last.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    // Only "plain" and the non-UTF-8 folder count as plain. Hidden and read-only folders, files,
    // and links whether live or dangling do not.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[0].Name, ".hidden");
    EXPECT_FALSE(entries[0].IsPlainFolder);
    EXPECT_EQ(entries[1].Name, "file.mp4");
    EXPECT_FALSE(entries[1].IsPlainFolder);
    EXPECT_EQ(entries[2].Name, "link");
    EXPECT_FALSE(entries[2].IsPlainFolder);
    EXPECT_EQ(entries[3].Name, "nowhere.mp4");
    EXPECT_FALSE(entries[3].IsPlainFolder);
    EXPECT_EQ(entries[4].Name, "plain");
    EXPECT_TRUE(entries[4].IsPlainFolder);
    EXPECT_EQ(entries[5].Name, "readonly");
    EXPECT_FALSE(entries[5].IsPlainFolder);
    // The listed name is escaped text, and turning it back into bytes gives the name as created.
    EXPECT_EQ(PathToBytes(entries[6].Name), "vid\xe9o");
    EXPECT_TRUE(entries[6].IsPlainFolder);
    ::rmdir(rootBytes + "vid\xe9o");
    // Write permission is restored so the temporary folder can delete its contents.
    chmod(QString(root + "readonly").toUtf8().constData(), 0755);
    // A missing folder makes ListFolder fail and leaves the vector empty, with no stale entries
    // from the previous call.
    EXPECT_FALSE(platform.ListFolder(root + "missing", entries));
    EXPECT_TRUE(entries.empty());
}

TEST(LinuxPlatform, FoldersAreMadeWithTheirParentsAndRemovedOnlyWhenEmpty)
{
    QTemporaryDir dir;
    TLinuxPlatform platform;
    const QString deep = dir.path() + "/a b/c/d";
    EXPECT_TRUE(platform.ForceDirectories(deep));
    EXPECT_TRUE(platform.FolderExists(deep));
    // A folder that still has contents cannot be removed.
    EXPECT_FALSE(platform.RemoveFolder(dir.path() + "/a b"));
    EXPECT_TRUE(platform.RemoveFolder(deep));
    EXPECT_FALSE(platform.FolderExists(deep));
    QFile file(dir.path() + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A path that passes through a plain file cannot be created.
    EXPECT_FALSE(platform.ForceDirectories(dir.path() + "/plain/sub"));

    // A Latin-1 name is made as those bytes, not as a look-alike in UTF-8.
    const QByteArray root = QFile::encodeName(dir.path());
    TTreeRemover remover(root + "/ren\xe9");
    // The trailing slash must be accepted, and the escaped character must be created as the single
    // original byte.
    const QString latin1 = PathFromBytes(root + "/ren\xe9/Vid\xe9os/");
    EXPECT_TRUE(platform.ForceDirectories(latin1));
    struct stat st;
    EXPECT_EQ(::stat(root + "/ren\xe9/Vid\xe9os", &st), 0);
    EXPECT_TRUE(platform.FolderExists(latin1));
    // A name differing in that one byte must not match.
    EXPECT_FALSE(platform.FolderExists(PathFromBytes(root + "/ren\xe8")));
    EXPECT_TRUE(platform.RemoveFolder(latin1));
    EXPECT_FALSE(platform.FolderExists(latin1));
    // No folder may exist under a UTF-8 substitute spelling of the escaped byte.
    EXPECT_NE(::stat(root + "/ren\xef\xbf\xbd", &st), 0) << "a look-alike folder was made";
}

TEST(LinuxPlatform, TheProcessWalkSeesThisProcessAndNoZombies)
{
    TLinuxPlatform platform;
    // The child exits at once and stays a zombie until the waitpid below.
    const pid_t zombie = fork();
    if (zombie == 0)
        _exit(0);
    ASSERT_GT(zombie, 0);
    // Give the child time to exit; it stays a zombie until reaped below.
    for (int i = 0; i < 100; ++i) {
        usleep(10000);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(zombie));
        // Waits up to 100 × 10 ms, one second in all, for /proc to show the state Z.
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            break;
    }
    // The snapshot is taken while the zombie exists and is reaped only afterwards.
    const auto processes = platform.Processes();
    EXPECT_TRUE(
        std::none_of(processes.begin(), processes.end(), [zombie](const TProcessEntry& p) { return p.Pid == zombie; }));
    waitpid(zombie, nullptr, 0);
    const auto self =
        std::find_if(processes.begin(), processes.end(), [](const TProcessEntry& p) { return p.Pid == getpid(); });
    ASSERT_NE(self, processes.end());
    // A process's name is its executable's file name, and ExePath is the full path ending in it.
    EXPECT_EQ(self->Name, "platform_tests");
    EXPECT_TRUE(self->ExePath.endsWith("/platform_tests"));
}

TEST(LinuxPlatform, LibrariesAndTheirExportsAreFound)
{
    TLinuxPlatform platform;
    void* lib = platform.LoadLibrary("libc.so.6");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(platform.Symbol(lib, "strlen"), nullptr);
    EXPECT_EQ(platform.Symbol(lib, "no_such_export_here"), nullptr);
    platform.FreeLibrary(lib);
    EXPECT_EQ(platform.LoadLibrary("/no/such/library.so"), nullptr);
    // A null handle yields a null symbol, and a load that fails yields a null handle.
    EXPECT_EQ(platform.Symbol(nullptr, "strlen"), nullptr);
}

TEST(LinuxPlatform, TheUsersOwnFolderFollowsTheDesktopsDataFolderElseHome)
{
    // The variable's value and whether it was set are saved so it can be restored exactly,
    // including being unset.
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    TLinuxPlatform platform;
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform.UserDataFolder(), platform.HomeFolder() + ".local/share/Quorvid/");
    qputenv("XDG_DATA_HOME", "/srv/data/alice");
    // An absolute value is used as is, with "Quorvid/" appended.
    EXPECT_EQ(platform.UserDataFolder(), "/srv/data/alice/Quorvid/");
    // A relative value is not a folder anyone can rely on: ignored, as the desktops do.
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(platform.UserDataFolder(), platform.HomeFolder() + ".local/share/Quorvid/");
    if (hadXdg)
        qputenv("XDG_DATA_HOME", savedXdg);
    else
        qunsetenv("XDG_DATA_HOME");
}

TEST(LinuxPlatform, AFolderCountsAsWritableOnlyForTheUserWhoMayWriteThere)
{
    QTemporaryDir dir;
    TLinuxPlatform platform;
    EXPECT_TRUE(platform.CanWriteFolder(dir.path()));
    EXPECT_TRUE(platform.CanWriteFolder(dir.path() + '/'));
    EXPECT_FALSE(platform.CanWriteFolder(dir.path() + "/missing/"));
    QFile file(dir.path() + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A plain file is never a writable folder, even though the user may write to it.
    EXPECT_FALSE(platform.CanWriteFolder(dir.path() + "/plain"));

    // A shared installation: a folder the user may read but not write, as /usr/lib/quorvid is.
    const QString shared = dir.path() + "/shared/";
    ASSERT_TRUE(QDir().mkpath(shared));
    // The parents are opened to other users so an unprivileged account can reach the shared
    // folder.
    chmod(dir.path().toUtf8().constData(), 0755);
    chmod(shared.toUtf8().constData(), 0755);
    // For a non-root user, removing the write bit is enough to make the folder unwritable.
    if (geteuid() != 0) {
        chmod(shared.toUtf8().constData(), 0555);
        EXPECT_FALSE(platform.CanWriteFolder(shared));
        chmod(shared.toUtf8().constData(), 0755);
        return;
    }
    // Root may write anywhere: ask as an ordinary account in a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Drops to an unprivileged account. Exit code 3 marks a failed switch, which the parent's
        // check reports as a failure.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        // Exits 1 if the folder counts as writable and 0 if not, and the parent expects 0.
        _exit(TLinuxPlatform().CanWriteFolder(shared) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

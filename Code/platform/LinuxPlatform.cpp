/*
 * Implements the platform services on Linux directly with system calls, /proc and D-Bus. Folder
 * calls turn names into raw bytes through PathToBytes, so a name that is not UTF-8 still reaches
 * its own entry on disk. Other programs are started through a double fork, so no child is left to
 * reap. InhibitSleep and ReleaseSleep share the login manager's lock descriptor and the screen
 * saver cookie: while either is held, a further InhibitSleep does nothing, and ReleaseSleep gives
 * back both.
 */
#include "LinuxPlatform.h"
#include "FolderReader.h"
#include "PathBytes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

QString WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

struct TDirCloser
{
    void operator()(DIR* d) const { closedir(d); }
};
using TDirHandle = std::unique_ptr<DIR, TDirCloser>;

// Reads a whole file in 512-byte pieces until end or error. A file that cannot be opened gives an
// empty string, which the callers treat as nothing to parse.
std::string ReadSmallFile(const std::string& path)
{
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    std::array<char, 512> buffer{};
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
        text.append(buffer.data(), static_cast<size_t>(n));
    ::close(fd);
    return text;
}

// Starts a program detached from ours: the grandchild is reparented, so nothing is left to reap.
bool SpawnDetached(const std::vector<std::string>& args)
{
    // The first child only starts a new session, forks again and exits at once. It exits with 0
    // when the grandchild was forked and 1 when that fork failed. The wait below therefore reports
    // whether the program was set off, not whether it succeeded.
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            std::vector<char*> argv;
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execvp(argv[0], argv.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

QString TLinuxPlatform::ProgramFolder() const
{
    std::array<char, 4096> buffer{};
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return QStringLiteral("./");
    QString exe = QString::fromUtf8(buffer.data(), n);
    // Keeps everything before the last "/", so "/opt/x/bin/prog" gives "/opt/x/bin/".
    return WithSlash(exe.left(exe.lastIndexOf(QLatin1Char('/'))));
}

QString TLinuxPlatform::HomeFolder() const
{
    return WithSlash(QDir::homePath());
}

QString TLinuxPlatform::UserDataFolder() const
{
    // The desktop's own choice for per-user data when it made one, as every other program reads it.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts. An unset, empty or relative value falls back to
    // ~/.local/share/.
    const QString base =
        xdg.startsWith(QLatin1Char('/')) ? WithSlash(xdg) : HomeFolder() + QStringLiteral(".local/share/");
    return base + QStringLiteral("Quorvid/");
}

bool TLinuxPlatform::CanWriteFolder(const QString& folder) const
{
    const QByteArray path = PathToBytes(folder);
    struct stat info
    {
    };
    // Write permission lets files be created, and search permission (X_OK) lets them be reached;
    // access() checks both against the real user. A path that is missing or is not a folder gives
    // false.
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(path.constData(), W_OK | X_OK) == 0;
}

bool TLinuxPlatform::ListFolder(const QString& folder, std::vector<TFolderEntry>& entries) const
{
    entries.clear();
    // Names are bytes: one that is not UTF-8 must still compare equal to the source it came from.
    TFolderContents contents = ReadFolder(folder);
    if (!contents.Error.isEmpty())
        return false;
    entries.reserve(contents.Entries.size());
    for (TFolderItem& item : contents.Entries) {
        // A plain folder is a real folder rather than a link to one, is owner-writable, and is not
        // hidden by a leading dot.
        const bool plain =
            !item.IsLink && item.IsFolder && item.OwnerCanWrite && !item.Name.startsWith(QLatin1Char('.'));
        entries.push_back({std::move(item.Name), plain});
    }
    return true;
}

bool TLinuxPlatform::ForceDirectories(const QString& folder)
{
    // On the name's bytes: QDir would make a look-alike folder for a name that is not UTF-8.
    const QByteArray path = PathToBytes(folder);
    // Runs mkdir on each prefix that ends before a "/" and then on the whole path. Starting at 1
    // means a leading "/" never gives an empty prefix: "/a/b" tries "/a" and then "/a/b". Folders
    // that already exist give EEXIST and are passed over.
    for (qsizetype at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path.at(at) != '/')
            continue;
        const QByteArray prefix = path.left(at);
        if (::mkdir(prefix.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return FolderExists(folder);
}

bool TLinuxPlatform::FolderExists(const QString& folder) const
{
    return PathIsFolder(folder);
}

bool TLinuxPlatform::RemoveFolder(const QString& folder)
{
    // rmdir fails on a folder that still holds anything, so only an empty folder is removed.
    return ::rmdir(PathToBytes(folder).constData()) == 0;
}

QDateTime TLinuxPlatform::Now() const
{
    return QDateTime::currentDateTime();
}

std::int64_t TLinuxPlatform::MonotonicMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TLinuxPlatform::Sleep(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<TProcessEntry> TLinuxPlatform::Processes() const
{
    std::vector<TProcessEntry> result;
    TDirHandle proc(opendir("/proc"));
    if (!proc)
        return result;
    const uid_t me = getuid();
    while (dirent* e = readdir(proc.get())) {
        char* end = nullptr;
        // Only wholly numeric names under /proc are processes; names such as "self" or "123abc"
        // are skipped.
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        struct stat st
        {
        };
        // The owner of /proc/<pid> is the process's user, so only the current user's processes are
        // kept.
        if (stat(dir.c_str(), &st) != 0 || st.st_uid != me)
            continue;
        // The state letter follows the parenthesised command name, which may itself hold ")".
        const std::string stat = ReadSmallFile(dir + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size())
            continue;
        const char state = stat[close + 2];
        if (state == 'Z' || state == 'X')
            continue;
        TProcessEntry entry;
        entry.Pid = pid;
        std::array<char, 4096> buffer{};
        // When the exe link cannot be read, the name comes from comm and ExePath stays empty.
        ssize_t n = readlink((dir + "/exe").c_str(), buffer.data(), buffer.size() - 1);
        if (n > 0) {
            QString exe = QString::fromUtf8(buffer.data(), n);
            // The kernel appends " (deleted)" to the link of an executable removed since it
            // started. Its 10 characters are chopped so the path and name match the file itself.
            if (exe.endsWith(QLatin1String(" (deleted)")))
                exe.chop(10);
            entry.ExePath = exe;
            entry.Name = exe.mid(exe.lastIndexOf(QLatin1Char('/')) + 1);
        } else {
            std::string comm = ReadSmallFile(dir + "/comm");
            while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r'))
                comm.pop_back();
            entry.Name = QString::fromUtf8(comm.c_str());
        }
        result.push_back(entry);
    }
    return result;
}

bool TLinuxPlatform::KillProcess(std::int64_t pid)
{
    // SIGKILL cannot be caught, so the process gets no chance to clean up. A pid of 0 or below is
    // refused, since kill() would then reach a whole process group.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

bool TLinuxPlatform::OpenUrl(const QString& target)
{
    return SpawnDetached({"xdg-open", target.toStdString()});
}

bool TLinuxPlatform::PowerOff()
{
    return SpawnDetached({"systemctl", "poweroff"});
}

void TLinuxPlatform::ExitProcess(int code)
{
    std::_Exit(code);
}

void TLinuxPlatform::TrimMemory()
{
    malloc_trim(0);
}

namespace {

// Short: a bus that does not answer must not hold up the start of a batch for long.
constexpr int cstBusTimeoutMs = 2000;

QDBusMessage ScreenSaverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

bool TLinuxPlatform::InhibitSleep(const QString& reason)
{
    // While either lock is already held, a second call keeps what it has and asks for nothing new.
    if (FSleepLock >= 0 || FIdleCookie)
        return true;
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        // The arguments are what to block (sleep and idle), who asks, why, and "block" mode, which
        // holds the action off until the lock is released instead of only delaying it.
        call << QStringLiteral("sleep:idle") << QStringLiteral("Quorvid") << reason << QStringLiteral("block");
        // Each bus call waits at most cstBusTimeoutMs. A missing service or a timeout gives an
        // error reply, which is simply passed over.
        const QDBusMessage reply = system.call(call, QDBus::Block, cstBusTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const auto lock = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
            // Our own copy, closed on exec so that the encoders never keep the lock alive.
            if (lock.isValid())
                FSleepLock = ::fcntl(lock.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        }
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        QDBusMessage call = ScreenSaverCall(QStringLiteral("Inhibit"));
        call << QStringLiteral("Quorvid") << reason;
        const QDBusMessage reply = session.call(call, QDBus::Block, cstBusTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            FIdleCookie = reply.arguments().constFirst().toUInt();
    }
    return FSleepLock >= 0 || FIdleCookie;
}

void TLinuxPlatform::ReleaseSleep()
{
    if (FSleepLock >= 0) {
        ::close(FSleepLock);
        FSleepLock = -1;
    }
    if (FIdleCookie) {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (session.isConnected()) {
            QDBusMessage call = ScreenSaverCall(QStringLiteral("UnInhibit"));
            call << *FIdleCookie;
            session.call(call, QDBus::Block, cstBusTimeoutMs);
        }
        // The cookie is forgotten even when the session bus is gone, so the next InhibitSleep asks
        // afresh.
        FIdleCookie.reset();
    }
}

namespace {

// The menu entry's name: the desktop finds the program's icon and its taskbar entry by it.
const QString cstDesktopEntry = QStringLiteral("io.github.quorvid.Quorvid");

void SendLauncherUpdate(const QVariantMap& properties)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return;
    QDBusMessage update =
        QDBusMessage::createSignal(QStringLiteral("/io/github/quorvid/Quorvid"),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << QStringLiteral("application://") + cstDesktopEntry + QStringLiteral(".desktop") << properties;
    session.send(update);
}

} // namespace

void TLinuxPlatform::Notify(const QString& summary, const QString& body)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), cstDesktopEntry}};
    // The arguments follow the notification interface's order: application name, 0 for a new
    // notification rather than a replacement, icon, summary, body, no actions, hints, and -1 for
    // the server's default timeout.
    call << QStringLiteral("Quorvid") << 0u << cstDesktopEntry << summary << body << QStringList() << hints << -1;
    // The answer (the notification's number) is of no use; a missing service only fails the send.
    session.send(call);
}

void TLinuxPlatform::ShowTaskProgress(double done, int left)
{
    // done is held to 0..1, so 1.3 shows as full. The count badge shows only while left is
    // positive.
    SendLauncherUpdate({{QStringLiteral("progress"), std::clamp(done, 0.0, 1.0)},
                        {QStringLiteral("progress-visible"), true},
                        {QStringLiteral("count"), static_cast<qint64>(left)},
                        {QStringLiteral("count-visible"), left > 0}});
}

void TLinuxPlatform::ClearTaskProgress()
{
    SendLauncherUpdate({{QStringLiteral("progress"), 0.0},
                        {QStringLiteral("progress-visible"), false},
                        {QStringLiteral("count"), qint64(0)},
                        {QStringLiteral("count-visible"), false}});
}

void* TLinuxPlatform::LoadLibrary(const QString& path)
{
    // RTLD_NOW resolves every symbol at load, so a library with a missing dependency fails here
    // rather than at a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    return dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
}

void* TLinuxPlatform::Symbol(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

void TLinuxPlatform::FreeLibrary(void* library)
{
    if (library)
        dlclose(library);
}

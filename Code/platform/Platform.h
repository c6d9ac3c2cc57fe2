#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

// One entry of a folder listing, with the one attribute that the unique-name search looks at.
struct TFolderEntry
{
    QString Name;
    // A folder that is neither hidden nor read-only for its owner; such entries do not block a name.
    bool IsPlainFolder = false;
};

// One running process as the process walk reports it.
struct TProcessEntry
{
    std::int64_t Pid = 0;
    QString Name;    // executable file name without folder
    QString ExePath; // full path of the executable, empty when it cannot be read
};

// The operating-system services the program uses, behind one interface so that tests can
// answer them without touching the machine. The implementation is chosen once, in main().
class TPlatform
{
public:
    virtual ~TPlatform();

    // Folder of the running executable, with a trailing "/".
    virtual QString ProgramFolder() const = 0;
    // The user's home folder, with a trailing "/".
    virtual QString HomeFolder() const = 0;
    // Where a shared installation keeps this user's own files, with a trailing "/".
    virtual QString UserDataFolder() const = 0;
    // True when the current user may create and replace files in the folder.
    virtual bool CanWriteFolder(const QString& folder) const = 0;

    // Folder of the program's own files (log.txt, VideoFile.avs, Config/), with a trailing "/":
    // the program folder while its user can write there, so a built or copied folder stays
    // self-contained; otherwise the user data folder, made with its Config/ on first use, so
    // every account of a shared installation keeps its own settings and log.
    QString DataFolder();

    // False when the folder cannot be listed; "." and ".." are never reported.
    virtual bool ListFolder(const QString& folder, std::vector<TFolderEntry>& entries) const = 0;
    // Creates the folder and every missing parent; true when it exists afterwards.
    virtual bool ForceDirectories(const QString& folder) = 0;
    virtual bool FolderExists(const QString& folder) const = 0;
    // Removes an empty folder.
    virtual bool RemoveFolder(const QString& folder) = 0;

    virtual QDateTime Now() const = 0;
    virtual std::int64_t MonotonicMs() const = 0;
    virtual void Sleep(int ms) = 0;

    // The current user's processes, zombies left out.
    virtual std::vector<TProcessEntry> Processes() const = 0;
    virtual bool KillProcess(std::int64_t pid) = 0;

    // Opens a folder, a file or an address with the desktop's default handler.
    virtual bool OpenUrl(const QString& target) = 0;
    virtual bool PowerOff() = 0;
    // Ends the program at once, without running the ordinary close path.
    virtual void ExitProcess(int code) = 0;
    // Hands unused heap pages back to the system.
    virtual void TrimMemory() = 0;

    // Keeps the machine from suspending and the desktop from going idle until ReleaseSleep.
    // False when nothing on the machine took the request; the caller carries on regardless.
    virtual bool InhibitSleep(const QString& reason) = 0;
    virtual void ReleaseSleep() = 0;

    // A desktop notification with a short summary and a body of plain lines. Nothing happens,
    // and nothing waits, where no notification service listens.
    virtual void Notify(const QString& summary, const QString& body) = 0;
    // The progress of a long task on the program's taskbar or dock entry: the part done (0 to 1)
    // and the count of items left, until ClearTaskProgress. Nothing happens where no one listens.
    virtual void ShowTaskProgress(double done, int left) = 0;
    virtual void ClearTaskProgress() = 0;

    // Dynamic libraries; Symbol returns nullptr when the library or the export is missing.
    virtual void* LoadLibrary(const QString& path) = 0;
    virtual void* Symbol(void* library, const char* name) = 0;
    virtual void FreeLibrary(void* library) = 0;
};

// Holds the machine awake for the life of the object.
class TSleepInhibition
{
public:
    explicit TSleepInhibition(const QString& reason);
    ~TSleepInhibition();
    TSleepInhibition(const TSleepInhibition&) = delete;
    TSleepInhibition& operator=(const TSleepInhibition&) = delete;

private:
    TPlatform& FPlatform;
};

// The implementation in force. Aborts when none has been installed: tests must never fall
// back to the real one by accident.
TPlatform& Platform();
// Installs the implementation (not owned); returns the previous one.
TPlatform* SetPlatform(TPlatform* platform);

#pragma once

#include "Platform.h"

#include <optional>

class TLinuxPlatform : public TPlatform
{
public:
    QString ProgramFolder() const override;
    QString HomeFolder() const override;
    QString UserDataFolder() const override;
    bool CanWriteFolder(const QString& folder) const override;

    bool ListFolder(const QString& folder, std::vector<TFolderEntry>& entries) const override;
    bool ForceDirectories(const QString& folder) override;
    bool FolderExists(const QString& folder) const override;
    bool RemoveFolder(const QString& folder) override;

    QDateTime Now() const override;
    std::int64_t MonotonicMs() const override;
    void Sleep(int ms) override;

    std::vector<TProcessEntry> Processes() const override;
    bool KillProcess(std::int64_t pid) override;

    bool OpenUrl(const QString& target) override;
    bool PowerOff() override;
    void ExitProcess(int code) override;
    void TrimMemory() override;

    // Both the login manager's sleep lock (system bus) and the session's idle inhibition
    // (org.freedesktop.ScreenSaver): each desktop honours one or the other.
    bool InhibitSleep(const QString& reason) override;
    void ReleaseSleep() override;

    // org.freedesktop.Notifications, and the com.canonical.Unity.LauncherEntry signal that the
    // task managers and docks read, both on the session bus.
    void Notify(const QString& summary, const QString& body) override;
    void ShowTaskProgress(double done, int left) override;
    void ClearTaskProgress() override;

    void* LoadLibrary(const QString& path) override;
    void* Symbol(void* library, const char* name) override;
    void FreeLibrary(void* library) override;

private:
    int FSleepLock = -1;
    std::optional<quint32> FIdleCookie;
};

/*
 * Fake platform built on TLinuxPlatform that records sleeps, opened URLs, power-offs, exits, sleep
 * requests, notifications and task progress. Now() is driven by a clock that only the fake Sleep
 * moves. Listing and killing processes are limited to executables under FProcessScope. Desktop
 * notifications and progress reach the real implementation only when DesktopBus is set.
 */
#include "FakePlatform.h"

#include <algorithm>
#include <thread>

TFakePlatform::TFakePlatform()
    : FProgramFolder(QStringLiteral("/nonexistent/quorvid/")), FHomeFolder(QStringLiteral("/nonexistent/home/")),
      FNow(QDate(2026, 3, 14), QTime(9, 26, 53))
{
}

QDateTime TFakePlatform::Now() const
{
    // Now is FNow shifted by FMonotonicMs less 1000 ms, so each fake Sleep moves it forward by the
    // time slept.
    return FNow.addMSecs(FMonotonicMs - 1000);
}

void TFakePlatform::Sleep(int ms)
{
    Sleeps.push_back(ms);
    // Only a positive sleep advances the clock; zero and negative values are still recorded.
    if (ms > 0)
        FMonotonicMs += ms;
    // A real wait happens only when RealSleepCapMs is positive, and it never lasts longer than
    // that cap.
    if (RealSleepCapMs > 0 && ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, RealSleepCapMs)));
    if (OnSleep)
        OnSleep(ms);
}

std::vector<TProcessEntry> TFakePlatform::Processes() const
{
    std::vector<TProcessEntry> result;
    // With no scope set, no process is listed, so KillProcess refuses every pid.
    if (FProcessScope.isEmpty())
        return result;
    for (const auto& p : TLinuxPlatform::Processes())
        if (p.ExePath.startsWith(FProcessScope))
            result.push_back(p);
    return result;
}

bool TFakePlatform::KillProcess(std::int64_t pid)
{
    // A pid outside the scope is refused; one inside it is recorded in Killed before the real
    // kill.
    const auto inScope = Processes();
    const bool mine = std::any_of(inScope.begin(), inScope.end(), [pid](const auto& p) { return p.Pid == pid; });
    if (!mine)
        return false;
    Killed.push_back(pid);
    return TLinuxPlatform::KillProcess(pid);
}

bool TFakePlatform::OpenUrl(const QString& target)
{
    OpenedUrls << target;
    return true;
}

bool TFakePlatform::PowerOff()
{
    ++PowerOffCount;
    return true;
}

void TFakePlatform::ExitProcess(int code)
{
    ExitCodes.push_back(code);
}

void TFakePlatform::SetProgramFolder(const QString& folder)
{
    FProgramFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void TFakePlatform::SetHomeFolder(const QString& folder)
{
    FHomeFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool TFakePlatform::CanWriteFolder(const QString& folder) const
{
    const QString withSlash = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Both sides get a trailing slash before comparing, so "/a" and "/a/" match.
    for (const QString& readOnly : ReadOnlyFolders)
        if (withSlash == (readOnly.endsWith(QLatin1Char('/')) ? readOnly : readOnly + QLatin1Char('/')))
            return false;
    return TLinuxPlatform::CanWriteFolder(folder);
}

bool TFakePlatform::InhibitSleep(const QString& reason)
{
    SleepRequests << QStringLiteral("inhibit: ") + reason;
    // Holding succeeds only when SleepInhibitorPresent is set.
    SleepHeld = SleepInhibitorPresent;
    return SleepHeld;
}

void TFakePlatform::ReleaseSleep()
{
    SleepRequests << QStringLiteral("release");
    SleepHeld = false;
}

void TFakePlatform::Notify(const QString& summary, const QString& body)
{
    Notifications << summary + QLatin1Char('|') + body;
    if (DesktopBus)
        TLinuxPlatform::Notify(summary, body);
}

void TFakePlatform::ShowTaskProgress(double done, int left)
{
    // Example: done 0.5 and left 3 record "50% 3 left".
    TaskProgress << QStringLiteral("%1% %2 left").arg(qRound(done * 100)).arg(left);
    if (DesktopBus)
        TLinuxPlatform::ShowTaskProgress(done, left);
}

void TFakePlatform::ClearTaskProgress()
{
    TaskProgress << QStringLiteral("cleared");
    if (DesktopBus)
        TLinuxPlatform::ClearTaskProgress();
}

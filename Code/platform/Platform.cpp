/*
 * Holds the installed platform in one pointer and builds the shared helpers on whatever
 * implementation is installed.
 */
#include "Platform.h"

#include <cstdio>
#include <cstdlib>

namespace {
TPlatform* GPlatform = nullptr;
}

TPlatform::~TPlatform() = default;

QString TPlatform::DataFolder()
{
    const QString program = ProgramFolder();
    if (CanWriteFolder(program))
        return program;
    const QString own = UserDataFolder();
    // A folder that cannot be made shows up as the error of the first write into it.
    if (!FolderExists(own + QStringLiteral("Config")))
        ForceDirectories(own + QStringLiteral("Config"));
    return own;
}

// The platform is bound at construction, so the destructor releases on the same object even if
// SetPlatform installs another meanwhile.
TSleepInhibition::TSleepInhibition(const QString& reason) : FPlatform(Platform())
{
    FPlatform.InhibitSleep(reason);
}

TSleepInhibition::~TSleepInhibition()
{
    FPlatform.ReleaseSleep();
}

TPlatform& Platform()
{
    if (!GPlatform) {
        std::fputs("Quorvid: no platform installed\n", stderr);
        std::abort();
    }
    return *GPlatform;
}

TPlatform* SetPlatform(TPlatform* platform)
{
    // Returning the previous implementation lets a test put it back when done.
    TPlatform* previous = GPlatform;
    GPlatform = platform;
    return previous;
}

/*
 * Sets up a throwaway tree under the system temporary folder holding a program folder and a home
 * folder, and registers both with the fake platform. It can copy built programs into that folder
 * and run them with QProcess. QTemporaryDir deletes the whole tree when the object is destroyed.
 */
#include "TempProgramFolder.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

TTempProgramFolder::TTempProgramFolder(bool withConfig)
    : FDir(QDir::tempPath() + QStringLiteral("/quorvid-test-XXXXXX"))
{
    const QString root = FDir.path();
    // The path has a space in "Program Files", so programs and tests run from a folder whose name
    // needs quoting.
    FPath = root + QStringLiteral("/Program Files/Quorvid/");
    FHome = root + QStringLiteral("/home/");
    QDir().mkpath(FPath);
    QDir().mkpath(FHome);
    if (withConfig)
        QDir().mkpath(FPath + QStringLiteral("Config"));
    FakePlatform().SetProgramFolder(FPath);
    FakePlatform().SetHomeFolder(FHome);
}

QString TTempProgramFolder::MakeFolder(const QString& name) const
{
    const QString path = FDir.path() + QLatin1Char('/') + name + QLatin1Char('/');
    QDir().mkpath(path);
    return path;
}

void TTempProgramFolder::CopyProgramFiles(const QStringList& names) const
{
    for (const QString& name : names) {
        const QString target = FPath + name;
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(target);
        QFile::copy(QStringLiteral(QUORVID_PROGRAM_DIR "/") + name, target);
    }
}

TProgramRun TTempProgramFolder::Run(const QString& name, const QStringList& args, int timeoutMs) const
{
    QProcess process;
    process.setWorkingDirectory(FHome);
    process.start(FPath + name, args);
    TProgramRun result;
    // On timeout the process is killed and reaped, and the result keeps ExitCode -1 with empty
    // output.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash reports -1 rather than whatever exit code Qt holds for it.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = QString::fromUtf8(process.readAllStandardOutput());
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// How a program run from the folder ended, and what it wrote.
struct TProgramRun
{
    int ExitCode = -1; // -1: crashed, or killed after the time allowed
    QString Out;
    QString Err;
};

// A private program folder with its own Config/, installed as the fake platform's program
// folder (and the home folder beside it) for the life of the object.
class TTempProgramFolder
{
public:
    explicit TTempProgramFolder(bool withConfig = true);

    // With a trailing "/".
    QString Path() const { return FPath; }
    QString ConfigPath() const { return FPath + QStringLiteral("Config/"); }
    QString Home() const { return FHome; }
    // A fresh sub-folder of the temporary tree, with a trailing "/".
    QString MakeFolder(const QString& name) const;
    // Copies the built encoder tools (and the companions) into the folder.
    void CopyProgramFiles(const QStringList& names) const;
    // Runs one of the copied programs from the home folder and waits for it to end.
    TProgramRun Run(const QString& name, const QStringList& args, int timeoutMs) const;

private:
    QTemporaryDir FDir;
    QString FPath;
    QString FHome;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the program's command line asks for: quorvid [--help | --version] [--] [FILE...].
// The files are added after start-up as a drop on the window would add them.
struct TProgramArguments
{
    enum TAction
    {
        Run,
        Help,
        Version,
        Refused
    };
    TAction Action = Run;
    // The files, each name carried as its bytes and made whole with the starting folder.
    QStringList Files;
    // Why the command line was refused: one line, without the program's name.
    QString Reason;

    // workingFolder: the folder the program was started in, which relative names start from.
    static TProgramArguments Parse(int argc, const char* const* argv, const QByteArray& workingFolder);
    static QString HelpText();
    static QString VersionText();
};

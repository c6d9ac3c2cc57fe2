/*
 * Turns the command-line words into a TProgramArguments. Words starting with "-" are options until
 * a "--" turns option reading off, so options may follow files. Every other word becomes a file
 * path, made whole from the starting folder and cleaned. An unknown option makes the result
 * Refused, and that outranks --help and --version; --help outranks --version.
 */
#include "ProgramArguments.h"

#include "PathBytes.h"

#include <QDir>

TProgramArguments TProgramArguments::Parse(int argc, const char* const* argv, const QByteArray& workingFolder)
{
    TProgramArguments result;
    bool help = false, version = false, options = true;
    // Starts at 1 to skip argv[0], the program's own name.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // A lone "-" is a name like any other; the file checks refuse it as they would a drop.
        if (options && argument.startsWith('-') && argument.size() > 1) {
            // After "--" a later "--help" is a file named --help in the working folder.
            if (argument == "--")
                options = false;
            else if (argument == "--help")
                help = true;
            else if (argument == "--version")
                version = true;
            else if (result.Action != Refused) {
                result.Action = Refused;
                result.Reason = QStringLiteral("unknown option '%1' (quorvid --help lists the options)")
                                    .arg(QString::fromUtf8(argument));
            }
            continue;
        }
        // The rows hold whole paths: the encoders run in the program folder, not in this one.
        const QByteArray whole = argument.startsWith('/') ? argument : workingFolder + '/' + argument;
        result.Files << QDir::cleanPath(PathFromBytes(whole));
    }
    // "--help -x" still refuses, and the files read so far go back with the refusal.
    if (result.Action == Refused)
        return result;
    if (help)
        result.Action = Help;
    else if (version)
        result.Action = Version;
    return result;
}

QString TProgramArguments::HelpText()
{
    return QStringLiteral("Usage: quorvid [OPTION] [FILE...]\n"
                          "Opens Quorvid's window, which converts a batch of videos for mobile phones. Each FILE is\n"
                          "added to the list once the window has started, as if it had been dropped on the window.\n"
                          "\n"
                          "  --help      show this help and exit\n"
                          "  --version   show the version and exit\n"
                          "  --          end of the options: every later argument is a file\n"
                          "\n"
                          "quorvid-batch converts files without a window.\n");
}

QString TProgramArguments::VersionText()
{
    return QStringLiteral("quorvid (Quorvid) %1\n").arg(QStringLiteral(QUORVID_VERSION));
}

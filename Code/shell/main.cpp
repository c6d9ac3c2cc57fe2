// Quorvid: the program. Its command line names files to add once the window has started (the
// desktop's "Open with"); of the environment it reads only what names the user's folders
// (HOME, XDG_DATA_HOME).
#include "Dialogs.h"
#include "LinuxPlatform.h"
#include "ProgramArguments.h"
#include "QtDialogs.h"
#include "QuorvidApplication.h"
#include "QuorvidProgram.h"
#include "Unit_Convert.h"

#include <QIcon>
#include <array>
#include <clocale>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Answered before the toolkit starts, so that they work without a display.
    std::array<char, 4096> folder{};
    const QByteArray workingFolder = ::getcwd(folder.data(), folder.size()) ? QByteArray(folder.data()) : "/";
    const TProgramArguments arguments = TProgramArguments::Parse(argc, argv, workingFolder);
    switch (arguments.Action) {
    case TProgramArguments::Help:
        std::fputs(TProgramArguments::HelpText().toUtf8().constData(), stdout);
        return 0;
    case TProgramArguments::Version:
        std::fputs(TProgramArguments::VersionText().toUtf8().constData(), stdout);
        return 0;
    case TProgramArguments::Refused:
        std::fprintf(stderr, "quorvid: %s\n", arguments.Reason.toUtf8().constData());
        return 2;
    case TProgramArguments::Run:
        break;
    }

    TLinuxPlatform platform;
    SetPlatform(&platform);
    TQtDialogs dialogs;
    SetDialogs(&dialogs);
    SetApplicationTitle(QStringLiteral("Quorvid"));

    // The toolkit sees none of the arguments: a file named like one of its options stays a file.
    int toolkitArgc = 1;
    TQuorvidApplication app(toolkitArgc, argv);
    // mpv refuses to start under a numeric locale other than "C".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quorvid"));
    // Ties the windows to the menu entry where the desktop matches them by its name (Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quorvid.Quorvid"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/artwork/quorvid.png")));

    int code = 0;
    {
        TQuorvidProgram program;
        program.FrmMainForm()->AddFilesAfterStartUp(arguments.Files);
        program.Show();
        code = QApplication::exec();
    }
    platform.ExitProcess(code);
}

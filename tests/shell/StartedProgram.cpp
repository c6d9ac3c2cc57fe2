/*
 * Starts the whole program for tests in a temporary copy of its folder, then pumps events until
 * start-up is over, with a limit of fifteen seconds. TStartedProgramSuite keeps one started
 * program in a static pointer shared by all the tests of a suite. SetUpTestSuite makes it after
 * the doubles are reset, and TearDownTestSuite deletes it.
 */
#include "StartedProgram.h"

#include "AppObjects.h"
#include "ControlModels.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_Convert.h"

#include <QApplication>
#include <QElapsedTimer>
#include <clocale>

const QStringList cstProgramFiles = {"favc", "ravc", "rec.so", "use.so", "Help.html"};

TStartedProgram* TStartedProgramSuite::Started = nullptr;

void TStartedProgramSuite::SetUpTestSuite()
{
    ResetDoubles();
    Started = new TStartedProgram(cstProgramFiles);
}

void TStartedProgramSuite::TearDownTestSuite()
{
    delete Started;
    Started = nullptr;
}

TStartedProgram::TStartedProgram(const QStringList& files, const std::function<void(TTempProgramFolder&)>& prepare)
{
    // The C numeric locale makes numbers read and write with a dot whatever the environment's
    // locale is.
    std::setlocale(LC_NUMERIC, "C");
    Folder = std::make_unique<TTempProgramFolder>();
    Folder->CopyProgramFiles(files);
    if (prepare)
        prepare(*Folder);
    // The platform double is scoped to the copied folder before the program is built.
    FakePlatform().SetProcessScope(Folder->Path());
    FakePlatform().RealSleepCapMs = 300;
    Program = std::make_unique<TQuorvidProgram>(TMpvOutput{true, true});
    Program->FrmMainForm()->OnTerminate = [this] { Terminated = true; };
    QElapsedTimer clock;
    clock.start();
    Program->Show();
    // The splash is modal: start-up is over once it has gone and the lists are filled.
    while (clock.elapsed() < 15000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // Start-up counts as done once CustomProc exists, no modal widget is up, and the output
        // types are listed or the form has terminated. Otherwise the loop stops at the time limit,
        // and StartUpMs records the time taken.
        if (CustomProc && !QApplication::activeModalWidget() &&
            (Program->Models.cbbOutputFiletype.Items().size() > 0 || Terminated))
            break;
    }
    StartUpMs = clock.elapsed();
}

TStartedProgram::~TStartedProgram()
{
    // The program is released before the folder it runs in.
    Program.reset();
    Folder.reset();
}

TFrmMainForm& TStartedProgram::Form() const
{
    return *Program->FrmMainForm();
}

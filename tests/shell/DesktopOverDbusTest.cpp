// The end of a batch and its progress as the desktop hears them, on a private session bus with
// stand-ins of the notification service and of a task manager (tests/shell/desktop-over-dbus
// runs this under dbus-run-session). The program is the real one, started in-process.
#include "AppObjects.h"
#include "ControlModels.h"
#include "ConvertingProgress.h"
#include "DialogAnswerer.h"
#include "QtDialogs.h"
#include "RealInput.h"
#include "SourceList.h"
#include "SourceListView.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_Convert.h"
#include "Unit_Converting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The stand-ins, started by the test so that it may also end them.
class TFakeDesktop
{
public:
    TFakeDesktop()
    {
        FProcess.setProgram(QStringLiteral(QUORVID_TEST_BIN_DIR "/quorvid_fake_desktop"));
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start();
        EXPECT_TRUE(FProcess.waitForStarted(5000));
        EXPECT_TRUE(WaitFor("ready")) << "the stand-ins did not take their names";
        FLines.clear();
    }
    ~TFakeDesktop()
    {
        FProcess.terminate();
        FProcess.waitForFinished(5000);
    }
    // Every line said since the last Take, read as it comes.
    QStringList Take()
    {
        Read();
        return std::exchange(FLines, {});
    }
    bool WaitFor(const QString& line, int ms = 3000)
    {
        return QTest::qWaitFor(
            [&] {
                Read();
                return FLines.contains(line);
            },
            ms);
    }

private:
    void Read()
    {
        while (FProcess.canReadLine() || FProcess.waitForReadyRead(0))
            while (FProcess.canReadLine())
                FLines << QString::fromUtf8(FProcess.readLine()).chopped(1);
    }
    QProcess FProcess;
    QStringList FLines;
};

const QString cstEntry = "application://io.github.quorvid.Quorvid.desktop";

// "launcher" lines in order: (progress, count) while shown, and whether the last one cleared.
struct TLauncher
{
    QList<double> Progress;
    QList<int> Left;
    int Cleared = 0;
    bool EndsCleared = false;
};

TLauncher ReadLauncher(const QStringList& lines)
{
    TLauncher launcher;
    for (const QString& line : lines) {
        if (!line.startsWith("launcher "))
            continue;
        const QStringList f = line.split(' ');
        EXPECT_EQ(f.size(), 6) << line.toStdString();
        if (f.size() != 6)
            continue;
        EXPECT_EQ(f[1], cstEntry);
        const bool shown = f[3] == "shown=1";
        launcher.EndsCleared = !shown;
        if (!shown) {
            ++launcher.Cleared;
            EXPECT_EQ(f[4] + " " + f[5], "count=0 counted=0");
            continue;
        }
        launcher.Progress << f[2].mid(9).toDouble();
        launcher.Left << f[4].mid(6).toInt();
    }
    return launcher;
}

class DesktopOverDbus : public TStartedProgramSuite
{
public:
    void SetUp() override
    {
        if (qEnvironmentVariable("QUORVID_PRIVATE_BUS").isEmpty())
            GTEST_SKIP() << "needs the private bus of tests/shell/desktop-over-dbus";
        ASSERT_TRUE(Started && !Started->Terminated);
        FakePlatform().DesktopBus = true;
        FakeDialogs().Calls.clear();
        FakePlatform().Notifications.clear();
        Rows().ClearRows();
        Output = Started->Folder->MakeFolder("out");
        Started->Program->Models.edtOutputFolder.SetText(Output);
        ASSERT_TRUE(ShowActive(&Form()));
    }
    void TearDown() override
    {
        FakePlatform().OnSleep = nullptr;
        FakePlatform().DesktopBus = false;
    }
    static TFrmMainForm& Form() { return Started->Form(); }
    static TSourceList& Rows() { return Started->Program->Models.dxTreeSourceFileInfo; }

    // Ctrl+S in the list, as a person starts a batch; the run is over when the key returns.
    void ConvertWithTheKey()
    {
        ASSERT_TRUE(TabTo(Form().dxTreeSourceFileInfo));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(CustomProc->IsConverting());
    }
    // Once the run has started, another program's window becomes the active one.
    void WalkAwayOnceStarted(QWidget& elsewhere)
    {
        FakePlatform().OnSleep = [&elsewhere](int) {
            if (QApplication::activeWindow() != &elsewhere)
                ShowActive(&elsewhere);
        };
    }

    QString Output;
};

// A run that ended without a notification: nothing reached the notification service, and the
// taskbar entry that showed progress ends cleared.
void ExpectClearedAndNotNotified(TFakeDesktop& desktop)
{
    ASSERT_TRUE(desktop.WaitFor("launcher " + cstEntry + " progress=0.000 shown=0 count=0 counted=0"));
    QTest::qWait(300);
    const QStringList lines = desktop.Take();
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith("notify ")) << line.toStdString();
    const TLauncher launcher = ReadLauncher(lines);
    EXPECT_GE(launcher.Progress.size(), 1);
    EXPECT_TRUE(launcher.EndsCleared);
}

} // namespace

// Away from the window: one notification with the counts and the folder; the taskbar followed
// the batch from start to end and was cleared.
TEST_F(DesktopOverDbus, AnUnwatchedRunEndsInOneNotificationWithItsCounts)
{
    TFakeDesktop desktop;
    // AMR from a clip without sound fails; the other converts.
    CustomProc->AddSourceFiles({TestMediaFolder() + "no-audio.mp4", TestMediaFolder() + "eight-seconds.mp4"});
    ASSERT_EQ(Rows().RowCount(), 2);
    Form().cbbOutputFiletype->setFocus();
    ASSERT_TRUE(ChooseWithKeys(Form().cbbOutputFiletype, "3GPP2 - amr_nb Codec (*.3g2)"));

    QWidget elsewhere;
    elsewhere.setWindowTitle("another program");
    WalkAwayOnceStarted(elsewhere);
    ConvertWithTheKey();
    ASSERT_FALSE(Form().IsWatched());

    ASSERT_TRUE(desktop.WaitFor("launcher " + cstEntry + " progress=0.000 shown=0 count=0 counted=0"));
    QTest::qWait(300);
    const QStringList lines = desktop.Take();
    QStringList notes;
    for (const QString& line : lines)
        if (line.startsWith("notify "))
            notes << line;
    EXPECT_EQ(notes, QStringList({"notify Quorvid|Conversion finished|1 file converted, 1 failed\\nOutput folder: " +
                                  Output + "|io.github.quorvid.Quorvid"}));

    const TLauncher launcher = ReadLauncher(lines);
    ASSERT_GE(launcher.Progress.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(launcher.Left.first(), 2);
    EXPECT_EQ(launcher.Left.last(), 1) << "the second file never showed as the last one left";
    for (qsizetype i = 1; i < launcher.Progress.size(); ++i) {
        EXPECT_GE(launcher.Progress[i], launcher.Progress[i - 1]) << "progress went back at update " << i;
        EXPECT_LE(launcher.Left[i], launcher.Left[i - 1]);
    }
    EXPECT_EQ(launcher.Progress.first(), 0.0);
    // The failed file is done: from the second file's start, half of the batch is.
    EXPECT_GE(launcher.Progress.last(), 0.5) << lines.join('\n').toStdString();
    EXPECT_EQ(launcher.Cleared, 1);
    EXPECT_TRUE(launcher.EndsCleared);
    // The failed file is still named in the window's own box.
    EXPECT_EQ(FakeDialogs().CountOf("message"), 1);
}

// Stopped by the user: no notification, and the taskbar is cleared.
TEST_F(DesktopOverDbus, NoNotificationAfterStop)
{
    TFakeDesktop desktop;
    CustomProc->AddSourceFiles({TestMediaFolder() + "eight-seconds.mp4", TestMediaFolder() + "clip.avi"});
    ASSERT_EQ(Rows().RowCount(), 2);
    QWidget elsewhere;
    int pauses = 0;
    FakePlatform().OnSleep = [&](int) {
        if (QApplication::activeWindow() != &elsewhere)
            ShowActive(&elsewhere);
        // Past the first file's start, the user comes back just long enough to press Stop.
        if (++pauses == 3) {
            FakeDialogs().YesNoAnswers = {idYes};
            Started->Program->Progress.btnStop1Click();
            ShowActive(&elsewhere);
        }
    };
    ConvertWithTheKey();
    EXPECT_GE(pauses, 3);
    EXPECT_TRUE(FakePlatform().Notifications.isEmpty());

    ExpectClearedAndNotNotified(desktop);
}

// Closing the progress window and answering Yes ends the run as Stop does: no notification, and
// the taskbar is cleared. Unlike Stop, the after-job actions still follow.
TEST_F(DesktopOverDbus, NoNotificationAfterTheProgressWindowIsClosedWithYes)
{
    TFakeDesktop desktop;
    CustomProc->AddSourceFiles({TestMediaFolder() + "eight-seconds.mp4", TestMediaFolder() + "clip.avi"});
    ASSERT_EQ(Rows().RowCount(), 2);
    Started->Program->Models.chkShowOutputDirectory.SetChecked(true);
    FakePlatform().OpenedUrls.clear();
    TfrmConverting* window = Started->Program->frmConverting();
    ASSERT_NE(window, nullptr);

    TQtDialogs realDialogs;
    TDialogs* previous = SetDialogs(&realDialogs);
    QStringList asked;
    TDialogAnswerer answerer(DialogsOf<QMessageBox>(), [&](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        asked << box->text();
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        ASSERT_NE(yes, nullptr);
        ClickWithMouse(yes);
    });

    QWidget elsewhere;
    int pauses = 0;
    FakePlatform().OnSleep = [&](int) {
        if (++pauses == 3) {
            // Past the first file's start, the user comes back and closes the progress window the
            // way the window manager's close box does.
            ASSERT_TRUE(ShowActive(window));
            QCloseEvent close;
            QCoreApplication::sendEvent(window->windowHandle(), &close);
        }
        if (QApplication::activeWindow() != &elsewhere)
            ShowActive(&elsewhere);
    };
    ConvertWithTheKey();
    SetDialogs(previous);
    Started->Program->Models.chkShowOutputDirectory.SetChecked(false);
    EXPECT_GE(pauses, 3);
    EXPECT_EQ(asked, QStringList({"Are you sure to stop processing ?"}));
    EXPECT_FALSE(window->isVisible());
    ASSERT_FALSE(Form().IsWatched());
    EXPECT_TRUE(FakePlatform().Notifications.isEmpty()) << FakePlatform().Notifications.join('\n').toStdString();
    EXPECT_EQ(FakePlatform().OpenedUrls.size(), 1) << "closing is not Stop: the output folder still opens";

    ExpectClearedAndNotNotified(desktop);
}

// In front of the window the user sees the end there: the taskbar only.
TEST_F(DesktopOverDbus, AWatchedRunIsNotNotified)
{
    TFakeDesktop desktop;
    CustomProc->AddSourceFiles({TestMediaFolder() + "clip.mp4"});
    ConvertWithTheKey();
    ASSERT_TRUE(desktop.WaitFor("launcher " + cstEntry + " progress=0.000 shown=0 count=0 counted=0"));
    QTest::qWait(300);
    const QStringList lines = desktop.Take();
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith("notify ")) << line.toStdString();
    EXPECT_TRUE(FakePlatform().Notifications.isEmpty()) << "a notification was tried";
    EXPECT_GE(ReadLauncher(lines).Progress.size(), 1);
}

// With no one listening, a run ends as it would anyway, and promptly.
TEST_F(DesktopOverDbus, NoOneListeningChangesNothing)
{
    CustomProc->AddSourceFiles({TestMediaFolder() + "clip.mp4"});
    QWidget elsewhere;
    WalkAwayOnceStarted(elsewhere);
    ConvertWithTheKey();
    EXPECT_EQ(FakePlatform().Notifications.size(), 1) << "the notification was not even tried";
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
    EXPECT_TRUE(Form().isEnabled());
}

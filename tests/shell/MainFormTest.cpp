/*
 * End-to-end tests drive the started program the way a user would. Keys go to the focused control
 * through TypeKey, combo boxes are set with Home and Down keys through PickAsUser, and files
 * arrive as a drag-enter event followed by a drop. Some tests build their own TStartedProgram
 * after ResetDoubles. The ShortcutTest and OutputFolderTest fixtures instead share one started
 * program and clear its recorded dialogs and opened URLs in SetUp. Results are read back from
 * FakeDialogs() calls, FakePlatform() exit codes and URLs, the control models, and the files
 * written under the temporary program folder.
 */
#include "AppObjects.h"
#include "BitmapButton.h"
#include "ControlModels.h"
#include "Dialogs.h"
#include "InitFileForm.h"
#include "PathBytes.h"
#include "ProductInfo.h"
#include "QuorvidProgram.h"
#include "SourceListView.h"
#include "StartedProgram.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_Convert.h"
#include "Unit_Converting.h"
#include "Unit_Option.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <clocale>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

// Sends a key as the user types it: to the focused control, or the window when none has focus.
void TypeKey(TFrmMainForm& form, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Falling back to the form means the press still reaches a widget of the window when nothing
    // has focus, for example after a dialog has cleared it.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QTest::keyClick(target, key, modifiers);
}

// Reaches the item with keys instead of setting the index, as a user's change would. Home goes to
// row 0, then one Down press per row, so findText returning 3 means three Down presses.
void PickAsUser(QComboBox& box, const QString& text)
{
    const int index = box.findText(text);
    // An ASSERT in a void helper returns only from the helper, so the caller goes on after this
    // failure. The message carries the missing text.
    ASSERT_GE(index, 0) << text.toStdString();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(&box, Qt::Key_Down);
    // Checks that the key presses landed on the row findText gave; a press that never reached the
    // box leaves another text current.
    ASSERT_EQ(box.currentText(), text);
}

void DropFiles(QWidget& target, const QStringList& paths)
{
    // The file URLs travel in one mime object, which both events share.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // One fixed point is used for both the drag-enter and the drop, and sendEvent delivers each of
    // them synchronously, in that order.
    const QPointF at(300, 100);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

} // namespace

// The whole program as a user meets it: start, drop, pick, Ctrl+S, close.
TEST(MainFormE2ETest, StartsConvertsDroppedFilesAndSavesTheSettingsOnClose)
{
    ResetDoubles();
    // Starts the program from the files in cstProgramFiles. Terminated tells whether start-up
    // ended it, and Form() is its main window.
    TStartedProgram started(cstProgramFiles);
    TFrmMainForm& form = started.Form();
    ASSERT_FALSE(started.Terminated);
    // The start must last at least 2000 ms as measured in StartUpMs.
    EXPECT_GE(started.StartUpMs, 2000);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorvid 1.4"));
    EXPECT_EQ(form.lblTitle->text(), QStringLiteral("Quorvid 1.4"));
    EXPECT_TRUE(form.isEnabled());
    // A normal start shows no dialog at all.
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);

    // This default output folder sits under Home(); the settings file written on close must hold
    // this same path.
    const QString output = started.Folder->Home() + QStringLiteral("Quorvid Convert Folder");
    EXPECT_EQ(form.edtOutputFolder->text(), output);
    DropFiles(form, {TestMediaFolder() + "clip.mp4", TestMediaFolder() + "clip.avi"});
    // Each dropped path becomes one row of the source list model.
    ASSERT_EQ(started.Program->Models.dxTreeSourceFileInfo.RowCount(), 2);

    PickAsUser(*form.cbbOutputFiletype, QStringLiteral("3GPP2 - amr_nb Codec (*.3g2)"));
    PickAsUser(*form.cbbProfile, QStringLiteral("Low Quality"));
    form.dxTreeSourceFileInfo->setFocus();
    // While the run holds the main window, the progress window's Stop stays usable.
    int pausesWithProgress = 0, pausesWithStopUsable = 0;
    // Runs at every pause the program takes through the platform during the run. A pause counts
    // only while the progress window is visible and the main form is disabled. Of those pauses, it
    // separately counts the ones where the progress window and its Stop button are both enabled.
    FakePlatform().OnSleep = [&](int) {
        const TfrmConverting* progress = started.Program->frmConverting();
        if (!progress->isVisible() || form.isEnabled())
            return;
        ++pausesWithProgress;
        if (progress->isEnabled() && progress->btnStop->isEnabled())
            ++pausesWithStopUsable;
    };
    // The checks right after this line need the conversion to have finished by the time this key
    // press returns.
    TypeKey(form, Qt::Key_S, Qt::ControlModifier);
    // Cleared at once, so that no later pause calls a lambda that refers to this test's locals.
    FakePlatform().OnSleep = nullptr;
    EXPECT_GT(pausesWithProgress, 0);
    // Every counted pause must have had Stop usable. Zero out of zero would also pass, which the
    // check above rules out.
    EXPECT_EQ(pausesWithStopUsable, pausesWithProgress);

    const QStringList outputs = QDir(output).entryList({"*.3g2"}, QDir::Files, QDir::Name);
    // Two sources both named clip give clip.3g2 and clip_1.3g2: the second output takes a suffix
    // instead of overwriting the first.
    ASSERT_EQ(outputs, QStringList({"clip.3g2", "clip_1.3g2"})) << outputs.join(", ").toStdString();
    for (const QString& name : outputs) {
        const QByteArray bytes = ReadFileBytes(output + "/" + name);
        EXPECT_GT(bytes.size(), 1000) << name.toStdString();
        // Bytes 4 to 7 of an ISO base media file hold the ftyp box type, so each output starts as
        // a real container and not just as a file with the right name.
        EXPECT_EQ(bytes.mid(4, 4), QByteArray("ftyp")) << name.toStdString();
    }
    EXPECT_TRUE(form.isEnabled());

    form.close();
    // Closing the window ends the program with a single exit code, 0.
    EXPECT_EQ(FakePlatform().ExitCodes, std::vector<int>{0});
    // The whole settings file is compared byte for byte: a leading blank line, CRLF line ends,
    // both check boxes off, and the output folder.
    EXPECT_EQ(ReadFileBytes(started.Folder->ConfigPath() + "UserSettings.ini"),
              ("\r\n[USRInfo]\r\nSHWDDir=0\r\nSHUTDOWN=0\r\nOutDir=" + output + "\r\n").toUtf8());
}

TEST(MainFormE2ETest, ASettingsFileThatCannotBeWrittenIsReportedAndTheProgramStillEnds)
{
    ResetDoubles();
    TStartedProgram started(cstProgramFiles);
    ASSERT_FALSE(started.Terminated);
    // Removing the config folder makes writing UserSettings.ini fail on close.
    QDir(started.Folder->ConfigPath()).removeRecursively();
    started.Form().close();
    // That failure shows exactly one error dialog, and the exit code still stays 0.
    EXPECT_EQ(FakeDialogs().CountOf("error"), 1);
    EXPECT_EQ(FakePlatform().ExitCodes, std::vector<int>{0});
}

// A settings file that is a named pipe holds up neither the start nor the close: one warning
// names it, the defaults show, and the pipe is still a pipe afterwards.
TEST(MainFormE2ETest, ASettingsFileThatIsAPipeIsToldOnceAndLeftAsItIs)
{
    ResetDoubles();
    QString file;
    // The hook works on the prepared folder inside TStartedProgram's construction, so the pipe is
    // already there when the settings are read.
    TStartedProgram started(cstProgramFiles, [&](TTempProgramFolder& folder) {
        file = folder.ConfigPath() + "UserSettings.ini";
        // Opening a FIFO for reading blocks while no writer exists, which is how a plain read
        // would hang the start. An ASSERT here leaves only the lambda.
        ASSERT_EQ(::mkfifo(QFile::encodeName(file), 0644), 0);
    });
    ASSERT_FALSE(started.Terminated);
    // A short wait lets any further start-up message arrive before the messages are counted.
    QTest::qWait(200);
    EXPECT_EQ(started.Form().edtOutputFolder->text(), started.Folder->Home() + "Quorvid Convert Folder");
    ASSERT_EQ(FakeDialogs().CountOf("message"), 1);
    EXPECT_EQ(FakeDialogs().Calls.back().Text, "Settings file \"" + file +
                                                   "\" not read: it is a named pipe; using the defaults and "
                                                   "leaving it as it is.");
    // The single message is a warning and not an error.
    EXPECT_EQ(FakeDialogs().Calls.back().Type, mkWarning);
    started.Form().close();
    EXPECT_EQ(FakePlatform().ExitCodes, std::vector<int>{0});
    // lstat looks at the entry itself, so the check below sees the pipe and not anything it might
    // point to.
    struct stat after
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(file), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
    // Still exactly one message after the close, so closing did not warn a second time.
    EXPECT_EQ(FakeDialogs().CountOf("message"), 1) << "told once";
    EXPECT_EQ(FakeDialogs().CountOf("error"), 0);
}

// A missing companion: exactly one message naming it, and the window never becomes usable.
class MissingCompanionTest : public ::testing::TestWithParam<QString>
{
};

TEST_P(MissingCompanionTest, OneMessageNamesItAndTheProgramEnds)
{
    ResetDoubles();
    // Each instance drops one companion from the file list, for example rec.so, and starts without
    // it.
    QStringList files = cstProgramFiles;
    files.removeAll(GetParam());
    TStartedProgram started(files);
    // Exactly one dialog appears: a prompt naming the missing file, with type 1.
    ASSERT_EQ(FakeDialogs().Calls.size(), 1u);
    EXPECT_EQ(FakeDialogs().Calls[0].Kind, "prompt");
    EXPECT_EQ(FakeDialogs().Calls[0].Text, "'" + GetParam() + "' is not found. Please reinstall this program.");
    EXPECT_EQ(FakeDialogs().Calls[0].Type, 1);
    EXPECT_TRUE(started.Terminated);
    // The form stays disabled and hidden, so the user never gets a usable window.
    EXPECT_FALSE(started.Form().isEnabled());
    EXPECT_FALSE(started.Form().isVisible());
}

// Two instances, one without use.so and one without rec.so.
INSTANTIATE_TEST_SUITE_P(Companions, MissingCompanionTest, ::testing::Values("use.so", "rec.so"));

// The keyboard table on one started program.
class ShortcutTest : public TStartedProgramSuite
{
public:
    // Runs before each test on the shared program, clearing what an earlier test left behind:
    // recorded dialogs, opened URLs and a shown Options dialog.
    void SetUp() override
    {
        ASSERT_TRUE(Started && !Started->Terminated);
        FakeDialogs().Calls.clear();
        FakePlatform().OpenedUrls.clear();
        Started->Program->frmOption()->hide();
    }
};

TEST_F(ShortcutTest, EachKeyRunsItsCommandAndOnlyWithTheRightModifiers)
{
    TFrmMainForm& form = Started->Form();
    const QString help = Started->Folder->Path() + "Help.html";
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QString DialogKind; // the dialog the command opens, empty: none
        QString Url;        // the address it opens, empty: none
        bool Options;       // whether the Options dialog shows
    } cases[] = {
        {Qt::Key_S, Qt::ControlModifier, "message", "", false}, // Convert with an empty list
        {Qt::Key_N, Qt::ControlModifier, "message", "", false}, // Convert, not Options
        {Qt::Key_I, Qt::ControlModifier, "", "", true},
        {Qt::Key_O, Qt::ControlModifier, "open", "", false},
        {Qt::Key_B, Qt::ControlModifier, "folder", "", false}, // its button is hidden
        {Qt::Key_F1, Qt::NoModifier, "", help, false},
        {Qt::Key_F1, Qt::ShiftModifier, "", help, false},
        {Qt::Key_F1, Qt::ControlModifier | Qt::AltModifier, "", help, false},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "", "", false},
        {Qt::Key_O, Qt::ControlModifier | Qt::AltModifier, "", "", false},
        {Qt::Key_S, Qt::NoModifier, "", "", false},
        {Qt::Key_I, Qt::AltModifier, "", "", false},
    };
    for (const auto& c : cases) {
        // Names the key in any failure output, for example Ctrl+Shift+S.
        SCOPED_TRACE(QTest::toString(QKeySequence(c.Modifiers | c.Key).toString()));
        FakeDialogs().Calls.clear();
        FakePlatform().OpenedUrls.clear();
        Started->Program->frmOption()->hide();
        // Every row starts from the list, so all keys begin from the same focus.
        form.dxTreeSourceFileInfo->setFocus();
        TypeKey(form, c.Key, c.Modifiers);
        // Lets queued work from the key press run before the results are checked.
        QApplication::processEvents();
        if (c.DialogKind.isEmpty()) {
            EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
        } else {
            ASSERT_EQ(FakeDialogs().Calls.size(), 1u);
            EXPECT_EQ(FakeDialogs().Calls[0].Kind, c.DialogKind);
        }
        // Help must open exactly the program folder's Help.html, and only once.
        EXPECT_EQ(FakePlatform().OpenedUrls, c.Url.isEmpty() ? QStringList() : QStringList{c.Url});
        EXPECT_EQ(Started->Program->frmOption()->isVisible(), c.Options);
    }
}

// A real box takes the keyboard focus while it is open, and under a window manager the main
// window gets it back only after the command has returned. These answers leave the focus
// nowhere, as it is at that moment.
class TFocusTakingDialogs : public TFakeDialogs
{
public:
    bool ShowMessage(const QString& text, int kind) override
    {
        TakeFocus();
        return TFakeDialogs::ShowMessage(text, kind);
    }
    QStringList OpenFiles(const QString& initialFolder, const QString& filter) override
    {
        TakeFocus();
        return TFakeDialogs::OpenFiles(initialFolder, filter);
    }
    QString BrowseFolder(const QString& title) override
    {
        TakeFocus();
        return TFakeDialogs::BrowseFolder(title);
    }

private:
    // Clears whatever widget has focus; when none has focus it does nothing.
    static void TakeFocus()
    {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    }
};

TEST_F(ShortcutTest, OneKeyPressRunsItsCommandOnceWhereverTheCommandLeavesTheFocus)
{
    TFrmMainForm& form = Started->Form();
    TFocusTakingDialogs dialogs;
    // SetDialogs returns the dialogs in use, which go back in at the end of the test.
    TDialogs* previous = SetDialogs(&dialogs);
    const struct
    {
        Qt::Key Key;
        const char* Kind;
    } cases[] = {
        {Qt::Key_S, "message"}, // Convert with an empty list: its warning
        {Qt::Key_N, "message"},
        {Qt::Key_O, "open"},
        {Qt::Key_B, "folder"},
    };
    // From the list, and from the control that Shift+Tab moves the focus to.
    for (const bool moved : {false, true}) {
        // Each case runs twice: once from the list, once after Shift+Tab has moved the focus to
        // another control.
        for (const auto& c : cases) {
            SCOPED_TRACE(QTest::toString(QKeySequence(Qt::ControlModifier | c.Key).toString()));
            SCOPED_TRACE(moved ? "focus moved on" : "focus in the list");
            dialogs.Calls.clear();
            // The previous case's dialog cleared the focus, so it is given back here; WaitFor
            // polls until the list really has it.
            form.activateWindow();
            form.dxTreeSourceFileInfo->setFocus();
            ASSERT_TRUE(WaitFor([&] { return form.dxTreeSourceFileInfo->hasFocus(); }));
            if (moved) {
                TypeKey(form, Qt::Key_Backtab, Qt::ShiftModifier);
                // Shift+Tab must have put the focus on some control other than the list.
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                ASSERT_NE(QApplication::focusWidget(), form.dxTreeSourceFileInfo);
            }
            TypeKey(form, c.Key, Qt::ControlModifier);
            QApplication::processEvents();
            // Exactly one call: a second one would mean the same press ran the command again once
            // the focus had moved.
            ASSERT_EQ(dialogs.Calls.size(), 1u);
            EXPECT_EQ(dialogs.Calls[0].Kind, c.Kind);
        }
    }
    SetDialogs(previous);
}

// The empty-list warning leaves the main window usable: Ctrl+S typed while it is open converts
// again (here: warns again), it is not refused as if the first run were still going.
TEST_F(ShortcutTest, CtrlSWhileTheEmptyListWarningIsOpenIsNotRefused)
{
    TFrmMainForm& form = Started->Form();
    ASSERT_EQ(Started->Program->Models.dxTreeSourceFileInfo.RowCount(), 0);
    TFakeDialogs dialogs;
    TDialogs* previous = SetDialogs(&dialogs);
    // The hook types a second Ctrl+S while the first warning is showing. Two calls with the same
    // text show it was handled as a new convert and not refused.
    dialogs.WhileMessageShown = [&] { TypeKey(form, Qt::Key_S, Qt::ControlModifier); };
    form.dxTreeSourceFileInfo->setFocus();
    TypeKey(form, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    SetDialogs(previous);
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    for (const auto& call : dialogs.Calls)
        EXPECT_EQ(call.Text, "Please add media files you want to convert into the list.");
}

TEST_F(ShortcutTest, KeysAreNotConsumedAndTheFocusedControlGetsThemToo)
{
    TFrmMainForm& form = Started->Form();
    // Counts the key presses that reach the control, and returns false so it never swallows one.
    struct TKeySpy : QObject
    {
        int Keys = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            Keys += event->type() == QEvent::KeyPress;
            return false;
        }
    } spy;
    form.dxTreeSourceFileInfo->setFocus();
    // The same target TypeKey picks, so the spy sits where the key lands.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    target->installEventFilter(&spy);
    TypeKey(form, Qt::Key_F1, Qt::NoModifier);
    target->removeEventFilter(&spy);
    // The control saw one press and one URL opened, so the shortcut acted and still passed the key
    // on.
    EXPECT_EQ(spy.Keys, 1);
    EXPECT_EQ(FakePlatform().OpenedUrls.size(), 1);
}

TEST_F(ShortcutTest, HintsReadAsDesigned)
{
    TFrmMainForm& form = Started->Form();
    // Each visible button names the key that runs its own command; Ctrl+N converts.
    EXPECT_EQ(form.btnOptions->toolTip(), "Ctrl + I");
    // Both RzBmpButton1 and the hidden btnSelectOutputFolder carry Ctrl + B.
    EXPECT_EQ(form.RzBmpButton1->toolTip(), "Ctrl + B");
    EXPECT_EQ(form.btnSelectOutputFolder->toolTip(), "Ctrl + B");
    EXPECT_TRUE(form.btnSelectOutputFolder->isHidden());
    EXPECT_EQ(form.btnHelp->toolTip(), "Help (F1)");
    EXPECT_TRUE(form.btnHelp->isHidden());
    EXPECT_EQ(form.btnConvert->toolTip(), "Ctrl + S");
    EXPECT_TRUE(form.edtOutputFolder->isReadOnly());
}

TEST_F(ShortcutTest, TheWindowIsCentredOnTheScreenFromItsFirstShow)
{
    const TFrmMainForm& form = Started->Form();
    const QScreen* screen = form.screen();
    ASSERT_NE(screen, nullptr);
    // Compares the centre of the frame, title bar included, with the centre of the available area.
    // The check allows 1 pixel in total, so an offset of (1, 0) passes but (1, 1) does not.
    const QPoint offset = form.frameGeometry().center() - screen->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 1) << "frame " << form.frameGeometry().x() << "," << form.frameGeometry().y();
    ASSERT_NE(form.windowHandle(), nullptr);
    // The platform window must report the same position as the widget's pos().
    EXPECT_EQ(form.windowHandle()->position(), form.pos());
}

// The folder command's probe and its warnings.
class OutputFolderTest : public ShortcutTest
{
};

TEST_F(OutputFolderTest, AFolderOfTheUsersNamedTestSurvivesTheProbe)
{
    // chopped(1) removes the last character, which is the trailing separator the concatenations
    // here rely on.
    const QString chosen = Started->Folder->MakeFolder("chosen");
    QDir().mkpath(chosen + "test");
    WriteFileBytes(chosen + "test/keep.txt", "mine");
    // A writable choice comes back unchanged, and a test subfolder the user already had must keep
    // its file through the probe.
    EXPECT_EQ(TFrmMainForm::ChooseOutputFolder("/nowhere-current", chosen.chopped(1)), chosen.chopped(1));
    EXPECT_TRUE(QFileInfo::exists(chosen + "test/keep.txt"));
    const QString fresh = Started->Folder->MakeFolder("fresh");
    EXPECT_EQ(TFrmMainForm::ChooseOutputFolder("/nowhere-current", fresh.chopped(1)), fresh.chopped(1));
    // In a fresh folder, the probe leaves no test entry behind.
    EXPECT_FALSE(QFileInfo::exists(fresh + "test"));
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
}

TEST_F(OutputFolderTest, InvalidAndReadOnlyChoicesKeepTheCurrentFolder)
{
    const QString current = Started->Folder->Path() + "current-out";
    // A folder on a read-only file system: permissions alone would not stop root.
    const QString readOnly = QStringLiteral("/proc/");
    // A line break in the name makes the path invalid even though the folder exists.
    const QString withBreak = Started->Folder->MakeFolder("two\nlines");
    const struct
    {
        QString Chosen;
        QString Message;
    } cases[] = {
        {"/no/such/folder", "The path is invalid."},
        {withBreak.chopped(1), "The path is invalid."},
        {readOnly.chopped(1), "This is a read-only path."},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen.toStdString());
        FakeDialogs().Calls.clear();
        // Removed first, so the isDir check below shows that ChooseOutputFolder made the folder
        // again.
        QDir(current).removeRecursively();
        // Every choice in the table returns the current folder; the empty choice does so without
        // any message.
        EXPECT_EQ(TFrmMainForm::ChooseOutputFolder(current, c.Chosen), current);
        // The kept folder is made when it is missing.
        EXPECT_TRUE(QFileInfo(current).isDir());
        if (c.Message.isEmpty()) {
            EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
        } else {
            ASSERT_EQ(FakeDialogs().Calls.size(), 1u);
            EXPECT_EQ(FakeDialogs().Calls[0].Text, c.Message);
        }
    }
}

// Linux names are bytes: a file named in Latin-1 (from an old archive or a USB stick), dropped on
// the window, converts to an output named after the very same bytes.
TEST(MainFormE2ETest, AFileNamedInLatin1DroppedOnTheWindowConvertsUnderItsOwnBytes)
{
    ResetDoubles();
    TStartedProgram started(cstProgramFiles);
    TFrmMainForm& form = started.Form();
    ASSERT_FALSE(started.Terminated);
    const QString media = started.Folder->MakeFolder(QStringLiteral("media"));
    // The name is built and kept as raw bytes in a QByteArray, so no text conversion touches it.
    const QByteArray source = PathToBytes(media) + "f\xeate \xe0 l'\xe9t\xe9.mp4";
    ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.mp4", media + "plain.mp4"));
    // rename works on the raw bytes, giving the copied clip that exact name.
    ASSERT_EQ(::rename(PathToBytes(media + "plain.mp4").constData(), source.constData()), 0);

    // What a file manager puts on the clipboard for it: the name's bytes, percent-escaped.
    QMimeData data;
    // Excluding '/' keeps the separators while every other byte outside the unreserved set is
    // percent-escaped; CRLF ends the single uri-list line.
    data.setData(QStringLiteral("text/uri-list"), "file://" + source.toPercentEncoding("/") + "\r\n");
    const QPointF at(300, 100);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    const TSourceList& rows = started.Program->Models.dxTreeSourceFileInfo;
    ASSERT_EQ(rows.RowCount(), 1) << "the dropped file was not found under its name";
    // Turning the row's name back into bytes must give exactly the source bytes.
    EXPECT_EQ(PathToBytes(rows.Cell(0, TSourceList::colFileName)), source);

    PickAsUser(*form.cbbOutputFiletype, QStringLiteral("3GPP - MP4 Codec (*.3gp)"));
    PickAsUser(*form.cbbProfile, QStringLiteral("Low Quality"));
    // The output folder too is named in Latin-1, and does not exist yet.
    const QByteArray outputFolder = PathToBytes(media) + "sortie \xe9t\xe9";
    // PathFromBytes turns the folder's bytes into the text the model takes; the output can land
    // there only if this conversion round-trips.
    started.Program->Models.edtOutputFolder.SetText(PathFromBytes(outputFolder));
    form.dxTreeSourceFileInfo->setFocus();
    TypeKey(form, Qt::Key_S, Qt::ControlModifier);

    // The expected output is the source's base name bytes with .3gp, inside the new folder.
    const QByteArray output = outputFolder + "/f\xeate \xe0 l'\xe9t\xe9.3gp";
    struct stat st
    {
    };
    ASSERT_EQ(::stat(output.constData(), &st), 0) << "no output under the source's bytes";
    EXPECT_GT(st.st_size, 1000);
    // This stat must fail, showing that the look-alike folder named in the message was not made.
    EXPECT_NE(::stat((PathToBytes(media) + "sortie \xef\xbf\xbdt\xef\xbf\xbd").constData(), &st), 0)
        << "a look-alike output folder was made";
    // No message at all means every dropped file was taken and converted.
    EXPECT_EQ(FakeDialogs().CountOf("message"), 0) << "a file was refused or not converted";
    form.close();
}

#include "AppObjects.h"
#include "BitmapButton.h"
#include "ControlModels.h"
#include "DSVideoWindowEx2.h"
#include "DialogAnswerer.h"
#include "FileChooser.h"
#include "PathBytes.h"
#include "QtDialogs.h"
#include "RangeBarPanel.h"
#include "RealInput.h"
#include "SkinnedPanel.h"
#include "SourceList.h"
#include "SourceListView.h"
#include "StartedProgram.h"
#include "StretchedPicture.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_Convert.h"
#include "Unit_Option.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// One started program for the suite; each test finds the window as a user left it.
class MainWindowByHand : public TStartedProgramSuite
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(Started && !Started->Terminated);
        FakeDialogs().Calls.clear();
        ASSERT_TRUE(ShowActive(&Form()));
    }
    static TFrmMainForm& Form() { return Started->Form(); }
};

// A point of the background that no control covers and the shape keeps.
QPoint BareBackground(TFrmMainForm& form)
{
    for (const QPoint p : {QPoint(284, 100), QPoint(284, 200), QPoint(200, 300)}) {
        const QPoint inForm = form.pnlBackground->mapTo(&form, p);
        if (!form.pnlBackground->childAt(p) && (form.mask().isEmpty() || form.mask().contains(inForm)))
            return p;
    }
    ADD_FAILURE() << "no bare background found";
    return {};
}

} // namespace

// Only the background and the title carry the window along; a press on any other control is
// that control's.
TEST_F(MainWindowByHand, OnlyTheBackgroundAndTheTitleDragTheWindow)
{
    TFrmMainForm& form = Form();
    const QPoint by(40, 30);
    const struct
    {
        const char* Name;
        QWidget* Widget;
        QPoint At; // (-1, -1): the widget's centre
        bool Moves;
    } presses[] = {
        {"background", form.pnlBackground, BareBackground(form), true},
        {"title", form.lblTitle, {-1, -1}, true},
        {"video window", form.DSVideoWindowEx1, {-1, -1}, false},
        {"time display", form.pnlCurTime, {-1, -1}, false},
        {"time frame", form.imgPlay, {2, 2}, false},
        {"range bar middle", form.Panel1->Panel4(), {-1, -1}, false},
        {"type label", form.lblOutputFileTypeName, {-1, -1}, false},
        {"folder label", form.lblOutputFolderInfo, {-1, -1}, false},
        {"shutdown label", form.Label1, {-1, -1}, false},
        {"output folder", form.edtOutputFolder, {-1, -1}, false},
        {"source list", form.dxTreeSourceFileInfo->viewport(), {-1, -1}, false},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.Name);
        const QPoint at = press.At == QPoint(-1, -1) ? press.Widget->rect().center() : press.At;
        const QPoint before = form.pos();
        DragWithMouse(press.Widget, at, by);
        QApplication::processEvents();
        EXPECT_EQ(form.pos(), press.Moves ? before + by : before);
        if (QApplication::activePopupWidget())
            PressKey(Qt::Key_Escape);
        form.move(before);
    }
}

// Whatever path the program puts into the output-folder field, its beginning shows.
TEST_F(MainWindowByHand, TheOutputFolderFieldShowsTheBeginningOfLongPaths)
{
    TFrmMainForm& form = Form();
    const QString deep = "/home/someone/Videos/converted for the phone/2025/summer at the lake/";
    const QStringList paths = {deep + "first", "/short", deep + "second evening at the fire", deep + "first"};
    // The user may have moved the caret to the end before the program changes the text.
    ClickWithMouse(form.edtOutputFolder);
    PressKey(Qt::Key_End);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        Started->Program->Models.edtOutputFolder.SetText(path);
        EXPECT_EQ(form.edtOutputFolder->text(), path);
        EXPECT_EQ(form.edtOutputFolder->cursorPosition(), 0);
        EXPECT_LT(form.edtOutputFolder->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10);
        PressKey(Qt::Key_End);
    }
}

// Ctrl+B from the list opens the real folder dialog at home; the folder typed there becomes the
// output folder, shown from its beginning.
TEST_F(MainWindowByHand, TheFolderShortcutOpensTheDialogOnceAndTakesTheAnswer)
{
    TFrmMainForm& form = Form();
    TQtDialogs realDialogs;
    TDialogs* previous = SetDialogs(&realDialogs);
    const QString home = Started->Folder->Home();
    const QString chosen = home + "a folder with a rather long name for the phone videos";
    QDir().mkpath(chosen);

    QString startedIn;
    QFont dialogFont, nameFont;
    auto answerer = std::make_unique<TDialogAnswerer>(DialogsOf<TFileChooser>(), [&](QWidget* w) {
        startedIn = static_cast<TFileChooser*>(w)->Folder();
        dialogFont = w->font();
        nameFont = static_cast<TFileChooser*>(w)->fileNameEdit->font();
        TypeText(QDir(chosen).dirName());
        PressKey(Qt::Key_Return);
    });

    ASSERT_TRUE(TabTo(form.dxTreeSourceFileInfo));
    PressKey(Qt::Key_B, Qt::ControlModifier);
    QTest::qWait(300);
    const int shown = answerer->Shown;
    answerer.reset();
    SetDialogs(previous);

    EXPECT_EQ(shown, 1);
    // The dialog reads as part of the program: the main window's font, not the desktop's.
    EXPECT_EQ(dialogFont, form.font());
    EXPECT_EQ(nameFont, form.font());
    EXPECT_EQ(QDir(startedIn).canonicalPath(), QDir(home).canonicalPath());
    EXPECT_EQ(QDir(form.edtOutputFolder->text()).canonicalPath(), QDir(chosen).canonicalPath());
    EXPECT_EQ(form.edtOutputFolder->cursorPosition(), 0);
}

// Ctrl+O, then keys alone in the real Open dialog: a folder's path typed, Shift+Tab into the
// list, the start of a Latin-1 folder's name and Return, the start of a clip's name and Return.
// The row holds the name's bytes, and the next Open starts in that folder.
TEST_F(MainWindowByHand, AFileNamedInLatin1IsAddedThroughTheOpenDialogByKeys)
{
    TFrmMainForm& form = Form();
    TQtDialogs realDialogs;
    TDialogs* previous = SetDialogs(&realDialogs);
    const QString media = Started->Folder->MakeFolder("archive");
    const QByteArray folder = PathToBytes(media) + "vid\xe9os";
    const QByteArray clip = folder + "/f\xeate.mp4";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    TTreeRemover remover(folder);
    WriteFileAtBytes(clip, ReadFileBytes(TestMediaFolder() + "clip.mp4"));

    QList<QByteArray> openedIn;
    std::function<void(TFileChooser&)> answer;
    auto answerer = std::make_unique<TDialogAnswerer>(DialogsOf<TFileChooser>(), [&](QWidget* w) {
        auto& dialog = *static_cast<TFileChooser*>(w);
        openedIn << PathToBytes(dialog.Folder());
        answer(dialog);
    });

    answer = [&](TFileChooser&) {
        TypeText(media);
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        TypeText("vid");
        PressKey(Qt::Key_Return);
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        TypeText("f");
        PressKey(Qt::Key_Return);
    };
    ASSERT_TRUE(TabTo(form.dxTreeSourceFileInfo));
    PressKey(Qt::Key_O, Qt::ControlModifier);
    TSourceList& rows = Started->Program->Models.dxTreeSourceFileInfo;
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows.RowCount() == 1; }, 5000)) << "the clip was not added";
    QTest::qWait(300);
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(PathToBytes(rows.Cell(0, TSourceList::colFileName)), clip);
    EXPECT_EQ(FakeDialogs().CountOf("message"), 0);

    answer = [&](TFileChooser&) { PressKey(Qt::Key_Escape); };
    ASSERT_TRUE(ShowActive(&form));
    ASSERT_TRUE(TabTo(form.dxTreeSourceFileInfo));
    PressKey(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return openedIn.size() == 2; }, 3000));
    QTest::qWait(500);
    answerer.reset();
    SetDialogs(previous);
    rows.ClearRows();

    ASSERT_EQ(openedIn.size(), 2);
    EXPECT_EQ(openedIn[1], folder) << "the next Open did not start where the clip was";
    EXPECT_TRUE(
        ReadFileBytes(Started->Folder->ConfigPath() + "UserSettings.ini").contains("InitDir=" + folder + "/\r\n"));
}

// Options from the keyboard: the dialog opens on its key, the user makes a choice, names it
// after a stored profile, saves it and leaves with OK, all with keys and clicks.
TEST_F(MainWindowByHand, OptionsOpenedByTheirKeyKeepWhatTheUserChose)
{
    TFrmMainForm& form = Form();
    TfrmOption& options = *Started->Program->frmOption();
    const QString profiles = Started->Folder->ConfigPath() + "UserProfileInfo.ini";
    WriteFileBytes(profiles, "\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n");
    TControlModels& models = Started->Program->Models;

    ASSERT_TRUE(TabTo(form.dxTreeSourceFileInfo));
    PressKey(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return options.isVisible(); }, 2000));
    ASSERT_TRUE(ShowActive(&options));
    ASSERT_TRUE(TabTo(options.cbbVideoSize));
    ASSERT_TRUE(ChooseWithKeys(options.cbbVideoSize, "640x480"));
    ASSERT_TRUE(TabTo(options.cbbAudioVolumeGain));
    ASSERT_TRUE(ChooseWithKeys(options.cbbAudioVolumeGain, "100"));
    const QList<int> chosen = {models.cbbVideoSize.SelectedIndex(),     models.cbbFramerate.SelectedIndex(),
                               models.cbbVideoBitrate.SelectedIndex(),  models.cbbAudioBitrate.SelectedIndex(),
                               models.cbbAudioChannels.SelectedIndex(), models.cbbAudioSample.SelectedIndex()};

    ASSERT_TRUE(TabTo(options.cbbCustomProfile));
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeText("Phone");
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(options.isVisible());
    EXPECT_EQ(models.cbbVideoSize.SelectedText(), "640x480");
    ClickWithMouse(options.btnSave);
    ClickWithMouse(options.btnApply);
    EXPECT_FALSE(options.isVisible());

    QStringList stored;
    for (const int index : chosen)
        stored << QString::number(index);
    EXPECT_EQ(ReadFileBytes(profiles), "\r\n[Phone]\r\nPhone=" + stored.join('|').toUtf8() + "\r\n");
    EXPECT_EQ(models.cbbVideoSize.SelectedText(), "640x480");
    EXPECT_EQ(models.cbbAudioVolumeGain.SelectedText(), "100");
    EXPECT_EQ(models.cbbProfile.Items().mid(5), QStringList{"Phone"});
    EXPECT_EQ(models.cbbProfile.SelectedText(), "Normal Quality");
}

// Tab from the first control goes once around every control of the window, the commands among
// them, and steps over the list in one press; Shift+Tab goes the same way back. Each control
// shows that it has the focus.
TEST_F(MainWindowByHand, TabReachesEveryCommandAndLeavesTheList)
{
    TFrmMainForm& form = Form();
    TSourceList& rows = Started->Program->Models.dxTreeSourceFileInfo;
    CustomProc->AddSourceFiles({TestMediaFolder() + "clip.mp4", TestMediaFolder() + "clip.avi"});
    ASSERT_EQ(rows.RowCount(), 2);
    const QList<QWidget*> order = {form.cbbOutputFiletype,
                                   form.cbbProfile,
                                   form.btnOptions,
                                   form.edtOutputFolder,
                                   form.RzBmpButton1,
                                   form.chkShutdown,
                                   form.chkShowOutputDirectory,
                                   form.dxTreeSourceFileInfo,
                                   form.btnOpenFile,
                                   form.btnRemoveFile,
                                   form.btnClearFile,
                                   form.btnConvert,
                                   form.btnPlay,
                                   form.btnPause,
                                   form.btnStop,
                                   form.btnHomePage,
                                   form.btnEMail,
                                   form.btnAbout,
                                   form.btnWindowMinimize,
                                   form.btnWindowClose};
    const auto names = [](const QList<QWidget*>& widgets) {
        QStringList list;
        for (const QWidget* w : widgets)
            list << (w ? w->objectName() : QStringLiteral("(none)"));
        return list;
    };
    // What a control looks like inside its own place; the list's rows are its viewport.
    const auto look = [](QWidget* w) {
        auto* list = qobject_cast<TSourceListView*>(w);
        return (list ? list->viewport() : w)->grab().toImage();
    };

    form.cbbOutputFiletype->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        QList<QWidget*> visited;
        QStringList unmarked;
        for (qsizetype i = 0; i < order.size(); ++i) {
            QWidget* focused = FocusedControl();
            visited << focused;
            const QImage marked = look(focused);
            PressKey(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            if (focused && look(focused) == marked)
                unmarked << focused->objectName();
        }
        QList<QWidget*> expected = order;
        if (key == Qt::Key_Backtab)
            std::reverse(expected.begin() + 1, expected.end());
        EXPECT_EQ(names(visited), names(expected));
        EXPECT_EQ(FocusedControl(), form.cbbOutputFiletype) << "the round did not close";
        EXPECT_EQ(unmarked, QStringList()) << "no visible focus mark";
    }
    EXPECT_EQ(rows.RowCount(), 2);
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);

    // In a time cell's editor, Tab and Shift+Tab leave the list too, keeping the typed time.
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab in the editor" : "Shift+Tab in the editor");
        const QModelIndex cell = rows.index(1, TSourceList::colEndTime);
        ClickWithMouse(form.dxTreeSourceFileInfo->viewport(), form.dxTreeSourceFileInfo->visualRect(cell).center());
        ASSERT_TRUE(form.dxTreeSourceFileInfo->isAncestorOf(FocusedControl())) << "no editor opened";
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(forward ? "00:00:02" : "00:00:03");
        PressKey(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_EQ(FocusedControl(), forward ? static_cast<QWidget*>(form.btnOpenFile) : form.chkShowOutputDirectory);
        EXPECT_EQ(rows.Cell(1, TSourceList::colEndTime), forward ? "00:00:02" : "00:00:03");
    }
    rows.ClearRows();
}

// Space and Return press the focused skinned button: its command runs once for each press,
// however long the key is held.
TEST_F(MainWindowByHand, SpaceAndReturnPressTheFocusedButtonOnce)
{
    TFrmMainForm& form = Form();
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } presses[] = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& press : presses) {
        SCOPED_TRACE(QKeySequence(press.Key).toString().toStdString());
        FakePlatform().OpenedUrls.clear();
        form.cbbOutputFiletype->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TabTo(form.btnHomePage));
        PressKey(press.Key, press.Modifiers);
        QApplication::processEvents();
        EXPECT_EQ(FakePlatform().OpenedUrls.size(), 1);
        // Held down: the repeats press nothing more.
        QWidget* button = FocusedControl();
        QTest::keyPress(button, press.Key, press.Modifiers);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, press.Key, press.Modifiers, QString(), true);
            QApplication::sendEvent(button, &repeat);
        }
        QTest::keyRelease(button, press.Key, press.Modifiers);
        QApplication::processEvents();
        EXPECT_EQ(FakePlatform().OpenedUrls.size(), 2);
        EXPECT_EQ(FocusedControl(), form.btnHomePage);
    }
    // A click on a skinned button leaves the focus where it was.
    form.edtOutputFolder->setFocus(Qt::TabFocusReason);
    ClickWithMouse(form.btnEMail);
    EXPECT_EQ(FocusedControl(), form.edtOutputFolder);
    EXPECT_EQ(FakePlatform().OpenedUrls.size(), 3);
}

// The start-up's message about a missing companion, shown over the splash, looks like any
// other message box and is answered with the keyboard.
TEST(StartUpMessage, AMissingCompanionIsReportedInAnOrdinaryBox)
{
    ResetDoubles();
    TQtDialogs realDialogs;
    TDialogs* previous = SetDialogs(&realDialogs);
    SetApplicationTitle("Quorvid");
    const QString text = "'use.so' is not found. Please reinstall this program.";
    QImage shown;
    QImage ordinary;
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !shown.isNull())
            return;
        (void)QTest::qWaitForWindowExposed(box);
        shown = box->grab().toImage();
        {
            QMessageBox plain(QMessageBox::Information, "Quorvid", text, QMessageBox::Ok);
            plain.show();
            (void)QTest::qWaitForWindowExposed(&plain);
            ordinary = plain.grab().toImage();
        }
        EXPECT_TRUE(WaitActive(box));
        PressKey(Qt::Key_Return);
    });
    answerer.start();
    QStringList files = cstProgramFiles;
    files.removeAll("use.so");
    {
        TStartedProgram started(files);
        answerer.stop();
        EXPECT_TRUE(started.Terminated);
    }
    SetDialogs(previous);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), ordinary.size());
    EXPECT_TRUE(shown == ordinary) << "the box takes on the splash's looks";
}

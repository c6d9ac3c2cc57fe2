/*
 * Tests TQtDialogs by showing each box while a TDialogAnswerer waits for widgets that IsBox
 * accepts, then inspects and answers them with real key and mouse input. The DarkOwner fixture
 * supplies a program window styled dark and placed away from the screen centre. The tests check
 * that a box keeps its own look, centres on that window and is transient for it. They also check
 * prompt buttons and return codes, the folder dialog's starting state, and the Open dialog's
 * filter list.
 */
#include "QtDialogs.h"
#include "DialogAnswerer.h"
#include "FileChooser.h"
#include "RealInput.h"
#include "SourceFiles.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The answerer handles message boxes, input dialogs and the file chooser, and lets every other
// window pass.
bool IsBox(const QWidget* w)
{
    return qobject_cast<const QMessageBox*>(w) || qobject_cast<const QInputDialog*>(w) ||
           qobject_cast<const TFileChooser*>(w);
}

// A window of the program that styles itself dark, as the splash does.
class DarkOwner : public ::testing::Test
{
protected:
    // Runs before each test: doubles are reset, the title is set, and the owner gets a dark
    // background with black text, a stylesheet the boxes must not inherit.
    void SetUp() override
    {
        ResetDoubles();
        SetApplicationTitle("Quorvid");
        Owner.setObjectName("dark");
        Owner.setStyleSheet("QDialog { background: rgb(26, 30, 40); } QWidget { color: black; }");
        Owner.resize(480, 280);
        // Away from the screen's centre, so that a box centred on it shows where it belongs.
        Owner.move(20, 30);
    }
    TQtDialogs Dialogs;
    QDialog Owner;
};

} // namespace

// Whatever window is in front, a box looks as it does with no window of the program around.
TEST_F(DarkOwner, BoxesLookOrdinaryWhicheverWindowOwnsThem)
{
    const struct
    {
        const char* Name;
        std::function<void(TQtDialogs&)> Show;
    } boxes[] = {
        {"prompt", [](TQtDialogs& d) { d.ShowPrompt("'use.so' is not found. Please reinstall this program.", ptOK); }},
        {"message", [](TQtDialogs& d) { d.ShowMessage("The path is invalid.", mkWarning); }},
        {"yes/no", [](TQtDialogs& d) { d.AskYesNo("Are you sure you want to stop?"); }},
        {"error", [](TQtDialogs& d) { d.ShowError("Cannot write the file."); }},
        {"input", [](TQtDialogs& d) { d.InputText("Quorvid", "Plese input a name", "UserProfileInfo1"); }},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.Name);
        QPoint offCentre;
        // Shows one box and returns a grab of it, leaving in offCentre its centre's offset from
        // the owner's centre. Escape closes the box so that Show returns.
        const auto picture = [&] {
            QImage seen;
            TDialogAnswerer answerer(IsBox, [&](QWidget* w) {
                seen = w->grab().toImage();
                offCentre = w->frameGeometry().center() - Owner.frameGeometry().center();
                // It still belongs to the window in front: above it, and modal ones block it.
                if (Owner.isVisible()) {
                    ASSERT_NE(w->windowHandle(), nullptr);
                    EXPECT_EQ(w->windowHandle()->transientParent(), Owner.windowHandle());
                }
                PressKey(Qt::Key_Escape);
            });
            box.Show(Dialogs);
            EXPECT_EQ(answerer.Shown, 1);
            return seen;
        };
        // The first grab, with no owner visible, is the reference look, and the owned box must
        // match it pixel for pixel.
        Owner.hide();
        const QImage alone = picture();
        ASSERT_TRUE(ShowActive(&Owner));
        // The owner is not centred on the screen, so a box centred on the screen would fail the
        // offset check below.
        ASSERT_NE(Owner.frameGeometry().center(), Owner.screen()->availableGeometry().center());
        const QImage owned = picture();
        const QPoint ownedOffCentre = offCentre;
        ASSERT_FALSE(alone.isNull());
        EXPECT_EQ(owned.size(), alone.size());
        EXPECT_TRUE(owned == alone) << "the box takes on its owner's looks";
        // The owned box's centre must be within 2 pixels, measured as x plus y distance, of the
        // owner's centre.
        EXPECT_LE(ownedOffCentre.manhattanLength(), 2) << ownedOffCentre.x() << "," << ownedOffCentre.y();
        // A dark background behind black text is what the user saw.
        EXPECT_GT(qGray(owned.pixel(4, owned.height() / 2)), 128);
    }
}

// The prompt of the types 1 to 3 shows their buttons and returns the one pressed; any other
// type shows nothing and returns 0.
TEST_F(DarkOwner, PromptShowsItsTypesButtonsOnly)
{
    const struct
    {
        int Type;
        QStringList Buttons;
        QString Press;
        int Expected;
    } cases[] = {
        {ptOK, {"OK"}, "OK", idOK},
        {ptYesNo, {"Yes", "No"}, "No", idNo},
        {ptYesNoCancel, {"Yes", "No", "Cancel"}, "Cancel", idCancel},
        {ptYesNoCancel, {"Yes", "No", "Cancel"}, "Yes", idYes},
        {0, {}, "", idNone},
        {4, {}, "", idNone},
        {-1, {}, "", idNone},
    };
    ASSERT_TRUE(ShowActive(&Owner));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        QStringList buttons;
        TDialogAnswerer answerer(IsBox, [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Boxes of invalid types should not appear; if anything does, Escape closes it and the
            // expected Shown count of 0 catches it.
            if (!box || c.Press.isEmpty()) {
                PressKey(Qt::Key_Escape);
                return;
            }
            EXPECT_EQ(box->windowTitle(), "Quorvid");
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            EXPECT_TRUE(box->isModal());
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            QPushButton* press = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                // The '&' mnemonic marks are removed before button texts are compared.
                buttons << b->text().remove('&');
                if (b->text().remove('&') == c.Press)
                    press = qobject_cast<QPushButton*>(b);
            }
            ASSERT_NE(press, nullptr);
            ClickWithMouse(press);
        });
        EXPECT_EQ(Dialogs.ShowPrompt("text", c.Type), c.Expected);
        // Types 1 to 3 show exactly one box; the invalid types show none.
        EXPECT_EQ(answerer.Shown, c.Buttons.isEmpty() ? 0 : 1);
        // Both lists are sorted, so only the set of buttons matters and not their order.
        buttons.sort();
        QStringList expected = c.Buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
    }
}

// The folder dialog starts at the home folder whatever the working folder, with nothing chosen.
TEST_F(DarkOwner, FolderDialogStartsAtHomeWithNothingChosen)
{
    // The temporary home holds exactly two folders, Videos and Music.
    TTempProgramFolder folders;
    const QString home = folders.Home();
    QDir().mkpath(home + "Videos");
    QDir().mkpath(home + "Music");
    const QString elsewhere = folders.MakeFolder("started-here");
    QDir().mkpath(elsewhere + "decoy");
    const QString before = QDir::currentPath();
    // The working folder moves elsewhere and holds a decoy folder, so a dialog that started there
    // would show a different list.
    QDir::setCurrent(elsewhere);
    ASSERT_TRUE(ShowActive(&Owner));

    const struct
    {
        const char* Name;
        std::function<void()> Answer;
        QString Expected;
    } answers[] = {
        {"cancelled", [] { PressKey(Qt::Key_Escape); }, ""},
        {"typed and Return",
         [] {
             TypeText("Videos");
             PressKey(Qt::Key_Return);
         },
         home + "Videos"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.Name);
        TDialogAnswerer answerer(IsBox, [&](QWidget* w) {
            auto* dialog = qobject_cast<TFileChooser*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Please select output folder:");
            // Canonical paths are compared so that trailing slashes and links do not matter.
            EXPECT_EQ(QDir(dialog->Folder()).canonicalPath(), QDir(home).canonicalPath());
            EXPECT_FALSE(dialog->fileTypeCombo->isVisible());
            EXPECT_EQ(dialog->fileNameEdit->text(), "");
            // Two rows, Videos and Music: the chooser lists only folders, and the decoy is in
            // another folder.
            EXPECT_EQ(dialog->fileList->model()->rowCount(), 2) << "folders only";
            for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>()) {
                if (list->isVisible() && list->selectionModel()) {
                    EXPECT_FALSE(list->selectionModel()->hasSelection()) << list->objectName().toStdString();
                }
            }
            a.Answer();
        });
        // A cancelled dialog returns an empty string; a typed name is resolved inside home.
        const QString chosen = Dialogs.BrowseFolder("Please select output folder:");
        EXPECT_EQ(answerer.Shown, 1);
        if (a.Expected.isEmpty()) {
            EXPECT_EQ(chosen, "");
        } else {
            EXPECT_EQ(QDir(chosen).canonicalPath(), QDir(a.Expected).canonicalPath());
        }
    }
    QDir::setCurrent(before);
}

// The Open dialog names its filters by their descriptions, each once.
TEST_F(DarkOwner, OpenDialogShowsEachFilterDescriptionOnce)
{
    TTempProgramFolder folders;
    const QString home = folders.Home();
    WriteFileBytes(home + "clip.avi", "x");
    WriteFileBytes(home + "other.mp4", "x");
    ASSERT_TRUE(ShowActive(&Owner));
    QStringList shown;
    TDialogAnswerer answerer(IsBox, [&](QWidget* w) {
        auto* dialog = qobject_cast<TFileChooser*>(w);
        ASSERT_NE(dialog, nullptr);
        // The type list is looked up by its object name.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        TypeText("clip.avi");
        PressKey(Qt::Key_Return);
    });
    const QStringList chosen = Dialogs.OpenFiles(home, SourceFileFilter());
    EXPECT_EQ(answerer.Shown, 1);
    // The first entry is "Supported Files" and each description from SourceFileFilter follows
    // once, in its own order.
    EXPECT_EQ(shown, QStringList({"Supported Files", "3GP Files (*.3gp)", "AVI Files (*.avi)", "ASF Files (*.asf)",
                                  "Flash Files (*.flv,swf)", "MOV Files (*.mov)", "WMV Files (*.wmv)",
                                  "MP4 File (*.mp4,*.m4v)", "MPEG Files (*.mpeg,*.mpg)", "RM Files (*.rm,*.rmvb)"}));
    // The typed name is resolved against the starting folder and returned as a full path.
    EXPECT_EQ(chosen, QStringList({home + "clip.avi"}));
}

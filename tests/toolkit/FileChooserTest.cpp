#include "FileChooser.h"
#include "DialogAnswerer.h"
#include "PathBytes.h"
#include "QtDialogs.h"
#include "RealInput.h"
#include "SourceFiles.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Answers the next message box with the key, and records its text.
void AnswerNextBox(QString& text, Qt::Key key)
{
    QTimer::singleShot(50, [&text, key] {
        if (!QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 2000))
            return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        text = box->text();
        EXPECT_TRUE(WaitActive(box));
        PressKey(key);
    });
}

QStringList Listed(const TFileChooser& dialog)
{
    QStringList names;
    const QAbstractItemModel* model = dialog.fileList->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

QStringList AsBytes(const QStringList& paths)
{
    QStringList hex;
    for (const QString& path : paths)
        hex << QString::fromLatin1(PathToBytes(path).toPercentEncoding("/ "));
    return hex;
}

QString Shown(const char* bytes)
{
    return ShownName(PathFromBytes(bytes));
}

// The place of a listed entry in the list's viewport.
QPoint RowAt(const TFileChooser& dialog, const char* nameBytes)
{
    const QAbstractItemModel* model = dialog.fileList->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (static_cast<const TFolderListModel*>(model)->NameAt(row) == PathFromBytes(nameBytes)) {
            dialog.fileList->scrollTo(index);
            return dialog.fileList->visualRect(index).center();
        }
    }
    ADD_FAILURE() << "not listed: " << nameBytes;
    return QPoint(1, 1);
}

// A home folder as an old USB stick leaves it: Latin-1 names beside UTF-8 ones, two names that
// look alike on screen, a camera's upper-case name, a hidden clip and a file of another kind.
struct TFreshDoubles
{
    TFreshDoubles() { ResetDoubles(); }
};

class OpenDialogByHand : public ::testing::Test, private TFreshDoubles
{
protected:
    void SetUp() override
    {
        // Names sort as a person reading them expects, whatever locale the tests run in.
        FLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Home = PathToBytes(Folder.Home());
        const struct
        {
            const char* Name;
            int Size;
        } files[] = {{"plain.mp4", 1}, {"caf\xe9.mp4", 2}, {"caf\xe8.mp4", 3},          {"CLIP.AVI", 4},
                     {"notes.txt", 5}, {".hidden.mp4", 6}, {"\xc3\xa9t\xc3\xa9.mov", 7}};
        for (const auto& f : files)
            WriteFileAtBytes(Home + f.Name, QByteArray(f.Size, 'x'));
        ASSERT_EQ(::mkdir(Home + "dossier\xe9", 0755), 0);
        WriteFileAtBytes(Home + "dossier\xe9/clip \xe0.mp4", "xxxxxxxx");
        ASSERT_EQ(::mkdir(Home + "sub", 0755), 0);
        WriteFileAtBytes(Home + "sub/deep.mov", "x");
    }

    void TearDown() override { QLocale::setDefault(FLocale); }

    QStringList Open(const QString& initialFolder, std::function<void(TFileChooser&)> answer, int* shown = nullptr)
    {
        TDialogAnswerer answerer(DialogsOf<TFileChooser>(),
                                 [&answer](QWidget* w) { answer(*static_cast<TFileChooser*>(w)); });
        const QStringList chosen = Dialogs.OpenFiles(initialFolder, SourceFileFilter());
        if (shown)
            *shown = answerer.Shown;
        else
            EXPECT_EQ(answerer.Shown, 1);
        return chosen;
    }

    QStringList Paths(std::initializer_list<const char*> names) const
    {
        QStringList paths;
        for (const char* name : names)
            paths << PathFromBytes(Home + name);
        return paths;
    }

    TTempProgramFolder Folder;
    TTreeRemover Remover{PathToBytes(Folder.Home())};
    QByteArray Home;
    TQtDialogs Dialogs;
    QLocale FLocale;
};

} // namespace

// The mouse picks names that are not UTF-8 (two of them alike on screen) with one more; the
// paths handed back name exactly those files.
TEST_F(OpenDialogByHand, NamesThatAreNotUtf8ArePickedWithTheMouse)
{
    QString field;
    const QStringList chosen = Open(Folder.Home(), [&](TFileChooser& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Open");
        EXPECT_EQ(dialog.fileNameEdit->text(), "");
        EXPECT_FALSE(dialog.buttonBox->button(QDialogButtonBox::Open)->isEnabled());
        QWidget* rows = dialog.fileList->viewport();
        ClickWithMouse(rows, RowAt(dialog, "caf\xe9.mp4"));
        ClickWithMouse(rows, RowAt(dialog, "caf\xe8.mp4"), Qt::ControlModifier);
        ClickWithMouse(rows, RowAt(dialog, "plain.mp4"), Qt::ControlModifier);
        field = dialog.fileNameEdit->text();
        ClickWithMouse(dialog.buttonBox->button(QDialogButtonBox::Open));
    });
    const QString odd = Shown("caf\xe9.mp4");
    EXPECT_EQ(field, "\"" + odd + "\" \"" + odd + "\" \"plain.mp4\"");
    EXPECT_EQ(AsBytes(chosen), AsBytes(Paths({"caf\xe8.mp4", "caf\xe9.mp4", "plain.mp4"})));
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(PathFileSize(chosen[0]), 3);
    EXPECT_EQ(PathFileSize(chosen[1]), 2);
}

// Keys alone: Shift+Tab from the name field into the list, type the start of a folder's name,
// Return to go in, the start of a file's name, Return to open it.
TEST_F(OpenDialogByHand, AFileInAFolderNamedInLatin1IsChosenByKeys)
{
    QString lookIn;
    const QStringList chosen = Open(Folder.Home(), [&](TFileChooser& dialog) {
        EXPECT_EQ(FocusedControl(), dialog.fileNameEdit);
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(FocusedControl(), dialog.fileList);
        TypeText("dos");
        EXPECT_EQ(dialog.fileNameEdit->text(), Shown("dossier\xe9"));
        PressKey(Qt::Key_Return);
        ASSERT_TRUE(dialog.isVisible()) << "Return on a folder goes into it";
        lookIn = dialog.lookInCombo->currentText();
        EXPECT_EQ(dialog.fileNameEdit->text(), "");
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        TypeText("cl");
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(lookIn, Shown(Home + "dossier\xe9"));
    EXPECT_EQ(AsBytes(chosen), AsBytes(Paths({"dossier\xe9/clip \xe0.mp4"})));
}

// What may be typed into the name field: several names in quotes, a folder to go to, a path, a
// wildcard; a name that is not there is said so and the dialog stays.
TEST_F(OpenDialogByHand, TypedNamesOpenFilesGoToFoldersOrSaySoWhenMissing)
{
    const QString home = Folder.Home();
    QString warning;
    QStringList listedForPattern;
    const struct
    {
        const char* Name;
        std::function<void(TFileChooser&)> Type;
        QStringList Expected;
    } cases[] = {
        {"two names in quotes",
         [](TFileChooser&) {
             TypeText("\"plain.mp4\" \"CLIP.AVI\"");
             PressKey(Qt::Key_Return);
         },
         Paths({"plain.mp4", "CLIP.AVI"})},
        {"a folder, then a name in it",
         [](TFileChooser& dialog) {
             TypeText("sub");
             PressKey(Qt::Key_Return);
             EXPECT_TRUE(dialog.isVisible());
             EXPECT_EQ(dialog.fileNameEdit->text(), "");
             TypeText("deep.mov");
             PressKey(Qt::Key_Return);
         },
         Paths({"sub/deep.mov"})},
        {"a whole path",
         [home](TFileChooser&) {
             TypeText(home + "sub/deep.mov");
             PressKey(Qt::Key_Return);
         },
         Paths({"sub/deep.mov"})},
        {"a wildcard lists what matches, then Escape",
         [&](TFileChooser& dialog) {
             TypeText("*.txt");
             PressKey(Qt::Key_Return);
             listedForPattern = Listed(dialog);
             PressKey(Qt::Key_Escape);
         },
         {}},
        {"a missing name, then Escape",
         [&](TFileChooser& dialog) {
             TypeText("missing.mp4");
             AnswerNextBox(warning, Qt::Key_Return);
             PressKey(Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !warning.isEmpty(); }, 3000));
             EXPECT_TRUE(dialog.isVisible());
             EXPECT_TRUE(WaitActive(&dialog));
             PressKey(Qt::Key_Escape);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList chosen = Open(home, [&](TFileChooser& dialog) { c.Type(dialog); });
        EXPECT_EQ(AsBytes(chosen), AsBytes(c.Expected));
    }
    EXPECT_EQ(listedForPattern, QStringList({Shown("dossier\xe9"), "sub", "notes.txt"}));
    EXPECT_EQ(warning, home + "missing.mp4\nFile not found.\nPlease verify the correct file name was given.");
}

// The list: folders first, then the files of the chosen type without regard to case; hidden
// files on Ctrl+H; sorted by a click on a column's header, folders staying on top.
TEST_F(OpenDialogByHand, TheListShowsTheChosenTypeAndSortsByItsHeaders)
{
    QStringList supported, avi, withHidden, bySize, bySizeDown;
    Open(Folder.Home(), [&](TFileChooser& dialog) {
        supported = Listed(dialog);
        ASSERT_TRUE(PickFromDropDown(dialog.fileTypeCombo, "AVI Files (*.avi)"));
        avi = Listed(dialog);
        ASSERT_TRUE(PickFromDropDown(dialog.fileTypeCombo, "Supported Files"));
        ClickWithMouse(dialog.fileList->viewport(), RowAt(dialog, "plain.mp4"));
        PressKey(Qt::Key_H, Qt::ControlModifier);
        withHidden = Listed(dialog);
        QHeaderView* header = dialog.fileList->header();
        const QPoint size(header->sectionViewportPosition(TFolderListModel::colSize) + 10, header->height() / 2);
        ClickWithMouse(header->viewport(), size);
        bySize = Listed(dialog);
        ClickWithMouse(header->viewport(), size);
        bySizeDown = Listed(dialog);
        PressKey(Qt::Key_Escape);
    });
    const QString e = Shown("caf\xe9.mp4");
    const QString utf8 = QString::fromUtf8("\xc3\xa9t\xc3\xa9.mov");
    EXPECT_EQ(supported, QStringList({Shown("dossier\xe9"), "sub", e, e, "CLIP.AVI", utf8, "plain.mp4"}));
    EXPECT_EQ(avi, QStringList({Shown("dossier\xe9"), "sub", "CLIP.AVI"}));
    EXPECT_EQ(withHidden,
              QStringList({Shown("dossier\xe9"), "sub", ".hidden.mp4", e, e, "CLIP.AVI", utf8, "plain.mp4"}));
    EXPECT_EQ(bySize, QStringList({Shown("dossier\xe9"), "sub", "plain.mp4", e, e, "CLIP.AVI", ".hidden.mp4", utf8}));
    EXPECT_EQ(bySizeDown,
              QStringList({"sub", Shown("dossier\xe9"), utf8, ".hidden.mp4", "CLIP.AVI", e, e, "plain.mp4"}));
}

// Moving about: a remembered folder that is gone opens its nearest parent; Backspace goes up
// with the folder just left as the current row; Alt+Left goes back; a place on the left goes
// there; a file that appears meanwhile shows without a refresh.
TEST_F(OpenDialogByHand, MovesBetweenFoldersByKeysAndPlaces)
{
    QString first, afterBackspace, currentAfterUp, afterBack, afterHome;
    QStringList listedLater;
    Open(PathFromBytes(Home + "dossier\xe9/gone/"), [&](TFileChooser& dialog) {
        first = dialog.Folder();
        ClickWithMouse(dialog.fileList->viewport(), RowAt(dialog, "clip \xe0.mp4"));
        PressKey(Qt::Key_Backspace);
        afterBackspace = dialog.Folder();
        currentAfterUp = dialog.fileList->currentIndex().data().toString();
        PressKey(Qt::Key_Left, Qt::AltModifier);
        afterBack = dialog.Folder();
        QListWidget* places = dialog.sidebar;
        const QList<QListWidgetItem*> home = places->findItems("Home", Qt::MatchExactly);
        ASSERT_EQ(home.size(), 1);
        ClickWithMouse(places->viewport(), places->visualItemRect(home.first()).center());
        afterHome = dialog.Folder();
        WriteFileAtBytes(Home + "new \xe9.mp4", "x");
        EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(dialog).contains(Shown("new \xe9.mp4")); }, 3000));
        listedLater = Listed(dialog);
        PressKey(Qt::Key_Escape);
    });
    const QString home = PathFromBytes(Home).chopped(1);
    EXPECT_EQ(PathToBytes(first), Home + "dossier\xe9");
    EXPECT_EQ(afterBackspace, home);
    EXPECT_EQ(currentAfterUp, Shown("dossier\xe9"));
    EXPECT_EQ(PathToBytes(afterBack), Home + "dossier\xe9");
    EXPECT_EQ(afterHome, home);
    EXPECT_TRUE(listedLater.contains(Shown("new \xe9.mp4")));
}

// The folder dialog lists folders alone. Return chooses the selected folder (one named in
// Latin-1 among them), a double click goes into one, Choose with nothing selected takes the
// folder shown, a typed name is chosen and a typed path ending in "/" is gone to.
TEST_F(OpenDialogByHand, TheFolderDialogChoosesFoldersWhateverTheirNames)
{
    QStringList listed;
    const struct
    {
        const char* Name;
        std::function<void(TFileChooser&)> Answer;
        QByteArray Expected;
    } cases[] = {
        {"Return on a Latin-1 folder picked by keys",
         [&](TFileChooser& dialog) {
             listed = Listed(dialog);
             PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
             TypeText("dos");
             PressKey(Qt::Key_Return);
         },
         Home + "dossier\xe9"},
        {"a double click into a folder, then Choose",
         [](TFileChooser& dialog) {
             DoubleClickWithMouse(dialog.fileList->viewport(), RowAt(dialog, "sub"));
             ClickWithMouse(dialog.buttonBox->button(QDialogButtonBox::Open));
         },
         Home + "sub"},
        {"a typed name",
         [](TFileChooser&) {
             TypeText("sub");
             PressKey(Qt::Key_Return);
         },
         Home + "sub"},
        {"a typed path ending in a slash, then Return",
         [](TFileChooser& dialog) {
             TypeText("sub/");
             PressKey(Qt::Key_Return);
             EXPECT_TRUE(dialog.isVisible());
             EXPECT_EQ(Listed(dialog), QStringList());
             PressKey(Qt::Key_Return);
         },
         Home + "sub"},
        {"Escape", [](TFileChooser&) { PressKey(Qt::Key_Escape); }, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDialogAnswerer answerer(DialogsOf<TFileChooser>(), [&](QWidget* w) {
            auto& dialog = *static_cast<TFileChooser*>(w);
            EXPECT_EQ(dialog.windowTitle(), "Please select output folder:");
            c.Answer(dialog);
        });
        const QString chosen = Dialogs.BrowseFolder("Please select output folder:");
        EXPECT_EQ(answerer.Shown, 1);
        EXPECT_EQ(PathToBytes(chosen), c.Expected);
    }
    EXPECT_EQ(listed, QStringList({Shown("dossier\xe9"), "sub"}));
}

// Without a locale (LANG=C) names still sort without regard to case, as a person reads them.
TEST_F(OpenDialogByHand, NamesSortWithoutRegardToCaseEvenWithoutALocale)
{
    QLocale::setDefault(QLocale::c());
    // A dangling link names nothing that could be opened, so it is not offered.
    ASSERT_EQ(::symlink(Home + "gone.mp4", Home + "dangling.mp4"), 0);
    TFolderListModel model;
    model.SetPatterns({"*.avi", "*.mp4"});
    ASSERT_EQ(model.SetFolder(Folder.Home()), "");
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    const QString e = Shown("caf\xe9.mp4");
    EXPECT_EQ(names, QStringList({Shown("dossier\xe9"), "sub", e, e, "CLIP.AVI", "plain.mp4"}));
}

// Both dialogs use the program's own font, whatever the desktop's font is: every control and
// the list's rows come out in the same face and size as the program's other windows.
TEST_F(OpenDialogByHand, BothDialogsUseTheProgramsFontNotTheDesktops)
{
    struct TDesktopFont
    {
        QFont Saved = QApplication::font();
        TDesktopFont() { QApplication::setFont(QFont("DejaVu Serif", 16)); }
        ~TDesktopFont() { QApplication::setFont(Saved); }
    } desktop;
    for (const bool forFolder : {false, true}) {
        SCOPED_TRACE(forFolder ? "folder dialog" : "Open dialog");
        QList<QWidget*> controls;
        QList<QFont> fonts;
        TDialogAnswerer answerer(DialogsOf<TFileChooser>(), [&](QWidget* w) {
            auto& dialog = *static_cast<TFileChooser*>(w);
            controls = {&dialog,
                        dialog.fileList,
                        dialog.fileList->header(),
                        dialog.fileNameEdit,
                        dialog.lookInCombo,
                        dialog.sidebar,
                        dialog.buttonBox->button(QDialogButtonBox::Cancel)};
            for (QWidget* control : controls)
                fonts << control->font();
            PressKey(Qt::Key_Escape);
        });
        if (forFolder)
            Dialogs.BrowseFolder("Folder");
        else
            Dialogs.OpenFiles(Folder.Home(), SourceFileFilter());
        ASSERT_EQ(answerer.Shown, 1);
        ASSERT_EQ(fonts.size(), controls.size());
        for (const QFont& font : fonts) {
            EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
            EXPECT_EQ(QFontInfo(font).pixelSize(), 11);
        }
    }
}

// Ctrl+A in a folder of many clips: the name field says how many are chosen instead of
// holding every name (a field of thousands of names was cut off at its length limit, and Open
// then looked for a name cut in half). F5 keeps them all selected, and Open takes them all.
TEST_F(OpenDialogByHand, SelectingAManyClipsFolderWholeKeepsTheFieldShortAndOpensThemAll)
{
    const QByteArray many = Home + "many/";
    ASSERT_EQ(::mkdir(many, 0755), 0);
    const int count = 1500;
    for (int i = 0; i < count; ++i)
        WriteFileAtBytes(
            many + "a rather long camera clip name " + QByteArray::number(i) + (i % 2 ? ".mp4" : "\xe9.avi"), "x");
    ASSERT_EQ(::mkdir(many + "sub", 0755), 0);
    QString field, placeholder, afterReload;
    int selectedAfterReload = 0;
    const QStringList chosen = Open(PathFromBytes(many), [&](TFileChooser& dialog) {
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(FocusedControl(), dialog.fileList);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        field = dialog.fileNameEdit->text();
        placeholder = dialog.fileNameEdit->placeholderText();
        PressKey(Qt::Key_F5);
        selectedAfterReload = int(dialog.fileList->selectionModel()->selectedRows().size());
        afterReload = dialog.fileNameEdit->placeholderText();
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(field, "");
    EXPECT_EQ(placeholder, "1500 files selected");
    EXPECT_EQ(selectedAfterReload, count + 1) << "the folder stays selected too";
    EXPECT_EQ(afterReload, "1500 files selected");
    ASSERT_EQ(chosen.size(), count);
    QStringList sorted = AsBytes(chosen);
    sorted.sort();
    EXPECT_EQ(
        sorted.first(),
        QString::fromLatin1(QByteArray(many + "a rather long camera clip name 0\xe9.avi").toPercentEncoding("/ ")));
    TTreeRemover remover(many);
}

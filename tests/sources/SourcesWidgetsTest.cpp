/*
 * Widget-level tests of the source list: a TSourceListView is bound to the fixture's list, and a
 * TSourceFileDropHandler is installed on it before each test. Drops are simulated by sending a
 * drag enter and then a drop event to the viewport. Editing, the Delete key and FinishRowDrag act
 * on the selected rows. The busy window TFrmInitFileForm is checked on its own, inside
 * TOpenSourceFilesCommand, and when adding throws. A test without the fixture shows that
 * DroppedFiles turns each URI into the exact bytes of the file name.
 */
#include "DropHandler.h"
#include "Errors.h"
#include "InitFileForm.h"
#include "OpenCommand.h"
#include "PathBytes.h"
#include "SourceFiles.h"
#include "SourceListBinding.h"
#include "SourceListView.h"
#include "SourcesFixture.h"

#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QUrl>
#include <cstdio>

namespace {

// Sends a drag over the widget and drops it there; true when the drop was taken.
bool DropOn(QWidget* target, const QMimeData& data)
{
    // Aims at the centre of the target; the drag enter is sent first, so that the drop that
    // follows can be accepted.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class SourcesWidgetsTest : public SourcesFixture
{
public:
    // The view points at the fixture's list, so the fixture must be set up first and the view must
    // be exposed before mouse input is sent.
    void SetUp() override
    {
        SourcesFixture::SetUp();
        View = std::make_unique<TSourceListView>();
        View->SetSourceList(&List());
        BindSourceListView(*View);
        Drops.Install(View.get());
        View->resize(539, 127);
        View->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
    }
    void TearDown() override
    {
        // The view goes before the fixture's teardown, which owns the list the view shows.
        View.reset();
        SourcesFixture::TearDown();
    }

    std::unique_ptr<TSourceListView> View;
    TSourceFileDropHandler Drops;
};

TEST_F(SourcesWidgetsTest, DroppedFilesGoStraightToTheList)
{
    // A long path stays whole (no 254-character cut).
    QString deep = Work;
    // Each round nests one more folder whose name is forty 'd's, so the path grows until it is at
    // least 300 characters, past the 254 the comment above mentions.
    while (deep.size() < 300)
        deep = Program->MakeFolder(deep.mid(Work.size()) + QString(40, QLatin1Char('d')));
    const QString longPath = deep + "clip.mp4";
    ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.mp4", longPath));
    const QString avi = TestMediaFolder() + "clip.avi";

    QMimeData files;
    // The https URL is not a local file and is skipped; the two local files keep their order.
    files.setUrls({QUrl::fromLocalFile(longPath), QUrl::fromLocalFile(avi), QUrl("https://example.org/x.mp4")});
    EXPECT_TRUE(DropOn(View->viewport(), files));
    EXPECT_EQ(Names(), (QStringList{longPath, avi}));
    EXPECT_EQ(Hooks, QStringList{"sync"});
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);

    // A text is not a file: the list stays as it is.
    QMimeData text;
    // Plain text holding a path adds nothing; the test ignores the drop's result and checks only
    // the row count.
    text.setText(TestMediaFolder() + "clip.mov");
    DropOn(View->viewport(), text);
    EXPECT_EQ(List().RowCount(), 2);
}

TEST_F(SourcesWidgetsTest, EditingAStartTimeCorrectsTheSelectedRows)
{
    AddRow(1);
    AddRow(2);
    List().SelectRow(1);
    const QPoint cell = View->visualRect(List().index(0, TSourceList::colStartTime)).center();
    // Ctrl-click on row 0's start cell adds it to the row-1 selection.
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::ControlModifier, cell);
    ASSERT_EQ(List().SelectedRows(), (std::vector<int>{0, 1}));
    // Only the first row is edited; both selected rows are corrected.
    View->edit(List().index(0, TSourceList::colStartTime));
    auto* editor = View->viewport()->findChild<QTimeEdit*>();
    ASSERT_NE(editor, nullptr);
    // 2:30 is asked for on a two-minute row; row 0 ends with its start at 00:02:00 and its cut
    // time at 00:00:00. Row 1 keeps a start of zero and a cut of 00:02:00.
    editor->setTime(QTime(0, 2, 30));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(List().Cell(0, TSourceList::colCutTime), QString("00:00:00"));
    EXPECT_EQ(RowText(0), "True|/m/1.mp4|1 MB|00:02:00|00:02:00|00:02:00|00:00:00");
    EXPECT_EQ(RowText(1), "True|/m/2.mp4|1 MB|00:02:00|00:00:00|00:02:00|00:02:00");
}

TEST_F(SourcesWidgetsTest, DeleteKeyAndDraggingOutRemoveRows)
{
    for (int n = 1; n <= 4; ++n)
        AddRow(n);
    // Row 3 is both selected and focused, so Delete removes it and the selection moves to row 2.
    List().SelectRow(3);
    List().SetFocusedRow(3);
    View->setFocus();
    QTest::keyClick(View.get(), Qt::Key_Delete);
    EXPECT_EQ(Names(), (QStringList{"/m/1.mp4", "/m/2.mp4", "/m/3.mp4"}));
    EXPECT_EQ(List().SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(Hooks.first(), "sync");
    EXPECT_TRUE(Hooks.contains("stop"));

    // Dragging out with no target removes the row that is now selected, /m/3.mp4.
    View->FinishRowDrag(nullptr);
    EXPECT_EQ(Names(), (QStringList{"/m/1.mp4", "/m/2.mp4"}));
}

TEST_F(SourcesWidgetsTest, BusyWindowTurnsItsBar)
{
    TFrmInitFileForm form;
    EXPECT_EQ(form.size(), QSize(273, 45));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.lblInfo()->text(), "Reading file information...");
    EXPECT_TRUE(form.lblInfo()->font().bold());
    EXPECT_EQ(form.Timer1().interval(), 1000);
    EXPECT_EQ(form.Timer2().interval(), 300);
    EXPECT_TRUE(form.Timer2().isSingleShot());
    // FormShow comes before the ticks; each Timer1Timer call then shows the next of four bar
    // characters, and the fifth tick wraps back to '/'.
    form.FormShow();
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        form.Timer1Timer();
        seen << form.lblInfo()->text();
    }
    EXPECT_EQ(seen, (QStringList{"Installing File...  /", "Installing File...  -", "Installing File...  \\",
                                 "Installing File...  |", "Installing File...  /"}));
    // The timers are stopped by hand because the form is never closed.
    form.Timer1().stop();
    form.Timer2().stop();
}

TEST_F(SourcesWidgetsTest, OpenCommandAddsTheChosenFilesThroughTheBusyWindow)
{
    const QString mp4 = TestMediaFolder() + "clip.mp4";
    const QString flv = TestMediaFolder() + "clip.flv";
    // One answer naming mp4 twice; the repeat is dropped, leaving two rows.
    FakeDialogs().OpenAnswers.push_back({mp4, flv, mp4});
    TFrmInitFileForm form(View.get());
    TOpenSourceFilesCommand open(form);
    QSignalSpy finished(&form, &QDialog::finished);
    open.Run();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Timer1().isActive());
    EXPECT_EQ(Names(), (QStringList{mp4, flv}));
    EXPECT_EQ(FakeDialogs().LastOpenFilter, SourceFileFilter());
    // The first open starts in the program's home, and the folder of the chosen files is
    // remembered for the next one.
    EXPECT_EQ(FakeDialogs().LastOpenFolder, Program->Home());
    EXPECT_EQ(CustomProc->ReadInitialFolder(), TestMediaFolder());

    // Cancelled: the busy window still shows, and the first row joins the selection again.
    List().ClearSelection();
    Hooks.clear();
    // No answer is queued this time, so the dialog is cancelled. The busy window still opens and
    // finishes, and it still syncs the selection.
    open.Run();
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(FakeDialogs().LastOpenFolder, TestMediaFolder());
    EXPECT_EQ(List().SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(Hooks, QStringList{"sync"});
}

TEST_F(SourcesWidgetsTest, BusyWindowClosesWhenAddingFails)
{
    // An error while adding still closes the window and reaches the general handler.
    TFrmInitFileForm form(View.get());
    // The sync step throws; exec must still end with one finished signal and a single error
    // dialog.
    CustomProc->OnSyncSelection = [] { throw EFileError("sync failed"); };
    form.SetFiles({TestMediaFolder() + "clip.mp4"}, QString());
    QSignalSpy finished(&form, &QDialog::finished);
    form.exec();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(FakeDialogs().CountOf("error"), 1);
}

// Names are bytes: a dropped name that is not UTF-8 must stay the name of the file on disk.
TEST(DroppedFiles, DecodesEachUriToTheBytesOfItsName)
{
    struct TCase
    {
        const char* Label;
        QByteArray UriList;
        QList<QByteArray> Paths; // the names' bytes
    };
    // Each case pairs a uri-list with the byte names expected from it. Only file URLs with an
    // empty or localhost host are kept, lines starting with '#' are skipped, and a fragment is cut
    // off.
    const TCase cases[] = {
        {"Latin-1", "file:///m/caf%E9.mp4\r\n", {"/m/caf\xe9.mp4"}},
        {"UTF-8", "file:///m/caf%C3%A9.mp4\r\n", {"/m/caf\xc3\xa9.mp4"}},
        {"invalid bytes and escapes of reserved characters",
         "file:///m/%FF%FE%20%25%23%3F.avi\r\n",
         {"/m/\xff\xfe %#?.avi"}},
        {"localhost, a lone LF, comments, other schemes and hosts",
         "# comment\nfile://localhost/m/a.mp4\nhttps://example.org/x.mp4\r\nfile://elsewhere/m/b.mp4\r\nfile:/m/c.mp4",
         {"/m/a.mp4", "/m/c.mp4"}},
        {"a fragment is not part of the name", "file:///m/d.mp4#frag\r\n", {"/m/d.mp4"}},
    };
    for (const TCase& c : cases) {
        QMimeData data;
        data.setData("text/uri-list", c.UriList);
        // The names come back as QStrings; PathToBytes turns them back into bytes to compare with
        // the expected names.
        const QStringList files = TSourceFileDropHandler::DroppedFiles(&data);
        QList<QByteArray> bytes;
        for (const QString& f : files)
            bytes << PathToBytes(f);
        EXPECT_EQ(bytes, c.Paths) << c.Label;
    }
}

TEST_F(SourcesWidgetsTest, ALatin1NamedFileDroppedIsAddedUnderItsOwnBytes)
{
    // The file is renamed to raw Latin-1 bytes, so it can be found only if the drop keeps those
    // bytes.
    const QByteArray path = PathToBytes(Work) + "caf\xe9.mp4";
    ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.mp4", Work + "plain.mp4"));
    ASSERT_EQ(::rename(PathToBytes(Work + "plain.mp4").constData(), path.constData()), 0);
    QMimeData files;
    files.setData("text/uri-list", "file://" + path.toPercentEncoding("/") + "\r\n");
    EXPECT_TRUE(DropOn(View->viewport(), files));
    ASSERT_EQ(List().RowCount(), 1) << "the file was not found under its name";
    EXPECT_EQ(PathToBytes(List().Cell(0, TSourceList::colFileName)), path);
    // A duration of three seconds shows that the file was actually read under its byte name.
    EXPECT_EQ(List().Cell(0, TSourceList::colDuration), "00:00:03");
    EXPECT_EQ(Warnings(), 0);
}

/*
 * Drives a shown TSourceListView bound to a three-row TSourceList through real mouse, key and help
 * events, and checks its header and selection settings, how the columns fit the width, the
 * time-cell editor, the signals it raises and the tooltips for long paths. Every fixture test
 * starts from SetUp, which fills the list, attaches it and waits until the window is exposed,
 * because visualRect and grabbed pixels only mean something once the view is laid out and painted.
 * The last test calls TTimeEditDelegate's static conversions between a time and its cell text
 * directly.
 */
#include "SourceListView.h"
#include "SourceList.h"
#include "TimeEditDelegate.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class SourceListViewTest : public ::testing::Test
{
public:
    // A fatal ASSERT here makes gtest skip the test body, so no test runs against a view that
    // never appeared.
    void SetUp() override
    {
        // Rows /m/1.mp4 to /m/3.mp4 give the row indexes 0 to 2 that the clicks below use; the
        // seven strings fill the columns in order.
        for (int n = 1; n <= 3; ++n)
            List.AppendRow(
                {"True", QString("/m/%1.mp4").arg(n), "1 MB", "00:02:00", "00:00:00", "00:02:00", "00:02:00"});
        View.SetSourceList(&List);
        // A fixed starting size gives the fit-to-width test a known viewport to compare against
        // before it resizes.
        View.resize(539, 127);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }

    // Returns viewport coordinates, which is the frame that QTest mouse events sent to viewport()
    // expect.
    QPoint CellCentre(int row, int column) { return View.visualRect(List.index(row, column)).center(); }

    // List is declared before View, so View is destroyed first and never outlives the list it was
    // given.
    TSourceList List;
    TSourceListView View;
};

} // namespace

TEST_F(SourceListViewTest, ShowsTheListWithItsOptions)
{
    const QHeaderView* header = View.horizontalHeader();
    EXPECT_TRUE(header->isVisible());
    EXPECT_FALSE(View.verticalHeader()->isVisible());
    EXPECT_FALSE(header->sectionsMovable());
    EXPECT_EQ(header->sectionSize(TSourceList::colCheck), 16);
    EXPECT_EQ(header->sectionResizeMode(TSourceList::colCheck), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionResizeMode(TSourceList::colFileName), QHeaderView::Interactive);
    EXPECT_EQ(View.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(View.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(View.showGrid());
    // The view uses the list's own selection model, so List.SelectedRows() reflects clicks made on
    // the view.
    EXPECT_EQ(View.selectionModel(), List.SelectionModel());
    // Equal inactive and active highlight colours keep the selection looking the same when focus
    // leaves the view.
    EXPECT_EQ(View.palette().color(QPalette::Inactive, QPalette::Highlight),
              View.palette().color(QPalette::Active, QPalette::Highlight));
    for (int c = 0; c < TSourceList::ColumnCount; ++c)
        EXPECT_EQ(List.headerData(c, Qt::Horizontal).toString(), TSourceList::ColumnCaption(c));
}

TEST_F(SourceListViewTest, FitsTheColumnsToTheWidth)
{
    auto totalWidth = [this] {
        int total = 0;
        for (int c = 0; c < TSourceList::ColumnCount; ++c)
            total += View.horizontalHeader()->sectionSize(c);
        return total;
    };
    // The sections must add up to the viewport width exactly, with no gap and no scroll.
    EXPECT_EQ(totalWidth(), View.viewport()->width());
    View.resize(800, 200);
    // Lets the resize event reach the view before the widths are measured again.
    QCoreApplication::processEvents();
    EXPECT_EQ(totalWidth(), View.viewport()->width());
    EXPECT_EQ(View.horizontalHeader()->sectionSize(TSourceList::colCheck), 16);
    EXPECT_GT(View.horizontalHeader()->sectionSize(TSourceList::colFileName),
              View.horizontalHeader()->sectionSize(TSourceList::colFileSize));
}

TEST_F(SourceListViewTest, AClickOnATimeCellOpensItsEditorAtOnce)
{
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, CellCentre(1, TSourceList::colStartTime));
    // A single click is enough to create the QTimeEdit under the viewport; no double click or edit
    // key is needed.
    auto* editor = View.viewport()->findChild<QTimeEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->displayFormat(), "hh:mm:ss");
    EXPECT_EQ(editor->minimumTime(), QTime(0, 0, 0));
    EXPECT_EQ(editor->maximumTime(), QTime(23, 59, 59));

    QSignalSpy edited(&View, &TSourceListView::Edited);
    editor->setTime(QTime(0, 1, 5));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on a queued call, after the editor has seen the key.
    EXPECT_TRUE(edited.wait(1000) || edited.count() == 1);
    EXPECT_EQ(edited.count(), 1);
    // The committed time is stored in the model as hh:mm:ss text.
    EXPECT_EQ(List.Cell(1, TSourceList::colStartTime), "00:01:05");
}

TEST_F(SourceListViewTest, AClickOnAReadOnlyCellOpensNoEditor)
{
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, CellCentre(0, TSourceList::colDuration));
    EXPECT_EQ(View.viewport()->findChild<QTimeEdit*>(), nullptr);
}

TEST_F(SourceListViewTest, ReportsKeysClicksAndRowsDraggedOut)
{
    QSignalSpy down(&View, &TSourceListView::KeyDown);
    QSignalSpy up(&View, &TSourceListView::KeyUp);
    QSignalSpy clicked(&View, &TSourceListView::ListClicked);
    QSignalSpy out(&View, &TSourceListView::RowsDraggedOut);
    QTest::keyClick(&View, Qt::Key_Delete);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].toInt(), int(Qt::Key_Delete));
    EXPECT_EQ(up.count(), 1);
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, CellCentre(2, TSourceList::colFileName));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(List.SelectedRows(), std::vector<int>{2});

    // A drag ending on the view's own viewport emits nothing, while another widget and nullptr
    // each emit RowsDraggedOut, which gives the count of 2.
    View.FinishRowDrag(View.viewport());
    EXPECT_EQ(out.count(), 0);
    QWidget elsewhere;
    View.FinishRowDrag(&elsewhere);
    View.FinishRowDrag(nullptr);
    EXPECT_EQ(out.count(), 2);
}

// Long paths of one folder: the cells show what tells them apart, the file names.
TEST_F(SourceListViewTest, FileNamesOfOneFolderStayTellableApart)
{
    const QString folder = "/home/someone/Videos/holidays/2025/the summer at the lake with everyone/";
    const QStringList names = {"morning swim.mp4", "evening fire.avi"};
    for (const QString& name : names)
        List.AppendRow({"True", folder + name, "1 MB", "00:02:00", "00:00:00", "00:02:00", "00:02:00"});
    QCoreApplication::processEvents();
    // Two rows were appended to the fixture's three, so first is 3.
    const int first = List.RowCount() - 2;
    const auto cell = [this](int row) {
        return View.viewport()->grab(View.visualRect(List.index(row, TSourceList::colFileName))).toImage();
    };
    const int column = View.horizontalHeader()->sectionSize(TSourceList::colFileName);
    // Guards the premise: if the folder alone fit in the column, the two cells would differ for a
    // trivial reason.
    ASSERT_GT(View.fontMetrics().horizontalAdvance(folder), column) << "the paths must not fit";
    // Different grabbed pixels mean the shortened drawing still shows what tells the two files
    // apart.
    EXPECT_NE(cell(first), cell(first + 1));

    for (int i = 0; i < names.size(); ++i) {
        const QModelIndex at = List.index(first + i, TSourceList::colFileName);
        // The model still holds the whole path; only its drawing in the cell is shortened.
        EXPECT_EQ(at.data().toString().toStdString(), (folder + names[i]).toStdString());
        // Hovering shows the whole path.
        QHelpEvent hover(QEvent::ToolTip, View.visualRect(at).center(),
                         View.viewport()->mapToGlobal(View.visualRect(at).center()));
        QCoreApplication::sendEvent(View.viewport(), &hover);
        // qWaitFor polls for up to 1000 ms for the tooltip to appear.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 1000));
        EXPECT_EQ(QToolTip::text().toStdString(), (folder + names[i]).toStdString());
        QToolTip::hideText();
    }
    // The other columns keep their own texts and no hint of a path.
    QHelpEvent hover(QEvent::ToolTip, CellCentre(first, TSourceList::colFileSize),
                     View.viewport()->mapToGlobal(CellCentre(first, TSourceList::colFileSize)));
    QCoreApplication::sendEvent(View.viewport(), &hover);
    QCoreApplication::processEvents();
    // The size column's tooltip, whatever it shows, must not be the row's path.
    EXPECT_NE(QToolTip::text().toStdString(), (folder + names[0]).toStdString());
}

// Midnight and empty text map to each other, and text outside the time range such as "100:00:00"
// falls back to 00:00:00.
TEST(TimeEditDelegate, WritesTheEightCharacterTextOrNothing)
{
    EXPECT_EQ(TTimeEditDelegate::TimeToCellText(QTime(0, 0, 0)), "");
    EXPECT_EQ(TTimeEditDelegate::TimeToCellText(QTime(0, 0, 1)), "00:00:01");
    EXPECT_EQ(TTimeEditDelegate::TimeToCellText(QTime(23, 59, 59)), "23:59:59");
    EXPECT_EQ(TTimeEditDelegate::CellTextToTime("01:02:03"), QTime(1, 2, 3));
    EXPECT_EQ(TTimeEditDelegate::CellTextToTime(""), QTime(0, 0, 0));
    EXPECT_EQ(TTimeEditDelegate::CellTextToTime("100:00:00"), QTime(0, 0, 0));
}

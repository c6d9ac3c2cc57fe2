// A file whose name is not UTF-8 dropped on the list (offscreen) and converted by the real
// encoder: the output carries the same bytes, and so do the log and the command line.
#include "ConvertingProgress.h"
#include "DropHandler.h"
#include "PathBytes.h"
#include "SourceListBinding.h"
#include "SourceListView.h"
#include "SourcesFixture.h"
#include "Unit_CommonLib.h"

#include <QFile>
#include <QMimeData>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Checks the name through stat on its raw bytes, so it is never decoded into a QString; true only
// when the file exists with at least minSize bytes.
bool ExistsAsBytes(const QByteArray& path, qint64 minSize)
{
    struct stat st
    {
    };
    return ::stat(path.constData(), &st) == 0 && st.st_size >= minSize;
}

} // namespace

TEST_F(SourcesFixture, ALatin1NamedFileDroppedOnTheListConvertsUnderItsOwnBytes)
{
    Program->CopyProgramFiles({"favc"});
    FakePlatform().SetProcessScope(Program->Path());
    FakePlatform().RealSleepCapMs = 300;
    const QString out = Program->MakeFolder("out");
    CustomProc->FillAllLists();
    Models->cbbOutputFiletype.Select(1); // 3GP, so the output cannot be mistaken for the source
    Models->edtOutputFolder.SetText(out);
    Models->chkShowOutputDirectory.SetChecked(false);
    Models->chkShutdown.SetChecked(false);
    TConvertingProgress progress;
    // progress lives on this stack frame, so the pointer is cleared again before the test returns.
    CustomProc->frmConverting = &progress;

    // A name whose bytes are not valid UTF-8, built as bytes so that no text encoding can change
    // it.
    const QByteArray source = PathToBytes(Work) + "d\xe9j\xe0 vu.mp4";
    // Copies under a plain name and then renames with the raw bytes, because QFile takes a QString
    // and would encode the name.
    ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.mp4", Work + "plain.mp4"));
    ASSERT_EQ(::rename(PathToBytes(Work + "plain.mp4").constData(), source.constData()), 0);

    TSourceListView view;
    view.SetSourceList(&List());
    BindSourceListView(view);
    TSourceFileDropHandler drops;
    drops.Install(&view);
    view.resize(539, 127);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QMimeData data;
    // Percent-encodes every byte except the slashes, as a text/uri-list entry ending in CRLF.
    data.setData("text/uri-list", "file://" + source.toPercentEncoding("/") + "\r\n");
    const QPoint at(view.viewport()->width() / 2, view.viewport()->height() / 2);
    // The drag enter goes first, so the view is willing to take the drop that follows.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &drop);
    ASSERT_EQ(List().RowCount(), 1);
    ASSERT_EQ(PathToBytes(List().Cell(0, TSourceList::colFileName)), source);

    // Runs the real encoder; DoneCount of 1 with no warning means the file converted.
    ASSERT_TRUE(CustomProc->ConvertCheckedFiles());
    CustomProc->frmConverting = nullptr;
    EXPECT_EQ(CustomProc->DoneCount, 1);
    EXPECT_EQ(Warnings(), 0) << "the conversion failed";
    // The output keeps the source's name bytes, with the 3GP extension chosen above.
    const QByteArray output = PathToBytes(out) + "d\xe9j\xe0 vu.3gp";
    EXPECT_TRUE(ExistsAsBytes(output, 1000));
    const QByteArray log = ReadFileBytes(Program->Path() + "log.txt");
    EXPECT_TRUE(log.contains("|parameter: ")) << log.constData();
    // The quoted input and output paths in the log must be the same bytes, not a re-encoded form.
    EXPECT_TRUE(log.contains("-i \"" + source + "\"")) << log.constData();
    EXPECT_TRUE(log.contains(" \"" + output + "\"\r\n")) << log.constData();
    // The script file must also carry the source's exact bytes inside DirectShowSource.
    EXPECT_EQ(ReadFileBytes(Program->Path() + "VideoFile.avs"),
              "DirectShowSource(\"" + source + "\", fps=29.9700898503294, convertfps=true)\r\n");
}

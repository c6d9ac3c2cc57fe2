/*
 * Tests that feed lists of paths to CustomProc->AddSourceFiles and then check what reached the
 * source list (Names, RowText, SelectedRows), how many warnings and fake dialogs were raised, and
 * what Hooks recorded. Refusals come in two kinds: a wrong extension is dropped silently, while a
 * file with the right extension that cannot be used costs one warning. The last tests check
 * ProbeDuration, DropLaterDuplicates and SourceFileFilter on their own, without the list.
 */
#include "Errors.h"
#include "PathBytes.h"
#include "SourceFiles.h"
#include "SourceTexts.h"
#include "SourcesFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using AddSourceFilesTest = SourcesFixture;

TEST_F(AddSourceFilesTest, AddsOneRowPerAcceptedFormat)
{
    // One clip for each of the thirteen accepted extensions; every test clip is three seconds
    // long.
    const QStringList clips = {"clip.3gp", "clip.mp4", "clip.m4v", "clip.mpeg", "clip.mpg", "clip.asf", "clip.mov",
                               "clip.swf", "clip.flv", "clip.wmv", "clip.avi",  "clip.rm",  "clip.rmvb"};
    QStringList paths;
    for (const QString& clip : clips)
        paths << TestMediaFolder() + clip;
    CustomProc->AddSourceFiles(paths);

    ASSERT_EQ(List().RowCount(), clips.size());
    // A row reads checked flag, path, size text, then four time columns; for a fresh three-second
    // clip these are its length, a start of zero, then the length twice more.
    for (int r = 0; r < clips.size(); ++r) {
        const QString size = SizeToText(QFileInfo(paths[r]).size());
        // These small clips must come out in KB, so a change to the size units shows up here
        // first.
        EXPECT_TRUE(size.endsWith(QLatin1String(" KB"))) << size.toStdString();
        EXPECT_EQ(RowText(r), "True|" + paths[r] + "|" + size + "|00:00:03|00:00:00|00:00:03|00:00:03");
    }
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
    // After adding, only the first row is selected, and the selection is synced exactly once.
    EXPECT_EQ(List().SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(Hooks, QStringList{"sync"});
}

TEST_F(AddSourceFilesTest, ChecksExtensionsWithoutRegardToCase)
{
    // Only the upper-case MP4 passes: .mp3, no extension, .avi.txt, and a file with no extension
    // inside a folder called folder.mp4 are all refused, so the extension comes from the file's
    // own name. No dialog appears, so these refusals are silent.
    const QString upper = CopyClip("clip.mp4", "MOVIE.MP4");
    const QString mp3 = CopyClip("clip.mp4", "movie.mp3");
    const QString bare = CopyClip("clip.mp4", "movie");
    const QString txt = CopyClip("clip.avi", "movie.avi.txt");
    const QString dotted = Program->MakeFolder("folder.mp4") + "movie";
    QFile::copy(TestMediaFolder() + "clip.mp4", dotted);
    CustomProc->AddSourceFiles({mp3, bare, upper, txt, dotted});
    EXPECT_EQ(Names(), QStringList{upper});
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
}

TEST_F(AddSourceFilesTest, WarnsOnceForEachRefusedFileAndAddsTheRest)
{
    const QString eight = TestMediaFolder() + "eight-seconds.mp4";
    // Truncated, half-second, random-bytes and missing files have accepted extensions, so each one
    // costs one warning; only the eight-second clip is added.
    CustomProc->AddSourceFiles({TestMediaFolder() + "truncated.mp4", TestMediaFolder() + "half-second.mp4", eight,
                                TestMediaFolder() + "random-bytes.avi", Work + "missing.avi"});
    EXPECT_EQ(Warnings(), 4);
    EXPECT_EQ(FakeDialogs().Calls.size(), 4u);
    ASSERT_EQ(Names(), QStringList{eight});
    EXPECT_EQ(List().Cell(0, TSourceList::colDuration), "00:00:08");
}

// Only regular files are opened: a named pipe would block the probe for ever and a device
// never ends, so both are refused with the usual warning before anything reads them.
TEST_F(AddSourceFilesTest, RefusesWhatIsNotARegularFileBeforeOpeningIt)
{
    const QString pipe = Work + "clip.mp4";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the pipe be opened after all, a writer that comes and goes ends the reader's wait,
    // so the test fails instead of hanging.
    std::atomic<bool> done{false};
    // Waits at most 100 rounds of 50 ms, about five seconds, then opens the write end without
    // blocking; if a reader is stuck opening the pipe, this lets it through, and the close gives
    // it end of file.
    std::thread unblock([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    const auto link = [&](const QString& target, const QString& name) {
        EXPECT_TRUE(QFile::link(target, Work + name)) << name.toStdString();
        return Work + name;
    };
    // The device, pipe link, folder link and dangling link all carry accepted extensions, so only
    // the file type can refuse them.
    const QString device = link("/dev/zero", "zero.mp4");
    const QString pipeLink = link(pipe, "pipe link.avi");
    const QString folder = link(Program->MakeFolder("clips.mov"), "folder link.mov");
    const QString dangling = link(Work + "gone.mp4", "dangling.mp4");
    const QString clip = link(TestMediaFolder() + "clip.avi", "linked clip.avi");

    QElapsedTimer clock;
    clock.start();
    CustomProc->AddSourceFiles({pipe, device, pipeLink, folder, dangling, clip});
    const qint64 tookMs = clock.elapsed();
    done = true;
    unblock.join();

    // A probe that waited for the unblocking thread would take about five seconds, so this limit
    // catches it.
    EXPECT_LT(tookMs, 2000);
    // One warning for each entry but the linked clip: the pipe, the device, the pipe link, the
    // folder link and the dangling link.
    EXPECT_EQ(Warnings(), 5);
    EXPECT_EQ(FakeDialogs().Calls.size(), 5u);
    // A link to a clip is a clip; the row keeps the path as it was given.
    EXPECT_EQ(Names(), QStringList{clip});
    EXPECT_FALSE(PathIsFile(pipe));
    EXPECT_FALSE(PathIsFile(device));
    EXPECT_TRUE(PathIsFile(clip));
}

TEST_F(AddSourceFilesTest, SkipsExactDuplicatesButNotOtherLetterCases)
{
    const QString lower = CopyClip("clip.mp4", "clip.mp4");
    const QString upper = CopyClip("clip.mp4", "CLIP.mp4");
    // The repeated lower-case path is kept once, while the upper-case name is a separate file.
    CustomProc->AddSourceFiles({lower, lower, upper});
    EXPECT_EQ(Names(), (QStringList{lower, upper}));
    // Adding both again changes nothing, so paths already in the list count as duplicates too.
    CustomProc->AddSourceFiles({upper, lower});
    EXPECT_EQ(Names(), (QStringList{lower, upper}));
    EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
}

TEST_F(AddSourceFilesTest, AddsTheFirstRowToTheSelectionKeepingTheRest)
{
    AddRow(1);
    AddRow(2);
    AddRow(3);
    // Row 2 is selected before the call; an empty add still puts row 0 into the selection and
    // keeps row 2.
    List().SelectRow(2);
    CustomProc->AddSourceFiles({});
    EXPECT_EQ(List().SelectedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Hooks, QStringList{"sync"});
}

TEST_F(AddSourceFilesTest, AnEmptyListStaysEmptyWithoutSync)
{
    // The .mp3 is refused without a word and the half-second clip with one warning; because no row
    // exists, no sync is run.
    CustomProc->AddSourceFiles({TestMediaFolder() + "clip.mp3", TestMediaFolder() + "half-second.mp4"});
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_TRUE(Hooks.isEmpty());
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(AddSourceFilesTest, ProbesWholeSeconds)
{
    EXPECT_EQ(CustomProc->ProbeDuration(TestMediaFolder() + "clip.mp4"), 3);
    EXPECT_EQ(CustomProc->ProbeDuration(TestMediaFolder() + "eight-seconds.mp4"), 8);
    // A half-second clip reads as 0. A truncated or missing file also gives 0, so 0 stands for
    // both "too short" and "unreadable".
    EXPECT_EQ(CustomProc->ProbeDuration(TestMediaFolder() + "half-second.mp4"), 0);
    EXPECT_EQ(CustomProc->ProbeDuration(TestMediaFolder() + "truncated.mp4"), 0);
    EXPECT_EQ(CustomProc->ProbeDuration(Work + "missing.mp4"), 0);
}

TEST(SourceFiles, DropsLaterExactDuplicates)
{
    // The first occurrence wins and order is kept; /A.mp4 differs from /a.mp4 only in letter case,
    // so it stays.
    EXPECT_EQ(DropLaterDuplicates({"/a.mp4", "/b.mp4", "/a.mp4", "/A.mp4", "/b.mp4"}),
              (QStringList{"/a.mp4", "/b.mp4", "/A.mp4"}));
    EXPECT_TRUE(DropLaterDuplicates({}).isEmpty());
}

TEST(SourceFiles, FilterOffersEveryPatternInQtSyntax)
{
    // Ten filters joined by ";;". Each keeps its label text as written, followed by Qt's own
    // parenthesised list of space-separated patterns; the first filter gathers all thirteen.
    const QStringList filters = SourceFileFilter().split(";;");
    ASSERT_EQ(filters.size(), 10);
    EXPECT_EQ(filters[0], "Supported Files (*.3gp *.mp4 *.m4v *.mpeg *.mpg *.avi *.asf *.mov *.wmv *.flv *.swf *.rm "
                          "*.rmvb)");
    EXPECT_EQ(filters[4], "Flash Files (*.flv,swf) (*.flv *.swf)");
    EXPECT_EQ(filters[7], "MP4 File (*.mp4,*.m4v) (*.mp4 *.m4v)");
    EXPECT_EQ(filters[9], "RM Files (*.rm,*.rmvb) (*.rm *.rmvb)");
}

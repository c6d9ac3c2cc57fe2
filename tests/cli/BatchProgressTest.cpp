/*
 * Checks the text helpers behind the batch progress display. FitMiddle shortens a path to a
 * display width with an ellipsis in the middle, and DisplayWidth counts wide characters as two
 * columns. ClockText and PaceOf turn seconds and media progress into clock text, speed and time
 * left. The per-file and total progress lines are built from these, and the tests check that
 * fitted text stays within the width it was given.
 */
#include "BatchProgress.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

// wcwidth needs a UTF-8 character type, as quorvid-batch has from its QCoreApplication.
struct TUtf8Locale
{
    // Sets LC_CTYPE for the whole process; nothing restores it afterwards, so the setting lasts
    // for later tests in the same process.
    TUtf8Locale() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

} // namespace

TEST(BatchProgress, PathsAreShortenedInTheMiddleToTheWidth)
{
    TUtf8Locale locale;
    struct TCase
    {
        QString Text;
        int Width;
        QString Fitted;
    };
    // "/a/very/long/folder/name/clip.mp4" at width 20 keeps "/a/very/" (8) and "/clip.mp4" (9)
    // around "..." (3): 8+3+9=20, and width 21 gains one more leading character. At width 3 only
    // the ellipsis remains. In the CJK case each ideograph counts two columns: "/视" is 3, "..." is
    // 3 and "字.mp4" is 6, which makes 12.
    const TCase cases[] = {
        {"/short.mp4", 20, "/short.mp4"},
        {"/a/very/long/folder/name/clip.mp4", 20, "/a/very/.../clip.mp4"},
        {"/a/very/long/folder/name/clip.mp4", 21, "/a/very/l.../clip.mp4"},
        {"abcdef", 5, "a...f"},
        {"abcdef", 3, "..."},
        {QString::fromUtf8("/视频/很长的文件名字.mp4"), 12, QString::fromUtf8("/视...字.mp4")},
    };
    for (const TCase& c : cases) {
        const QString fitted = FitMiddle(c.Text, c.Width);
        EXPECT_EQ(fitted, c.Fitted) << c.Text.toStdString();
        // The width bound is checked on every case, the wide-character one included.
        EXPECT_LE(DisplayWidth(fitted), c.Width) << c.Text.toStdString();
    }
    EXPECT_EQ(DisplayWidth(QString::fromUtf8("视频")), 4);
}

TEST(BatchProgress, ClockAndPace)
{
    struct TCase
    {
        double Seconds;
        const char* Text;
    };
    // A negative time prints "--:--", 0.2 s already prints 0:01, and from 3600 s on an hours field
    // appears.
    for (const TCase& c : {TCase{-1, "--:--"}, TCase{0, "0:00"}, TCase{0.2, "0:01"}, TCase{59, "0:59"},
                           TCase{61, "1:01"}, TCase{3600, "1:00:00"}, TCase{3725, "1:02:05"}})
        EXPECT_EQ(ClockText(c.Seconds), c.Text) << c.Seconds;

    // With no media done after 5 s, both speed and time left are negative, which means unknown.
    const TPace unknown = PaceOf(100, 0, 5);
    EXPECT_LT(unknown.Speed, 0);
    EXPECT_LT(unknown.Left, 0);
    const TPace pace = PaceOf(100, 40, 10); // 40 s of media in 10 s: 4x, 60 s of media left
    EXPECT_DOUBLE_EQ(pace.Speed, 4);
    // Media left divided by speed: 60 / 4 = 15 seconds.
    EXPECT_DOUBLE_EQ(pace.Left, 15);
}

TEST(BatchProgress, LinesCarryPercentSpeedAndTimeLeftWithinTheWidth)
{
    TUtf8Locale locale;
    const QString path = "/home/user/videos/holidays/2026/a rather long name for a clip.mp4";
    // 42 of 100 s done in 10 s gives 4.2x; 58 s left / 4.2 ≈ 13.8 s, shown as 0:14.
    const QString line = FileProgressLine(path, 42, PaceOf(100, 42, 10), 60);
    // A long path is fitted so that the line fills the width exactly.
    EXPECT_EQ(DisplayWidth(line), 60) << line.toStdString();
    EXPECT_TRUE(line.startsWith(" 42%   4.2x     0:14 left  /home/")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("for a clip.mp4")) << line.toStdString();
    // A default pace prints placeholders for both speed and time left.
    EXPECT_TRUE(FileProgressLine("/x.mp4", 0, {}, 80).startsWith("  0%    --x    --:-- left  /x.mp4"));
    EXPECT_LE(DisplayWidth(FileProgressLine(path, 100, {}, 12)), 12);
    EXPECT_EQ(TotalProgressLine(3, 10, 2, 83, 80), "3/10 files done, 2 running; batch 1:23 left");
    EXPECT_LE(DisplayWidth(TotalProgressLine(3, 10, 2, 83, 20)), 20);
}

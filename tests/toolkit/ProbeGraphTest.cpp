/*
 * Checks TProbeGraph, which opens a media file only to measure its duration in milliseconds. The
 * tests cover every accepted container, short and longer clips, refusal of broken or missing
 * files, the active, clear and release cycle, names that look like protocols or hold non-Latin
 * letters, and a time limit on huge files. Failures surface as EMediaError and leave Duration at
 * 0.
 */
#include "ProbeGraph.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a fresh graph on each call, so no state carries from one file to the next; status is
// written only when the caller asks for it.
std::int64_t RenderedDuration(const QString& path, int* status = nullptr)
{
    TProbeGraph graph;
    graph.SetActive(true);
    const int s = graph.RenderFile(path);
    if (status)
        *status = s;
    return graph.Duration();
}

} // namespace

class ProbeGraphFormats : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ProbeGraphFormats, MeasuresTheThreeSecondClip)
{
    int status = -1;
    const std::int64_t ms = RenderedDuration(TestMediaFolder() + GetParam(), &status);
    EXPECT_EQ(status, 0);
    // The window is lopsided, 100 ms below three seconds and 300 above, so a measurement that runs
    // a little long still passes.
    EXPECT_GE(ms, 2900);
    EXPECT_LT(ms, 3300);
}

INSTANTIATE_TEST_SUITE_P(EveryAcceptedContainer, ProbeGraphFormats,
                         ::testing::Values("clip.mp4", "clip.m4v", "clip.3gp", "clip.avi", "clip.asf", "clip.wmv",
                                           "clip.mov", "clip.flv", "clip.swf", "clip.mpg", "clip.mpeg", "clip.rm",
                                           "clip.rmvb"));

TEST(ProbeGraph, MeasuresShortAndLongerClips)
{
    const std::int64_t half = RenderedDuration(TestMediaFolder() + "half-second.mp4");
    EXPECT_GT(half, 400);
    EXPECT_LT(half, 1000);
    const std::int64_t eight = RenderedDuration(TestMediaFolder() + "eight-seconds.mp4");
    EXPECT_GE(eight, 8000);
    EXPECT_LT(eight, 8300);
}

TEST(ProbeGraph, RefusesWhatCannotBeRendered)
{
    for (const char* name : {"truncated.mp4", "random-bytes.avi", "no-such-file.mp4"}) {
        TProbeGraph graph;
        graph.SetActive(true);
        // Truncated, random and missing files all throw and leave no duration behind.
        EXPECT_THROW(graph.RenderFile(TestMediaFolder() + name), EMediaError) << name;
        EXPECT_EQ(graph.Duration(), 0) << name;
    }
}

TEST(ProbeGraph, RendersOnlyWhenActiveAndForgetsOnRelease)
{
    TProbeGraph graph;
    EXPECT_FALSE(graph.Active());
    EXPECT_THROW(graph.RenderFile(TestMediaFolder() + "clip.mp4"), EMediaError);
    graph.SetActive(true);
    graph.RenderFile(TestMediaFolder() + "clip.mp4");
    EXPECT_GT(graph.Duration(), 0);
    // Clear forgets the file but keeps the graph active; releasing it also forgets the file, and
    // Play or Pause then throw.
    graph.Clear();
    EXPECT_TRUE(graph.Active());
    EXPECT_EQ(graph.Duration(), 0);
    graph.RenderFile(TestMediaFolder() + "clip.mp4");
    graph.SetActive(false);
    EXPECT_EQ(graph.Duration(), 0);
    EXPECT_THROW(graph.Play(), EMediaError);
    EXPECT_THROW(graph.Pause(), EMediaError);
}

// A name that looks like a protocol ("concat:...") or holds non-Latin letters is still the
// local file of that name.
TEST(ProbeGraph, TakesEveryNameAsALocalFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = TestMediaFolder() + "clip.mp4";
    for (const QString& name : {QStringLiteral("concat:clip.mp4"), QStringLiteral("видео клип.mp4")})
        ASSERT_TRUE(QFile::copy(clip, dir.filePath(name))) << name.toStdString();
    const QString previous = QDir::currentPath();
    // The protocol-like name is passed as a relative path, so the working folder is switched to
    // the copy's folder and restored afterwards.
    QDir::setCurrent(dir.path());
    EXPECT_GE(RenderedDuration(QStringLiteral("concat:clip.mp4")), 2900);
    QDir::setCurrent(previous);
    EXPECT_GE(RenderedDuration(dir.filePath(QStringLiteral("видео клип.mp4"))), 2900);
}

// Huge files of zeros behind a real header (a damaged disk image, a download cut short) would
// hold the window for minutes; they are refused once the probe's time is up. Sparse, so
// they cost no disk.
TEST(ProbeGraph, RefusesAHugeFileItCannotMeasureInTime)
{
    struct TCase
    {
        const char* Clip;
        qint64 HeadBytes; // how much of the real clip leads the zeros; -1 the whole clip
    };
    // Three heads come before the zeros: the first 4096 or 65536 bytes of a clip, or the whole
    // clip.
    const TCase cases[] = {{"clip.mpg", 4096}, {"clip.mpg", -1}, {"clip.mpeg", 65536}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TCase& c : cases) {
        QFile source(TestMediaFolder() + c.Clip);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << c.Clip;
        const QByteArray head = c.HeadBytes < 0 ? source.readAll() : source.read(c.HeadBytes);
        const QString huge = dir.filePath(QStringLiteral("huge-%1-%2").arg(c.HeadBytes).arg(c.Clip));
        QFile out(huge);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(head), head.size());
        // 4 << 30 is 4294967296 bytes of length, almost all of it zeros after the head.
        ASSERT_TRUE(out.resize(qint64(4) << 30)) << "the temporary folder takes no 4 GiB sparse file";
        out.close();

        TProbeGraph graph;
        graph.SetActive(true);
        QElapsedTimer timer;
        timer.start();
        EXPECT_THROW(graph.RenderFile(huge), EMediaError) << c.Clip << " " << c.HeadBytes;
        // The refusal must come in under three seconds rather than after reading the whole file.
        EXPECT_LT(timer.elapsed(), 3000) << c.Clip << " " << c.HeadBytes;
        EXPECT_EQ(graph.Duration(), 0);
        // Removed before the next case, so only one huge file exists at a time.
        QFile::remove(huge);
    }
}

/*
 * Tests FileBaseName and UniqueFileName. UniqueFileName returns the wanted path unchanged when no
 * entry in its folder shares its base name. Otherwise it appends "_N", with N counting on from the
 * last number already taken. Entries match by base name whatever their extension, with letter
 * case, and by their bytes when a name is not UTF-8. Plain folders do not block a name, while
 * hidden or read-only ones do. Each fixture test works in a fresh "out" folder of a temporary
 * program folder.
 */
#include "FileFunc.h"
#include "PathBytes.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(FileBaseName, DropsFolderAndLastExtension)
{
    struct TCase
    {
        const char* Path;
        const char* Base;
    };
    // Only the last extension is dropped. A name without a point has an empty base, as does one
    // that starts with its only point. A point in a folder name does not count, and a trailing
    // point leaves "clip".
    const TCase cases[] = {
        {"/clips/clip.part.mp4", "clip.part"},
        {"/clips/clip.", "clip"},
        {"/clips/README", ""},
        {"/clips/.hidden", ""},
        {"movie.3gp", "movie"},
        {"/a.b/name", ""},
        {"/clips/a:b.mp4", "a:b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFileFunc::FileBaseName(QString::fromUtf8(c.Path)), QString::fromUtf8(c.Base)) << c.Path;
}

namespace {

// A one-byte regular file is enough to make the name taken.
void Touch(const QString& path)
{
    WriteFileBytes(path, "x");
}

} // namespace

class UniqueFileNameTest : public ::testing::Test
{
protected:
    TTempProgramFolder Program;
    // Built from Program, so Program must stay declared above it to be initialized first.
    QString Out = Program.MakeFolder(QStringLiteral("out"));
    TFileFunc Files;
};

TEST_F(UniqueFileNameTest, FreeNamesComeBackUnchanged)
{
    EXPECT_EQ(Files.UniqueFileName(Out + "video.3gp"), Out + "video.3gp");
    // A folder that does not exist holds nothing to collide with; the path comes back as it is.
    const QString missing = Out + "missing/video.3gp";
    EXPECT_EQ(Files.UniqueFileName(missing), missing);
}

TEST_F(UniqueFileNameTest, AnyExtensionWithTheSameBaseNameBlocks)
{
    // video.mp4 blocks video.3gp, giving _1; then video_1.avi blocks that too, giving _2.
    Touch(Out + "video.mp4");
    EXPECT_EQ(Files.UniqueFileName(Out + "video.3gp"), Out + "video_1.3gp");
    Touch(Out + "video_1.avi");
    EXPECT_EQ(Files.UniqueFileName(Out + "video.3gp"), Out + "video_2.3gp");
}

TEST_F(UniqueFileNameTest, BaseNamesCompareWithLetterCase)
{
    Touch(Out + "Video.mp4");
    EXPECT_EQ(Files.UniqueFileName(Out + "video.3gp"), Out + "video.3gp");
}

TEST_F(UniqueFileNameTest, NumbersCountOnFromTheLastTaken)
{
    // With video, video_1 and video_2 taken under any extension, the next free number is 3.
    Touch(Out + "video.3gp");
    Touch(Out + "video_1.3gp");
    Touch(Out + "video_2.mp4");
    EXPECT_EQ(Files.UniqueFileName(Out + "video.3gp"), Out + "video_3.3gp");
    Touch(Out + "clip_5.mp4");
    // A number already in the wanted name is kept as part of the base, and a new "_1" is appended
    // after it.
    EXPECT_EQ(Files.UniqueFileName(Out + "clip_5.mp4"), Out + "clip_5_1.mp4");
}

TEST_F(UniqueFileNameTest, PlainFoldersDoNotBlockButHiddenOrReadOnlyOnesDo)
{
    QDir().mkpath(Out + "video.x");
    EXPECT_EQ(Files.UniqueFileName(Out + "video.3gp"), Out + "video.3gp");
    // Read-only for its owner, the same folder is no longer a plain one.
    ASSERT_EQ(chmod(QString(Out + "video.x").toUtf8().constData(), 0555), 0);
    EXPECT_EQ(Files.UniqueFileName(Out + "video.3gp"), Out + "video_1.3gp");
    // Restored so the temporary folder can be removed afterwards.
    chmod(QString(Out + "video.x").toUtf8().constData(), 0755);
}

TEST_F(UniqueFileNameTest, AHiddenFolderCountsAsAnEntry)
{
    // ".mp4" has an empty base name, like the output of a source without a point.
    QDir().mkpath(Out + ".mp4");
    // ".mp4" and ".3gp" share the empty base name, so the wanted name takes "_1".
    EXPECT_EQ(Files.UniqueFileName(Out + ".3gp"), Out + "_1.3gp");
}

// An existing output whose name is not UTF-8 must block its name, or the encoder would write
// over it; and a name that merely decodes alike (U+FFFD) must not.
TEST_F(UniqueFileNameTest, NamesThatAreNotUtf8CompareByTheirBytes)
{
    struct TCase
    {
        const char* Label;
        QByteArray Present; // bytes of the file already in the folder
        QByteArray Wanted;  // bytes of the wanted name
        QByteArray Result;
    };
    // A different Latin-1 byte does not block, though both bytes decode to U+FFFD. A true U+FFFD
    // in UTF-8 does not block either, and "\xff_1" is another base name than "\xff".
    const TCase cases[] = {
        {"the same Latin-1 base name", "caf\xe9.avi", "caf\xe9.3gp", "caf\xe9_1.3gp"},
        {"another invalid byte", "caf\xe8.avi", "caf\xe9.3gp", "caf\xe9.3gp"},
        {"the replacement character", "caf\xef\xbf\xbd.avi", "caf\xe9.3gp", "caf\xe9.3gp"},
        {"invalid UTF-8 with a number", "\xff_1.mp4", "\xff.3gp", "\xff.3gp"},
    };
    for (const TCase& c : cases) {
        // One folder per case, so no case sees another's file.
        const QString folder = Program.MakeFolder(QString::fromLatin1(c.Label).replace(' ', '-'));
        const QByteArray present = PathToBytes(folder) + c.Present;
        // Made with the raw bytes through open(), since the name is not valid UTF-8 and must exist
        // with exactly these bytes.
        const int fd = ::open(present.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << c.Label;
        ::close(fd);
        // Compared as bytes, so a result that merely decodes alike would fail.
        EXPECT_EQ(PathToBytes(Files.UniqueFileName(folder + PathFromBytes(c.Wanted))), PathToBytes(folder) + c.Result)
            << c.Label;
    }
}

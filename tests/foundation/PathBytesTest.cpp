/*
 * Checks that PathFromBytes and PathToBytes convert losslessly between a file name's raw bytes and
 * a QString. Well-formed UTF-8 reads as ordinary text. Each byte outside a valid sequence reads as
 * QChar(0xDC00 + byte), and PathToBytes turns those characters back into the same bytes. The disk
 * tests then show that a name the system holds can be reached through the mapped text, both by raw
 * open/access and by PathIsFile, PathFileSize, PathCreateNew and PathRemove.
 */
#include "PathBytes.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// One name under test: the raw bytes, the text they must read as, and a label printed when a check
// fails.
struct TNameCase
{
    const char* Label;
    QByteArray Bytes;
    QString Text; // what the name reads as
};

// In every invalid row each offending byte b becomes QChar(0xDC00 + b); for example the latin-1
// byte 0xE9 becomes 0xDCE9. The last row shows that reading resumes at the next valid sequence:
// 0xE9 is escaped to 0xDCE9, and the two bytes after it read as QChar(0xE9).
const TNameCase cstNames[] = {
    {"ascii", QByteArray("clip.mp4"), QStringLiteral("clip.mp4")},
    {"utf-8", QByteArray("caf\xc3\xa9 \xd0\xb2.mp4"), QString::fromUtf8("caf\xc3\xa9 \xd0\xb2.mp4")},
    {"four-byte utf-8", QByteArray("\xf0\x9f\x8e\xac.mp4"), QString::fromUtf8("\xf0\x9f\x8e\xac.mp4")},
    {"latin-1", QByteArray("caf\xe9.mp4"), QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".mp4")},
    {"stray continuation", QByteArray("a\x80z"), QStringLiteral("a") + QChar(0xDC80) + QStringLiteral("z")},
    {"cut short at the end", QByteArray("a\xc3"), QStringLiteral("a") + QChar(0xDCC3)},
    {"overlong slash", QByteArray("\xc0\xaf"), QString(QChar(0xDCC0)) + QChar(0xDCAF)},
    {"encoded surrogate", QByteArray("\xed\xa0\x80"), QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80)},
    {"beyond U+10FFFF", QByteArray("\xf4\x90\x80\x80"),
     QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80)},
    {"0xff and 0xfe", QByteArray("\xff\xfe"), QString(QChar(0xDCFF)) + QChar(0xDCFE)},
    {"valid after invalid", QByteArray("\xe9\xc3\xa9"), QString(QChar(0xDCE9)) + QChar(0xE9)},
};

} // namespace

TEST(PathBytes, ReadsEveryNameAndWritesTheSameBytesBack)
{
    for (const TNameCase& c : cstNames) {
        const QString text = PathFromBytes(c.Bytes);
        EXPECT_EQ(text, c.Text) << c.Label;
        // The text must also map back to exactly the original bytes, not to some equivalent
        // spelling.
        EXPECT_EQ(PathToBytes(text), c.Bytes) << c.Label;
    }
}

TEST(PathBytes, EveryByteAfterAnyPrefixComesBack)
{
    // Each byte value after each lead byte: all 2-byte combinations, valid or not.
    for (int a = 0x01; a <= 0xFF; ++a)
        for (int b = 0x01; b <= 0xFF; ++b) {
            QByteArray bytes;
            // The second b follows '/', an ASCII byte, instead of following a. Each byte is
            // therefore checked in two contexts, and this runs over 255 × 255 = 65025 inputs.
            bytes.append(char(a)).append(char(b)).append('/').append(char(b));
            // ASSERT rather than EXPECT stops the test at the first failure instead of printing
            // thousands of them.
            ASSERT_EQ(PathToBytes(PathFromBytes(bytes)), bytes) << a << " " << b;
        }
}

TEST(PathBytes, TextWithoutEscapesIsPlainUtf8)
{
    const QString text = QString::fromUtf8("\xd0\xb2\xd0\xb8\xd0\xb4\xd0\xb5\xd0\xbe \xf0\x9f\x8e\xac.mp4");
    // Text that contains no 0xDCxx escapes must convert exactly as QString::toUtf8 does, in both
    // directions.
    EXPECT_EQ(PathToBytes(text), text.toUtf8());
    EXPECT_EQ(PathFromBytes(text.toUtf8()), text);
}

// The reason for the pair: a name the system holds is found again through the mapped text.
TEST(PathBytes, NamesTheFileOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name holds bytes that are not valid UTF-8, and raw ::open creates the file under exactly
    // those bytes.
    const QByteArray path = PathToBytes(dir.path()) + "/caf\xe9 \xff.mp4";
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString text = PathFromBytes(path);
    // If the bytes survive the trip through QString, access finds the file that open created.
    EXPECT_EQ(::access(PathToBytes(text).constData(), F_OK), 0);
}

TEST(PathBytes, FileOperationsWorkOnTheNamesBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is built as text from bytes, so every path below is QString text joined together
    // and only turned back into bytes inside the helpers.
    const QString folder = PathFromBytes(PathToBytes(dir.path()) + "/");
    for (const QByteArray& name :
         {QByteArray("plain.mp4"), QByteArray("caf\xe9.mp4"), QByteArray("\xff\xfe \x80.3gp")}) {
        const QString path = folder + PathFromBytes(name);
        const QByteArray raw = PathToBytes(path);
        EXPECT_FALSE(PathIsFile(path)) << name.toHex().constData();
        EXPECT_EQ(PathFileSize(path), -1);
        ASSERT_TRUE(PathCreateNew(path));
        // A second PathCreateNew on an existing name must fail, so creation is exclusive.
        EXPECT_FALSE(PathCreateNew(path)) << "a second creation must see the first";
        // The raw bytes must name the created file; otherwise it was created under a different
        // spelling.
        EXPECT_EQ(::access(raw.constData(), F_OK), 0) << "created under other bytes";
        EXPECT_TRUE(PathIsFile(path));
        EXPECT_EQ(PathFileSize(path), 0);
        const int fd = ::open(raw.constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "12345", 5), 5);
        ::close(fd);
        EXPECT_EQ(PathFileSize(path), 5);
        EXPECT_TRUE(PathRemove(path));
        EXPECT_NE(::access(raw.constData(), F_OK), 0);
        // Removing a name that is already gone reports false.
        EXPECT_FALSE(PathRemove(path));
    }
    // A folder is not a file, and an empty path is not one either.
    EXPECT_FALSE(PathIsFile(folder));
    EXPECT_FALSE(PathIsFile(QString()));
}

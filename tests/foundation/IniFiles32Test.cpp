/*
 * Tests TIniFile32, which holds a settings file as a list of lines, reads keys by section and puts
 * each write on disk while the object lives. The tests cover the parsing rules, integer forms,
 * where writes land and how sections are erased. They also cover loading of line ends and NUL,
 * keeping the bytes of lines that are not UTF-8, and refusing pipes, devices, folders or oversize
 * files. Other cases check that failed reads or saves raise EFileError naming the file and leave
 * the old file intact. The fixture gives each test a Test.ini path in a fresh configuration
 * folder; Given writes raw bytes there and OnDisk reads them back.
 */
#include "IniFiles32.h"
#include "Errors.h"
#include "PathBytes.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class IniFileTest : public ::testing::Test
{
protected:
    TTempProgramFolder Program;
    // Built from Program, so Program must stay declared above it.
    QString File = Program.ConfigPath() + "Test.ini";

    QByteArray OnDisk() const { return ReadFileBytes(File); }
    void Given(const QByteArray& bytes) const { WriteFileBytes(File, bytes); }
};

TEST_F(IniFileTest, FirstWriteCreatesSeparatorHeaderAndKey)
{
    TIniFile32 ini(File);
    // A new file begins with an empty CRLF line before the header.
    ini.WriteString("S", "K", "V");
    EXPECT_EQ(OnDisk(), QByteArray("\r\n[S]\r\nK=V\r\n"));
}

TEST_F(IniFileTest, ReadsFollowTheLineRules)
{
    // The bytes hold a key before any header, duplicate keys, a ";c" line, tab padding, an "=usr"
    // line, a "[]" section and a key made only of blanks.
    Given("orphan=1\r\n[USRInfo]\r\nname = text \r\nInitDir=\r\ncount=1\r\ncount=2\r\n;c=3\r\n\tx\t=\ty\r\n"
          "=usr\r\n[Next]\r\nname=other\r\n[]\r\n=1|1|1|1|1|1\r\n \t=2|2|2|2|2|2\r\n");
    TIniFile32 ini(File);
    struct TCase
    {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    const TCase cases[] = {
        {"USRInfo", "name", "text"},   // blanks around key and value are trimmed
        {"usrinfo", "name", "text"},   // section names ignore letter case
        {"USRInfo", "InitDir", "def"}, // an empty value reads as the default
        {"USRInfo", "count", "1"},     // the first of equal keys wins
        {"USRInfo", "Count", "def"},   // keys keep their letter case
        {"USRInfo", ";c", "3"},        // no comment syntax
        {"USRInfo", "x", "y"},         // tabs are trimmed too
        {"USRInfo", "", "def"},        // an empty key never matches, not even a line "=usr"
        {"", "", "def"},               // nor the line "=1|1|1|1|1|1" of a section "[]"
        {"", " ", "def"},              // nor a key of blanks, trimmed to empty
        {"USRInfo", "orphan", "def"},  // lines before the first header belong to no section
        {"Next", "name", "other"},
        {"Missing", "name", "def"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "def"), QString::fromLatin1(c.Expected))
            << c.Section << "/" << c.Key;
}

TEST_F(IniFileTest, ReadIntegerTakesDecimalAndHexForms)
{
    // 0x, 0X and $ mark hexadecimal, so 0x1F is 31 and both 0X10 and $10 are 16. A bare "0x",
    // trailing letters or an empty value read as the default 7.
    Given("[N]\r\na=0x1F\r\nb=0X10\r\nc=$10\r\nd=-5\r\ne=0x\r\nf=12abc\r\ng=\r\n");
    TIniFile32 ini(File);
    EXPECT_EQ(ini.ReadInteger("N", "a", 7), 31);
    EXPECT_EQ(ini.ReadInteger("N", "b", 7), 16);
    EXPECT_EQ(ini.ReadInteger("N", "c", 7), 16);
    EXPECT_EQ(ini.ReadInteger("N", "d", 7), -5);
    EXPECT_EQ(ini.ReadInteger("N", "e", 7), 7);
    EXPECT_EQ(ini.ReadInteger("N", "f", 7), 7);
    EXPECT_EQ(ini.ReadInteger("N", "g", 7), 7);
    EXPECT_EQ(ini.ReadInteger("N", "none", 7), 7);
}

TEST_F(IniFileTest, WritesLandAtTheirInsertionPoints)
{
    struct TCase
    {
        const char* Name;
        QByteArray Before;
        const char* Section;
        const char* Key;
        const char* Value;
        QByteArray After;
    };
    // A replaced key keeps its line but not its spacing. A new key goes after its section's
    // trailing empty lines, just before the next header, and a section name matches in any letter
    // case. An empty key writes nothing in an existing section, but a new section still gets its
    // header. "[ USRInfo ]" is not found by the plain name, so a second section is appended after
    // an empty line.
    const TCase cases[] = {
        {"replace keeps place, loses spacing", "[S]\r\nname = text\r\nz=1\r\n", "S", "name", "new",
         "[S]\r\nname=new\r\nz=1\r\n"},
        {"new key goes before the next header, after blank lines", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k", "v",
         "[A]\r\nx=1\r\n\r\nk=v\r\n[B]\r\ny=2\r\n"},
        {"new key at end of last section", "[A]\r\nx=1\r\n", "a", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
        {"other case of key adds a second line", "[S]\r\ncount=1\r\n", "S", "Count", "2",
         "[S]\r\ncount=1\r\nCount=2\r\n"},
        {"empty key in existing section saves unchanged", "[S]\r\nx=1\r\n", "S", "", "v", "[S]\r\nx=1\r\n"},
        {"empty key in new section writes only the header", "", "", "", "v", "\r\n[]\r\n"},
        {"header with blanks is not found by the plain name", "[ USRInfo ]\r\nx=1\r\n", "USRInfo", "k", "v",
         "[ USRInfo ]\r\nx=1\r\n\r\n[USRInfo]\r\nk=v\r\n"},
        {"blank-only line is no header", "[S]\r\n   \r\n", "S", "k", "v", "[S]\r\n   \r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        // Each case starts without a file; an empty Before leaves it absent.
        QFile::remove(File);
        if (!c.Before.isEmpty())
            Given(c.Before);
        TIniFile32 ini(File);
        ini.WriteString(c.Section, c.Key, c.Value);
        EXPECT_EQ(OnDisk(), c.After) << c.Name;
    }
}

TEST_F(IniFileTest, EraseSectionLeavesOneEmptyLineUnlessFirst)
{
    Given("[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n\r\n[C]\r\nc=1\r\n");
    {
        TIniFile32 ini(File);
        // Lower-case "b" finds "[B]". Its header, key and trailing empty line give way to one
        // empty line, so two empty lines now stand before "[C]".
        ini.EraseSection("b");
    }
    EXPECT_EQ(OnDisk(), QByteArray("[A]\r\na=1\r\n\r\n\r\n[C]\r\nc=1\r\n"));
    {
        TIniFile32 ini(File);
        // As the first section, A goes with all its empty lines, leaving none before "[C]".
        ini.EraseSection("A");
    }
    EXPECT_EQ(OnDisk(), QByteArray("[C]\r\nc=1\r\n"));
}

TEST_F(IniFileTest, ErasingAMissingSectionDoesNotTouchTheFile)
{
    // No CRLF and no final line end; the missing section means no save, so these exact bytes stay.
    Given("[A]\na=1");
    TIniFile32 ini(File);
    ini.EraseSection("Nope");
    EXPECT_EQ(OnDisk(), QByteArray("[A]\na=1"));
}

TEST_F(IniFileTest, LoadingSplitsAtEveryLineEndAndStopsAtNul)
{
    // A lone CR, a lone LF and CRLF each end a line; the NUL ends loading, so "[B]" is never read.
    // sizeof - 1 drops only the literal's own terminator.
    const char bytes[] = "[A]\ra=1\nb=2\r\nc=3\0[B]\r\n";
    Given(QByteArray(bytes, sizeof bytes - 1));
    TIniFile32 ini(File);
    EXPECT_EQ(ini.Lines(), QStringList({"[A]", "a=1", "b=2", "c=3"}));
    // The save writes every loaded line back with CRLF.
    ini.WriteString("A", "d", "4");
    EXPECT_EQ(OnDisk(), QByteArray("[A]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\n"));
}

TEST_F(IniFileTest, ReadSectionsTrimsAndKeepsDuplicates)
{
    // The byte-order mark makes the first line no header. "[ A ]" trims to "A", and "[]" gives an
    // empty name. "a" is kept beside "A", while "[" and "x=[y]" are no headers.
    Given("\xEF\xBB\xBF[Bom]\r\n[ A ]\r\n[]\r\n[a]\r\n[\r\nx=[y]\r\n");
    TIniFile32 ini(File);
    QStringList names{"stale"};
    // The list is cleared first, so "stale" does not survive.
    ini.ReadSections(&names);
    // A byte-order mark keeps the first header from being one.
    EXPECT_EQ(names, QStringList({"A", "", "a"}));
    try {
        // A null list raises EAssertionFailed rather than returning.
        ini.ReadSections(nullptr);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith("Param Strings must be assigned"));
    }
}

TEST_F(IniFileTest, AValueWithALineBreakSplitsOnReload)
{
    {
        TIniFile32 ini(File);
        // The value is written as it is, with its line break.
        ini.WriteString("S", "k", "one\r\ntwo=2");
    }
    // On reload the break splits the value: "one" stays under k, and "two=2" becomes a key of its
    // own.
    TIniFile32 again(File);
    EXPECT_EQ(again.ReadString("S", "k", "d"), "one");
    EXPECT_EQ(again.ReadString("S", "two", "d"), "2");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsAFileErrorNamingIt)
{
    // A link to itself cannot be resolved, so opening it fails.
    ASSERT_EQ(::symlink(QFile::encodeName(File), QFile::encodeName(File)), 0); // a loop
    try {
        TIniFile32 ini(File);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(File));
    }
}

// Names that are no settings file at all, or far too big for one: refused at once without
// waiting or reading them, told once in one line naming the file, read as the defaults, and
// never written over.
TEST_F(IniFileTest, WhatIsNoSettingsFileIsRefusedAtOnceAndLeftAsItIs)
{
    QStringList told;
    // The report hook is static; it is cleared after the cases so later tests tell no one.
    TIniFile32::SetRefusalReport([&told](const QString& line) { told << line; });
    QByteArray path;
    struct TCase
    {
        const char* Name;
        std::function<void()> Make;
        const char* Why;
    };
    // Opening a pipe with no writer would wait, and /dev/zero never ends. truncate gives the 3 GB
    // file its size without data. The next case pads the head with cstMaxBytes blanks to pass the
    // bound.
    const TCase cases[] = {
        {"a named pipe without a writer", [&] { ASSERT_EQ(::mkfifo(path, 0644), 0); }, "it is a named pipe"},
        {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", path), 0); }, "it is a device"},
        {"a sparse file of 3 GB",
         [&] {
             Given("[USRInfo]\r\nOutDir=/x\r\n");
             ASSERT_EQ(::truncate(path, qint64(3) << 30), 0);
         },
         "it is larger than 1 MiB"},
        {"one byte over the bound",
         [&] { Given("[USRInfo]\r\nOutDir=/x\r\n" + QByteArray(TIniFile32::cstMaxBytes, ' ')); },
         "it is larger than 1 MiB"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(File)); }, "it is a folder"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case's index in the array names its own file.
        File = Program.ConfigPath() + QString::number(&c - cases) + ".ini";
        path = QFile::encodeName(File);
        c.Make();
        // lstat describes the link itself, not the device it points to.
        struct stat before
        {
        };
        ASSERT_EQ(::lstat(path, &before), 0);
        told.clear();
        // Two objects in turn read, write and erase, yet the refusal is told only once in all.
        for (int pass = 0; pass < 2; ++pass) {
            TIniFile32 ini(File);
            EXPECT_TRUE(ini.Refused());
            EXPECT_EQ(ini.ReadString("USRInfo", "OutDir", "def"), "def");
            ini.WriteString("USRInfo", "OutDir", "/y");
            ini.EraseSection("USRInfo");
        }
        ASSERT_EQ(told.size(), 1) << "told once";
        EXPECT_EQ(told.first(),
                  "settings file \"" + File + "\" not read: " + c.Why + "; using the defaults and leaving it as it is");
        struct stat after
        {
        };
        ASSERT_EQ(::lstat(path, &after), 0);
        // Same mode, inode, size and modification time: the file was neither replaced nor written.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    TIniFile32::SetRefusalReport({});
    // At the bound itself the file is an ordinary settings file.
    File = Program.ConfigPath() + "AtTheBound.ini";
    const QByteArray head = "[USRInfo]\r\nOutDir=/x\r\n";
    // Exactly cstMaxBytes bytes long, so the file is read normally.
    Given(head + QByteArray(TIniFile32::cstMaxBytes - head.size(), ' '));
    TIniFile32 ini(File);
    EXPECT_FALSE(ini.Refused());
    EXPECT_EQ(ini.ReadString("USRInfo", "OutDir", "def"), "/x");
}

TEST_F(IniFileTest, ASaveIntoAMissingFolderIsAFileError)
{
    // Construction succeeds; the error comes from the save, which does not create the folder.
    TIniFile32 ini(Program.Path() + "NoConfig/Test.ini");
    EXPECT_THROW(ini.WriteString("S", "k", "v"), EFileError);
    EXPECT_FALSE(QFile::exists(Program.Path() + "NoConfig"));
}

TEST_F(IniFileTest, ASaveThatFailsMidwayLeavesThePreviousFileIntact)
{
    const QByteArray before = "\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n";
    Given(before);
    TIniFile32 ini(File);
    // Cap the size of any file this process writes: the save runs out of room part way through.
    struct rlimit saved
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // 64 bytes is less than the file's bytes plus the 200-character value, so the save runs out of
    // room.
    small.rlim_cur = 64;
    // Ignoring SIGXFSZ makes the write fail with an error instead of ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        ini.WriteString("Long", "Long", QString(200, QLatin1Char('x')));
    } catch (const EFileError& e) {
        failed = e.Message().contains(File);
    }
    // Limit and handler are restored before the checks so the rest of the run can write again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(OnDisk(), before);
    // Only Test.ini remains, so the failed save left no other file behind.
    EXPECT_EQ(QDir(Program.ConfigPath()).entryList(QDir::Files | QDir::Hidden), QStringList{"Test.ini"});
}

// A file written by another tool in Latin-1: only the lines the program changes are rewritten,
// every other line keeps its bytes, even those that are not valid UTF-8.
TEST_F(IniFileTest, LinesNotChangedKeepTheirBytesEvenWhenNotUtf8)
{
    const QByteArray latin1 = ReadFileBytes(QStringLiteral(QUORVID_SOURCE_DIR "/tests/foundation/data/latin1.ini"));
    // Guards against a changed fixture, which would make every expected byte string wrong.
    ASSERT_TRUE(latin1.contains("ren\xE9"
                                "e"))
        << "fixture missing";
    // Copies the fixture with one exact byte run replaced, after checking that the run is there.
    const auto with = [&](const QByteArray& line, const QByteArray& replacement) {
        QByteArray bytes = latin1;
        EXPECT_TRUE(bytes.contains(line)) << line.constData();
        return bytes.replace(line, replacement);
    };
    const struct
    {
        const char* Name;
        std::function<void(TIniFile32&)> Change;
        QByteArray After;
    } cases[] = {
        {"another key rewritten", [](TIniFile32& ini) { ini.WriteString("USRInfo", "SHWDDir", "0"); },
         with("SHWDDir=1\r\n", "SHWDDir=0\r\n")},
        {"a key added in the section", [](TIniFile32& ini) { ini.WriteInteger("USRInfo", "SHUTDOWN", 0); },
         with("\r\n[Caf\xE9]", "\r\nSHUTDOWN=0\r\n[Caf\xE9]")},
        {"a section appended", [](TIniFile32& ini) { ini.WriteString("New", "k", "v"); },
         latin1 + "\r\n[New]\r\nk=v\r\n"},
        {"the other section erased", [](TIniFile32& ini) { ini.EraseSection("USRInfo"); },
         with("[USRInfo]\r\nInitDir=/home/ren\xE9"
              "e/Vid\xE9os/\r\nOutDir=/home/ren\xE9"
              "e/Sortie\r\nSHWDDir=1\r\n\r\n",
              "\r\n")},
        // The line the program writes itself is new text, in UTF-8.
        {"the Latin-1 line itself rewritten",
         [](TIniFile32& ini) {
             ini.WriteString("USRInfo", "OutDir",
                             QString::fromUtf8("/home/ren\xC3\xA9"
                                               "e"));
         },
         with("OutDir=/home/ren\xE9"
              "e/Sortie\r\n",
              "OutDir=/home/ren\xC3\xA9"
              "e\r\n")},
    };
    // Each case starts again from the untouched fixture bytes.
    for (const auto& c : cases) {
        Given(latin1);
        TIniFile32 ini(File);
        c.Change(ini);
        EXPECT_EQ(OnDisk(), c.After) << c.Name;
    }
}

// A value that is not UTF-8 (a folder named in Latin-1) reads as its bytes, so the path opened
// and the value written back are the ones the file holds.
TEST_F(IniFileTest, ValuesThatAreNotUtf8KeepTheirBytesThroughReadAndWrite)
{
    const QByteArray folder = "/home/ren\xE9"
                              "e/Vid\xE9os/";
    Given("\r\n[USRInfo]\r\nInitDir=" + folder + "\r\nSHWDDir=1\r\n");
    TIniFile32 ini(File);
    const QString read = ini.ReadString("USRInfo", "InitDir", "");
    // The read value gives back the file's bytes as a path.
    EXPECT_EQ(PathToBytes(read), folder);
    ini.WriteString("USRInfo", "OutDir", read + "Sortie");
    ini.WriteString("USRInfo", "InitDir", read);
    // InitDir, written back with its own value, keeps its bytes, and OutDir is appended after
    // SHWDDir.
    EXPECT_EQ(OnDisk(), "\r\n[USRInfo]\r\nInitDir=" + folder + "\r\nSHWDDir=1\r\nOutDir=" + folder + "Sortie\r\n");
}

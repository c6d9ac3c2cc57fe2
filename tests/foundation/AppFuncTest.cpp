#include "AppFunc.h"
#include "FakeDialogs.h"
#include "PathBytes.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

TEST(WriteLog, CreatesTheLogAndAppendsOneLinePerCall)
{
    TTempProgramFolder program;
    FakePlatform().SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    TAppFunc app;
    app.WriteLog(QStringLiteral("first"));
    const QLocale locale;
    const QDateTime now = FakePlatform().Now();
    const QString stamp = QStringLiteral("Brenwick ") + locale.toString(now.date(), QLocale::ShortFormat) +
                          QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat) + QLatin1Char('|');
    EXPECT_EQ(ReadFileBytes(program.Path() + "log.txt"), (stamp + "first\r\n").toUtf8());
    app.WriteLog(QStringLiteral("second ünïcode"));
    const QByteArray log = ReadFileBytes(program.Path() + "log.txt");
    EXPECT_EQ(log.count("\r\n"), 2);
    EXPECT_TRUE(log.endsWith(QStringLiteral("|second ünïcode\r\n").toUtf8()));
}

// A line that cannot be written is lost without stopping the caller; the first loss is told,
// through the hook when there is one, else in a warning box, and later ones are not.
TEST(WriteLog, AnUnwritableLogIsToldOnceAndStopsNothing)
{
    struct TCase
    {
        const char* Name;
        bool Hook;
        std::function<QString(TTempProgramFolder&)> Break; // returns the log's path
        const char* Reason;
    };
    const TCase cases[] = {
        {"a full disk", false,
         [](TTempProgramFolder& p) {
             EXPECT_TRUE(QFile::link("/dev/full", p.Path() + "log.txt"));
             return p.Path() + "log.txt";
         },
         "No space left on device"},
        {"a full disk, told through the hook", true,
         [](TTempProgramFolder& p) {
             EXPECT_TRUE(QFile::link("/dev/full", p.Path() + "log.txt"));
             return p.Path() + "log.txt";
         },
         "No space left on device"},
        // Folder paths that run through a regular file cannot hold a log: neither the program
        // folder nor, in its place, the user's own folder.
        {"no folder can hold it", false,
         [](TTempProgramFolder& p) {
             WriteFileBytes(p.Path() + "plain", "x");
             FakePlatform().SetProgramFolder(p.Path() + "plain/");
             FakePlatform().SetHomeFolder(p.Path() + "plain/home/");
             return p.Path() + "plain/home/.local/share/Quorvid/log.txt";
         },
         nullptr},
    };
    for (const TCase& c : cases) {
        ResetDoubles();
        TTempProgramFolder program;
        const QString path = c.Break(program);
        TAppFunc app;
        QStringList told;
        if (c.Hook)
            app.OnLogUnwritable = [&told](const QString& text) { told << text; };
        EXPECT_NO_THROW(app.WriteLog(QStringLiteral("lost")));
        EXPECT_NO_THROW(app.WriteLog(QStringLiteral("lost again")));
        if (c.Hook) {
            EXPECT_EQ(FakeDialogs().Calls.size(), 0u) << c.Name;
        } else {
            ASSERT_EQ(FakeDialogs().CountOf("message"), 1) << c.Name;
            told << FakeDialogs().Calls.front().Text;
        }
        ASSERT_EQ(told.size(), 1) << c.Name;
        EXPECT_TRUE(told.front().startsWith("Cannot write the log \"" + path + "\": ")) << told.front().toStdString();
        EXPECT_TRUE(told.front().endsWith(". Quorvid goes on without it.")) << told.front().toStdString();
        if (c.Reason) {
            EXPECT_TRUE(told.front().contains(c.Reason)) << told.front().toStdString();
        }
    }
}

// A path in a message keeps the bytes of its name, so the log names the file that was meant.
TEST(WriteLog, PathsKeepTheBytesOfTheirNames)
{
    TTempProgramFolder program;
    TAppFunc app;
    const QByteArray path = "/media/caf\xe9 \xff\xfe.mp4";
    app.WriteLog(QStringLiteral("parameter: ") + PathFromBytes(path));
    EXPECT_TRUE(ReadFileBytes(program.Path() + "log.txt").endsWith("|parameter: " + path + "\r\n"));
}

TEST(WriteLog, AProgramFolderTheUserCannotWriteKeepsTheLogInTheUsersOwnFolder)
{
    TTempProgramFolder program;
    FakePlatform().ReadOnlyFolders << program.Path();
    TAppFunc app;
    app.WriteLog(QStringLiteral("kept"));
    EXPECT_FALSE(QFileInfo::exists(program.Path() + "log.txt"));
    const QByteArray log = ReadFileBytes(program.Home() + ".local/share/Quorvid/log.txt");
    EXPECT_TRUE(log.endsWith("|kept\r\n"));
}

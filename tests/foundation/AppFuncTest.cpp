#include "AppFunc.h"
#include "Errors.h"
#include "PathBytes.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"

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

TEST(WriteLog, AnUnwritableLogIsAFileError)
{
    TTempProgramFolder program;
    // Folder paths that run through a regular file cannot hold a log: neither the program
    // folder nor, in its place, the user's own folder.
    WriteFileBytes(program.Path() + "plain", "x");
    FakePlatform().SetProgramFolder(program.Path() + "plain/");
    FakePlatform().SetHomeFolder(program.Path() + "plain/home/");
    TAppFunc app;
    EXPECT_THROW(app.WriteLog(QStringLiteral("lost")), EFileError);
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

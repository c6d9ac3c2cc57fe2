/*
 * Runs the quorvid-batch command-line converter end to end from a temporary program folder, and
 * checks its exit codes, its standard output and error, and the files it leaves behind. SetUp
 * gives every test a fresh folder holding the batch program and its two encoders, plus an empty
 * output folder Out. The helpers compare dry-run lines with those the application's own models
 * build, count encoder processes through the fake platform, or put a shell script in place of favc
 * to control success, failure and naming. Longer tests start the batch through QProcess, nohup or
 * tmux so they can send signals while encoders run and read the terminal display.
 */
#include "AppObjects.h"
#include "CommandLine.h"
#include "ControlModels.h"
#include "PhoneClip.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

namespace {

// Index i must name the same entry as cbbOutputFiletype.Select(i), because the dry-run test pairs
// the two; the --list-types output shows the same order.
const char* const cstTypes[] = {"mp4", "3gp", "3gp-amr", "3g2", "3g2-amr"};
// Index i is paired with cbbProfile.Select(i) in the dry-run test, so the order must match the
// program's quality list, as --list-qualities prints it.
const char* const cstQualities[] = {"low", "acceptable", "normal", "excellent", "superb"};

} // namespace

// Out and the paths from Program end in a separator, so tests append file names to them directly
// and pass Out.chopped(1) where the bare folder name is wanted.
class BatchCliTest : public ::testing::Test
{
protected:
    // Runs before every test, so no test sees another's outputs, profiles, fake encoders or links.
    void SetUp() override
    {
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        // Only these three programs are copied; the tests' scripts, profiles and logs are then
        // written into the same folder.
        Program->CopyProgramFiles({"quorvid-batch", "favc", "ravc"});
        Out = Program->MakeFolder("Converted Files");
    }

    // The two-minute default covers real conversions; dry runs and option errors return far
    // sooner.
    TProgramRun Run(const QStringList& args, int timeoutMs = 120000) const
    {
        return Program->Run("quorvid-batch", args, timeoutMs);
    }

    // The lines the program itself builds for the same files and choices.
    QStringList ProgramLines(int type, int quality, const QStringList& files, const QString& start = {},
                             const QString& end = {}) const
    {
        // Each call makes its own models and objects, so the type, quality and times chosen here
        // apply to this call alone.
        TControlModels models;
        TAppObjects objects(models);
        CustomProc->FillAllLists();
        models.cbbOutputFiletype.Select(type);
        models.cbbProfile.Select(quality);
        // ApplyProfile runs only after both selections, so it sees the chosen type and quality
        // together.
        CustomProc->ApplyProfile();
        // Out ends in a separator; the folder box takes the name without it, as the dry-run runs
        // pass --output Out.chopped(1).
        models.edtOutputFolder.SetText(Out.chopped(1));
        CustomProc->AddSourceFiles(files);
        TSourceList& rows = models.dxTreeSourceFileInfo;
        // With no start or end given, the rows keep what AddSourceFiles put in them and no edit
        // notification is raised.
        if (!start.isEmpty() || !end.isEmpty()) {
            for (int r = 0; r < rows.RowCount(); ++r) {
                if (!start.isEmpty())
                    rows.SetCell(r, TSourceList::colStartTime, start);
                if (!end.isEmpty())
                    rows.SetCell(r, TSourceList::colEndTime, end);
                // Every row is selected before the single edit notification below; the dry-run
                // test expects each end to come out pulled back to that file's duration, as an
                // edit in the list does.
                rows.SelectRow(r);
            }
            CustomProc->dxTreeSourceFileInfoEdited();
        }
        // The program builds each line after the previous file was written, so a later file
        // with the same base name gets the next free name.
        QStringList lines, written;
        for (int r = 0; r < rows.RowCount(); ++r) {
            lines << CommonLib->CreateConvertParameter(rows.Cell(r, TSourceList::colFileName));
            written << CommonLib->OutputPath();
            // The placeholder bytes only need to occupy the name so the next row's
            // CreateConvertParameter skips it.
            WriteFileBytes(written.last(), "converted");
        }
        // Removing the occupied names leaves Out empty again, which the dry-run test checks after
        // calling this.
        for (const QString& path : written)
            QFile::remove(path);
        return lines;
    }

    // A clip long enough that its conversion is still running when the test acts, made once.
    static QString LongClip()
    {
        // The static folder lives until the test process exits, so ffmpeg encodes the 40 s clip at
        // most once and all tests share it.
        static QTemporaryDir dir;
        const QString path = dir.path() + "/long.mp4";
        // On later calls the file exists and is reused; the ffmpeg run makes 40 s of 640x480 test
        // pattern at 25 frames per second with a sine tone, as MPEG-4 video and AAC sound.
        if (!QFile::exists(path))
            QProcess::execute("ffmpeg", {"-hide_banner",
                                         "-loglevel",
                                         "error",
                                         "-nostdin",
                                         "-y",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "testsrc2=duration=40:size=640x480:rate=25",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "sine=duration=40",
                                         "-c:v",
                                         "mpeg4",
                                         "-q:v",
                                         "6",
                                         "-c:a",
                                         "aac",
                                         "-shortest",
                                         path});
        return path;
    }

    // Copies of the long clip in the home folder, named long1.mp4 ...
    QStringList LongCopies(int count) const
    {
        QStringList files;
        for (int i = 1; i <= count; ++i) {
            // Copies already made earlier in the same test are reused rather than copied again.
            const QString copy = Program->Home() + QStringLiteral("long%1.mp4").arg(i);
            if (!QFile::exists(copy)) {
                // EXPECT rather than ASSERT, because gtest's ASSERT macros may only be used in
                // functions that return void.
                EXPECT_TRUE(QFile::copy(LongClip(), copy));
            }
            files << copy;
        }
        return files;
    }

    // Our encoders still running (quorvid-batch itself left out).
    int EncodersRunning() const
    {
        // The scope is set on every call, just before listing, to this test's program folder.
        FakePlatform().SetProcessScope(Program->Path());
        int count = 0;
        for (const TProcessEntry& p : FakePlatform().Processes())
            count += p.Name == "favc" || p.Name == "ravc";
        return count;
    }

    // Polls every 50 ms until no encoder is listed; it returns false as soon as more than ms have
    // passed with one still running, so a 2000 ms limit allows about 40 polls.
    bool EncodersGoneWithin(int ms) const
    {
        QElapsedTimer clock;
        clock.start();
        while (EncodersRunning() > 0) {
            if (clock.elapsed() > ms)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    // Waits until at least count encoders run, so a test sends its signal only once conversions
    // are really under way; false after ms milliseconds without that.
    bool EncodersRunningWithin(int count, int ms) const
    {
        QElapsedTimer clock;
        clock.start();
        while (EncodersRunning() < count) {
            if (clock.elapsed() > ms)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    // Every file of the output folder, hidden ones too.
    QStringList OutputFiles() const { return QDir(Out).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // Puts a shell script in place of favc; it sees the encoder's arguments as "$@".
    void FakeEncoder(const QByteArray& script) const
    {
        // Program->Path() ends in a separator, so this is the favc that quorvid-batch starts from
        // its own folder.
        const QString path = Program->Path() + "favc";
        QFile::remove(path);
        // The copied binary is removed first and the script written in its place, then made
        // executable for the owner so it can be started like the encoder.
        WriteFileBytes(path, "#!/bin/sh\n" + script);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }

    // Recreated in each SetUp; Run, EncodersRunning and FakeEncoder all work inside it.
    std::unique_ptr<TTempProgramFolder> Program;
    // Output folder path with a trailing separator, made empty in SetUp.
    QString Out;
};

// The batch must not invent its own command lines: its dry run has to print exactly the lines the
// application builds for the same files and choices.
TEST_F(BatchCliTest, DryRunPrintsTheProgramsOwnLines)
{
    const QStringList files{TestMediaFolder() + "clip.mp4", TestMediaFolder() + "clip.rmvb",
                            TestMediaFolder() + "frame-numbered.mp4"};
    // 5 types times 5 qualities gives 25 dry runs, each compared in full.
    for (int type = 0; type < 5; ++type) {
        for (int quality = 0; quality < 5; ++quality) {
            const TProgramRun r = Run(QStringList{"--dry-run", "--type", cstTypes[type], "--quality",
                                                  cstQualities[quality], "--output", Out.chopped(1)} +
                                      files);
            ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
            EXPECT_EQ(r.Out.split('\n', Qt::SkipEmptyParts), ProgramLines(type, quality, files))
                << cstTypes[type] << " " << cstQualities[quality];
        }
    }
    // No --type or --quality is passed, and the lines are compared with type 0 and quality 2,
    // which therefore act as the defaults, mp4 and normal.
    const TProgramRun trimmed =
        Run(QStringList{"--dry-run", "--start", "00:00:01", "--end", "00:00:09", "--output", Out.chopped(1)} + files);
    ASSERT_EQ(trimmed.ExitCode, 0) << trimmed.Err.toStdString();
    const QStringList expected = ProgramLines(0, 2, files, "00:00:01", "00:00:09");
    EXPECT_EQ(trimmed.Out.split('\n', Qt::SkipEmptyParts), expected);
    // The end is pulled back to each file's duration, as an edit in the list would.
    EXPECT_TRUE(expected.at(0).contains(" -ss 00:00:01 -t 2 "));
    // The second file is RealMedia, so its line starts ravc reading the VideoFile.avs script in
    // the program folder rather than the source itself.
    EXPECT_TRUE(expected.at(1).startsWith(Program->Path() + "ravc -y -i \"" + Program->Path() + "VideoFile.avs\""));
    EXPECT_TRUE(QDir(Out).isEmpty()) << "a dry run converts nothing";
}

TEST_F(BatchCliTest, AStoredProfileAppliesAndSingleOptionsOverrideIt)
{
    // A stored profile file with CRLF line ends and one section, named Phone.
    WriteFileBytes(Program->ConfigPath() + "UserProfileInfo.ini", "\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n");
    const QString clip = TestMediaFolder() + "clip.mp4";
    const TProgramRun r = Run({"--dry-run", "--profile", "Phone", "--frame-rate", "11", clip});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The "-r 11" comes from --frame-rate, while the other settings in the same stretch of the
    // line come from the stored profile.
    EXPECT_TRUE(r.Out.contains(" -b 256 -s 320x240 -r 11 -aspect 4:3 -ab 128 -vol 200 -ac 2 -ar 44100 "))
        << r.Out.toStdString();
    const TProgramRun missing = Run({"--dry-run", "--profile", "Tablet", clip});
    // An unknown profile is a usage error, exit code 2; startsWith is used because the message
    // goes on to list the stored names, as the list test shows.
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_TRUE(missing.Err.startsWith("quorvid-batch: --profile: no stored profile named 'Tablet'"));
}

TEST_F(BatchCliTest, AMixedBatchConvertsTheGoodFilesAndReportsTheRest)
{
    QStringList files;
    // Thirteen supported clips that should convert, followed by four inputs that each fail for a
    // different reason.
    for (const char* ext : {"mp4", "m4v", "3gp", "avi", "asf", "wmv", "mov", "flv", "swf", "mpg", "mpeg", "rm", "rmvb"})
        files << TestMediaFolder() + "clip." + ext;
    files << TestMediaFolder() + "truncated.mp4";
    const QString notes = Program->Home() + "notes.txt";
    WriteFileBytes(notes, "not a video");
    files << notes;
    // A pipe would block whoever opens it; a missing name is told apart from it.
    const QString pipe = Program->Home() + "pipe.mp4";
    // Mode 0600 makes a named pipe readable only by the owner; mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString missing = Program->Home() + "gone.mp4";
    files << pipe << missing;
    const TProgramRun r = Run(QStringList{"--type", "3gp", "--jobs", "2", "--output", Out} + files);
    // Any failed file makes the exit code 1 even though the others converted: 13 converted and 4
    // failed out of 17.
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains("13 converted, 4 failed")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("failed     " + TestMediaFolder() + "truncated.mp4: Files reading error!"));
    EXPECT_TRUE(r.Out.contains("failed     " + notes + ": not a supported file type"));
    EXPECT_TRUE(r.Out.contains("failed     " + pipe + ": not a regular file")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("failed     " + missing + ": no such file")) << r.Out.toStdString();
    // Only the 3gp outputs are counted; each must hold real data and be named in the summary as
    // "-> path  (".
    const QStringList outputs = QDir(Out).entryList({"*.3gp"}, QDir::Files);
    EXPECT_EQ(outputs.size(), 13);
    for (const QString& name : outputs) {
        EXPECT_GT(QFileInfo(Out + name).size(), 1000) << name.toStdString();
        EXPECT_TRUE(r.Out.contains("-> " + Out + name + "  (")) << name.toStdString();
    }
}

TEST_F(BatchCliTest, ShortOptionsVersionAndUnknownOptionsFollowTheUsualRules)
{
    const QString clip = TestMediaFolder() + "clip.mp4";
    const QString elsewhere = Program->MakeFolder("elsewhere");
    // Options written short, before or after the file, name the same folder as the long ones.
    const TProgramRun shortForm = Run({"-n", "-o", elsewhere.chopped(1), "-t", "3gp", clip});
    const TProgramRun longForm = Run({"--dry-run", "--type=3gp", clip, "--output", elsewhere.chopped(1)});
    ASSERT_EQ(shortForm.ExitCode, 0) << shortForm.Err.toStdString();
    // Identical output shows that short and long forms, "=" or a separate value, and options after
    // the file all mean the same.
    EXPECT_EQ(shortForm.Out, longForm.Out);
    EXPECT_TRUE(shortForm.Out.contains("\"" + elsewhere + "clip.3gp\"")) << shortForm.Out.toStdString();
    EXPECT_TRUE(shortForm.Err.isEmpty()) << shortForm.Err.toStdString();

    struct TCase
    {
        QStringList Args;
        int ExitCode;
        const char* Out; // the start of standard output, or "" when there is none
        const char* Err; // the whole of standard error
    };
    // Help and version print to stdout only with exit 0; every usage error prints one line to
    // stderr, nothing to stdout, and exits with 2.
    const TCase cases[] = {
        {{"-h"}, 0, "Usage: quorvid-batch [OPTION]... FILE...\n", ""},
        {{"--help"}, 0, "Usage: quorvid-batch [OPTION]... FILE...\n", ""},
        {{"-V"}, 0, "quorvid-batch (Quorvid) " QUORVID_TEST_VERSION "\n", ""},
        {{"--version"}, 0, "quorvid-batch (Quorvid) " QUORVID_TEST_VERSION "\n", ""},
        {{"-x", clip}, 2, "", "quorvid-batch: -x: unknown option (see --help)\n"},
        {{"--bogus", clip}, 2, "", "quorvid-batch: --bogus: unknown option (see --help)\n"},
        {{"-j", "zero", clip}, 2, "", "quorvid-batch: --jobs: 'zero' is not a number of jobs from 1 to 64\n"},
        {{clip, "-o"}, 2, "", "quorvid-batch: -o: a value is missing\n"},
        {{}, 2, "", "quorvid-batch: FILE: no source file given (see --help)\n"},
        {{"--files-from", "/no/such/list"},
         2,
         "",
         "quorvid-batch: --files-from: cannot read '/no/such/list': No such file or directory\n"},
    };
    for (const TCase& c : cases) {
        const TProgramRun r = Run(c.Args);
        EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Args.join(' ').toStdString();
        if (*c.Out)
            EXPECT_TRUE(r.Out.startsWith(c.Out)) << r.Out.toStdString();
        else
            EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
        EXPECT_EQ(r.Err, c.Err) << c.Args.join(' ').toStdString();
    }
    // After "--" a name with a leading dash is a file.
    const QString dashed = Program->Home() + "-x.mp4";
    ASSERT_TRUE(QFile::copy(clip, dashed));
    // The relative name resolves under Home, so Run starts the batch with the home folder as its
    // working directory.
    const TProgramRun afterDashes = Run({"-n", "--", "-x.mp4"});
    EXPECT_EQ(afterDashes.ExitCode, 0) << afterDashes.Err.toStdString();
    EXPECT_TRUE(afterDashes.Out.contains("-i \"" + dashed + "\"")) << afterDashes.Out.toStdString();
}

TEST_F(BatchCliTest, TheManualPageDescribesEveryOptionAsTheHelpDoes)
{
    // The page is the installed troff source, so it is compared after the escapes are stripped.
    const QString page = QString::fromUtf8(ReadFileBytes(QUORVID_BATCH_MAN_PAGE));
    ASSERT_FALSE(page.isEmpty()) << QUORVID_BATCH_MAN_PAGE;
    const TProgramRun help = Run({"--help"});
    ASSERT_EQ(help.ExitCode, 0);

    // Option entries of the help: "  -o, --output=DIR    text", continued on indented lines.
    QMap<QString, QString> fromHelp;
    QString current;
    for (const QString& line : help.Out.split('\n')) {
        // Capture 1 is the option as written and capture 2 its text: "  -o, --output=DIR    text"
        // gives key "-o, --output=DIR", value "text"; the plain form covers long-only options
        // indented by six spaces.
        static const QRegularExpression entry("^  ((?:-\\S, )?--\\S+)\\s*(.*)$");
        static const QRegularExpression plain("^      (--\\S+)\\s*(.*)$");
        QRegularExpressionMatch m = plain.match(line);
        if (!m.hasMatch())
            m = entry.match(line);
        if (m.hasMatch()) {
            current = m.captured(1);
            fromHelp[current] = m.captured(2);
        } else if (!current.isEmpty() && line.startsWith(QString(30, ' '))) {
            fromHelp[current] = (fromHelp[current] + ' ' + line.trimmed()).trimmed();
        } else {
            current.clear();
        }
    }
    // Entries of the page: ".TP", the option line, the text.
    auto unroff = [](QString text) {
        text.remove(QRegularExpression("\\\\f[BIR]"));
        text.replace("\\-", "-").replace("\\e", "\\").remove("\\&");
        return text;
    };
    QMap<QString, QString> fromPage;
    const QStringList lines = page.split('\n');
    // The i + 2 bound keeps both following lines in range; only .TP entries whose next line holds
    // an escaped double dash count as options.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i)
        if (lines.at(i) == ".TP" && lines.at(i + 1).contains("\\-\\-"))
            fromPage[unroff(lines.at(i + 1))] = unroff(lines.at(i + 2));
    // At least 20 parsed options keep two empty maps from passing the equality check below.
    EXPECT_GE(fromHelp.size(), 20);
    EXPECT_EQ(fromPage, fromHelp);
    // The header carries an empty date field and the test build's version string.
    EXPECT_TRUE(page.startsWith(".TH QUORVID-BATCH 1 \"\" \"Quorvid " QUORVID_TEST_VERSION "\""));
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH \"EXIT STATUS\""})
        EXPECT_TRUE(page.contains(section)) << section;
}

TEST_F(BatchCliTest, ListsShowTheTablesAndTheStoredProfiles)
{
    // Four stored profiles: one readable, one with a non-number field, and two more, whose listed
    // values are checked below.
    WriteFileBytes(Program->ConfigPath() + "UserProfileInfo.ini",
                   "\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n[Bad]\r\nBad=1|x|1|1|1|1\r\n[Far]\r\nFar=99|0|0|0|0|0\r\n"
                   "[Car]\r\nCar=0|0|0|0|0|0\r\n");
    const TProgramRun profiles = Run({"--list-profiles"});
    ASSERT_EQ(profiles.ExitCode, 0) << profiles.Err.toStdString();
    // Profiles come in file order, not sorted, and an unreadable one is reported with its reason
    // while the listing still exits with 0.
    EXPECT_EQ(profiles.Out.split('\n', Qt::SkipEmptyParts),
              QStringList({"Phone\tsize 320x240, frame rate 15, video bitrate 256, audio bitrate 128, channels 2, "
                           "sample rate 44100",
                           "Bad\tcannot be read: 'x' is not a valid integer value",
                           "Far\tsize none, frame rate 11, video bitrate 40, audio bitrate 16, channels 1, "
                           "sample rate 22050",
                           "Car\tsize 128x96, frame rate 11, video bitrate 40, audio bitrate 16, channels 1, "
                           "sample rate 22050"}));
    // Both list options in one run print the types first, then the qualities.
    const TProgramRun types = Run({"--list-types", "--list-qualities"});
    ASSERT_EQ(types.ExitCode, 0);
    EXPECT_EQ(
        types.Out.split('\n', Qt::SkipEmptyParts),
        QStringList({"mp4\tMPEG4 Video Files (*.mp4)", "3gp\t3GPP - MP4 Codec (*.3gp)",
                     "3gp-amr\t3GPP - amr_nb Codec (*.3gp)", "3g2\t3GPP2 - MP4 Codec (*.3g2)",
                     "3g2-amr\t3GPP2 - amr_nb Codec (*.3g2)", "low\tLow Quality", "acceptable\tAcceptable Quality",
                     "normal\tNormal Quality", "excellent\tExcellent Quality", "superb\tSuperb Quality"}));
    const TProgramRun unknown = Run({"-n", "--profile", "Tablet", TestMediaFolder() + "clip.mp4"});
    EXPECT_EQ(unknown.ExitCode, 2);
    // The error lists every stored name in file order, the unreadable one included.
    EXPECT_EQ(unknown.Err,
              "quorvid-batch: --profile: no stored profile named 'Tablet' (stored: Phone, Bad, Far, Car)\n");
}

// Each signal a terminal or a service manager sends ends the batch the same way: every encoder
// stopped, the summary printed, nothing left under a final name, 128 + the signal.
TEST_F(BatchCliTest, HangUpInterruptAndTerminateStopEveryEncoderAndKeepNothing)
{
    // Three long copies with two jobs: the first two are converting when the signal comes and the
    // third has not started.
    const QStringList files = LongCopies(3);
    struct TCase
    {
        int Signal;
        int ExitCode;
        const char* Reason;
    };
    // Each exit code is 128 plus the signal number: SIGHUP 1 gives 129, SIGINT 2 gives 130,
    // SIGTERM 15 gives 143.
    for (const TCase& c : {TCase{SIGHUP, 129, "stopped by SIGHUP"}, TCase{SIGINT, 130, "stopped by the user (SIGINT)"},
                           TCase{SIGTERM, 143, "stopped by SIGTERM"}}) {
        QProcess process;
        process.start(Program->Path() + "quorvid-batch",
                      QStringList{"--jobs", "2", "--size", "704x576", "--video-bitrate", "1024", "--output", Out} +
                          files);
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(EncodersRunningWithin(2, 20000)) << c.Reason;
        QThread::msleep(500); // the encoders have written part of their files
        // Partial files must exist now, so the empty folder at the end shows they were removed
        // rather than never written.
        EXPECT_FALSE(OutputFiles().isEmpty());
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), c.Signal), 0);
        EXPECT_TRUE(EncodersGoneWithin(2000)) << c.Reason;
        ASSERT_TRUE(process.waitForFinished(5000)) << c.Reason;
        // A normal exit with the code above means the batch caught the signal and left on its own,
        // rather than being ended by the signal.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.Reason;
        EXPECT_EQ(process.exitCode(), c.ExitCode) << c.Reason;
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // The running file reports that nothing was kept; the third, which never started, is
        // reported with the same reason.
        EXPECT_TRUE(out.contains("stopped    " + files.at(0) + ": " + c.Reason + "; nothing kept"))
            << out.toStdString();
        EXPECT_TRUE(out.contains("stopped    " + files.at(2) + ": not started: " + c.Reason + "  ("))
            << out.toStdString();
        EXPECT_TRUE(out.contains("0 converted, 0 failed, 3 stopped")) << out.toStdString();
        EXPECT_EQ(OutputFiles(), QStringList()) << c.Reason;
    }
}

// nohup starts the batch with SIGHUP ignored; the batch must keep it ignored rather than install
// its own handler.
TEST_F(BatchCliTest, AHangUpIgnoredByWhoeverStartedItStaysIgnored)
{
    QProcess process;
    process.start("nohup", QStringList{Program->Path() + "quorvid-batch", "--jobs", "2", "--size", "704x576",
                                       "--video-bitrate", "1024", "--output", Out} +
                               LongCopies(3));
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(EncodersRunningWithin(2, 20000));
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGHUP), 0);
    // waitForFinished returning false within 1 s shows the hang-up did not end the batch.
    EXPECT_FALSE(process.waitForFinished(1000)) << process.readAllStandardOutput().toStdString();
    EXPECT_GE(EncodersRunning(), 1);
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(5000));
    // SIGTERM still stops it, with 128 + 15.
    EXPECT_EQ(process.exitCode(), 143);
    EXPECT_TRUE(EncodersGoneWithin(2000));
}

TEST_F(BatchCliTest, EncodersEndWhenQuorvidBatchIsKilledOutright)
{
    QProcess process;
    process.start(Program->Path() + "quorvid-batch",
                  QStringList{"--jobs", "2", "--size", "704x576", "--video-bitrate", "1024", "--output", Out} +
                      LongCopies(3));
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(EncodersRunningWithin(2, 20000));
    // SIGKILL cannot be caught, so the batch gets no chance to stop the encoders itself; they must
    // still end within 2 s.
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGKILL), 0);
    EXPECT_TRUE(EncodersGoneWithin(2000));
    process.waitForFinished(5000);
    // Nothing can clean up after SIGKILL, but nothing unfinished carries a final name, not even
    // an empty one that would push the next run's output to another name.
    for (const QString& name : OutputFiles())
        EXPECT_TRUE(name.startsWith('.')) << name.toStdString();
}

// A file that takes the final name while the conversion runs is never replaced; the finished
// file moves on to the next free name and the summary says which.
TEST_F(BatchCliTest, ANameTakenDuringTheConversionIsNeverOverwritten)
{
    // The loop leaves the last argument, the output path, in out; the script then fills clip.3gp
    // next to it before writing its own output, as if another program took the name mid-run.
    FakeEncoder("for a; do out=\"$a\"; done\n"
                "printf 'theirs' > \"$(dirname \"$out\")/clip.3gp\"\n"
                "printf 'ours' > \"$out\"\n");
    const QString source = TestMediaFolder() + "clip.mp4";
    const TProgramRun r = Run({"-t", "3gp", "-o", Out, source});
    EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();
    EXPECT_EQ(ReadFileBytes(Out + "clip.3gp"), "theirs");
    EXPECT_EQ(ReadFileBytes(Out + "clip_1.3gp"), "ours");
    EXPECT_TRUE(r.Out.contains("converted  " + source + " -> " + Out + "clip_1.3gp  (")) << r.Out.toStdString();
    // Only these two files remain, so the hidden working file was moved and nothing else was left.
    EXPECT_EQ(OutputFiles(), QStringList({"clip.3gp", "clip_1.3gp"}));
}

TEST_F(BatchCliTest, AwkwardNamesFromANulSeparatedListAreEachConverted)
{
    // A blank, quotes, a newline, a leading dash and equals signs; only a NUL-separated list can
    // carry the newline name.
    const QStringList names{"with blank.mp4", "quote\"'.mp4", "new\nline.mp4", "-lead.mp4", "x=y=z.mp4"};
    QByteArray list;
    for (const QString& name : names) {
        ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.mp4", Program->Home() + name));
        // encodeName gives the bytes the file system uses, and each path is ended by a NUL.
        list += QFile::encodeName(Program->Home() + name) + '\0';
    }
    QProcess process;
    process.start(Program->Path() + "quorvid-batch",
                  {"--null", "--files-from", "-", "-t", "3gp-amr", "-q", "low", "-j", "2", "-o", Out});
    ASSERT_TRUE(process.waitForStarted());
    process.write(list);
    // Closing the write channel gives the batch end of file, which ends the list; without it the
    // batch would wait for more names.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << out.toStdString() << process.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("5 converted, 0 failed")) << out.toStdString();
    QStringList expected;
    for (const QString& name : names) {
        // completeBaseName drops only the last suffix, so "x=y=z.mp4" becomes "x=y=z.3gp".
        const QString output = Out + QFileInfo(name).completeBaseName() + ".3gp";
        EXPECT_GT(QFileInfo(output).size(), 100) << output.toStdString();
        expected << QFileInfo(output).fileName();
    }
    // Sorted to match OutputFiles' order; an exact match also proves no hidden file remains.
    expected.sort();
    EXPECT_EQ(OutputFiles(), expected) << "no hidden file may stay behind";
}

TEST_F(BatchCliTest, JsonProgressIsOneObjectALineEndingInDoneOrFailed)
{
    const QString notes = Program->Home() + "notes.txt";
    WriteFileBytes(notes, "not a video");
    const QStringList files{TestMediaFolder() + "clip.mp4", TestMediaFolder() + "clip.avi", notes,
                            TestMediaFolder() + "truncated.mp4", LongCopies(1).at(0)};
    // The size of 704x576 slows the long copy enough for it to report progress before it finishes.
    const TProgramRun r =
        Run(QStringList{"--progress", "json", "-j", "2", "-t", "3gp", "--size", "704x576", "-o", Out} + files);
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    QMap<QString, QStringList> events;
    QMap<QString, QJsonObject> last;
    int progress = 0;
    // Every non-empty line must be one JSON object with a file from the list and a numeric seconds
    // value.
    for (const QString& line : r.Out.split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        ASSERT_TRUE(doc.isObject()) << line.toStdString();
        const QJsonObject o = doc.object();
        const QString file = o.value("file").toString();
        EXPECT_TRUE(files.contains(file)) << line.toStdString();
        EXPECT_TRUE(o.value("seconds").isDouble()) << line.toStdString();
        events[file] << o.value("event").toString();
        last[file] = o;
        if (o.value("event") == "progress") {
            ++progress;
            EXPECT_GE(o.value("percent").toInt(-1), 0);
            EXPECT_LE(o.value("percent").toInt(101), 100);
        }
    }
    EXPECT_EQ(events.size(), files.size());
    for (const QString& file : files) {
        // The text file and the truncated clip fail and the three real clips finish, giving the 3
        // converted and 2 failed checked below.
        const QString end = file == notes || file.endsWith("truncated.mp4") ? "failed" : "done";
        ASSERT_FALSE(events[file].isEmpty()) << file.toStdString();
        EXPECT_EQ(events[file].last(), end) << file.toStdString();
        if (end == "done") {
            // A finished file starts with "start" and names an output that is not empty; a failed
            // file only has to give a reason in its last event.
            EXPECT_EQ(events[file].first(), "start") << file.toStdString();
            EXPECT_TRUE(QFileInfo(last[file].value("output").toString()).size() > 0) << file.toStdString();
        } else {
            EXPECT_FALSE(last[file].value("reason").toString().isEmpty()) << file.toStdString();
        }
    }
    EXPECT_GT(progress, 0) << "the long clip's conversion reports its progress";
    // With JSON on stdout, the human summary goes to stderr.
    EXPECT_TRUE(r.Err.contains("Summary:\n")) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains("3 converted, 2 failed")) << r.Err.toStdString();
}

// The encoder's one-line reason survives whatever the paths hold, and only a file whose
// encoder succeeded ever takes its final name.
TEST_F(BatchCliTest, TheEncodersReasonSurvivesAnyNameAndAFailedFileLeavesNothing)
{
    // Like favc: progress lines ended by "\r" on standard output, the reason on standard error.
    FakeEncoder("prev=; for a; do [ \"$prev\" = -i ] && in=\"$a\"; prev=\"$a\"; out=\"$a\"; done\n"
                "echo \"$out\" >> \"$(dirname \"$0\")/outputs.txt\"\n"
                "printf 'half-written' > \"$out\"\n"
                "printf 'frame=   10 time=1.00 size=  1kB time=1.00 bitrate= 1.0kbits/s\\r'\n"
                "case \"$out\" in *good*) exit 0;; esac\n"
                "echo \"favc: $in: cannot write $out: disk full (errno=28)\" >&2\n"
                "exit 1\n");
    // An equals sign in both names tests that paths pass through unharmed; only the name
    // containing "good" makes the script exit with 0.
    const QString source = Program->Home() + "x=y=z.mp4";
    const QString good = Program->Home() + "good=1.mp4";
    ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.mp4", source));
    ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.mp4", good));
    const TProgramRun r = Run({"-t", "3gp", "-o", Out, source, good});
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
    const QStringList written =
        QString::fromUtf8(ReadFileBytes(Program->Path() + "outputs.txt")).split('\n', Qt::SkipEmptyParts);
    // Both files reached the encoder once each, as the script appends its output path per run.
    ASSERT_EQ(written.size(), 2);
    for (const QString& path : written) {
        EXPECT_EQ(QFileInfo(path).path() + '/', Out) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith('.')) << "the encoder writes a hidden name first";
    }
    const QString hidden = written.filter("x=y=z").value(0);
    // The hidden working name is the base name behind a dot, then ".part", then the type's suffix.
    EXPECT_EQ(QFileInfo(hidden).fileName(), ".x=y=z.part.3gp");
    // The script's stderr line is quoted whole, hidden path and errno text included, then ";
    // nothing kept".
    EXPECT_TRUE(r.Out.contains("failed     " + source + ": favc: " + source + ": cannot write " + hidden +
                               ": disk full (errno=28); nothing kept  ("))
        << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("converted  " + good + " -> " + Out + "good=1.3gp  (")) << r.Out.toStdString();
    EXPECT_EQ(OutputFiles(), QStringList({"good=1.3gp"}));
    // The good output keeps the encoder's bytes unchanged, showing it was renamed from the hidden
    // name rather than rewritten.
    EXPECT_EQ(ReadFileBytes(Out + "good=1.3gp"), "half-written");
}

// The block of running files under a real terminal of 60 columns, then 45: one block on the
// screen however often it is redrawn, no line wider than the terminal.
TEST_F(BatchCliTest, TheTerminalBlockFitsTheWidthAndIsRedrawnInPlace)
{
    // A deep folder with long names makes every path wider than either terminal width.
    const QString deep = Program->MakeFolder("a folder with a rather long name/and another one below it/videos");
    QStringList files;
    for (int i = 1; i <= 5; ++i) {
        files << deep + QStringLiteral("holiday clip number %1 with a long name.mp4").arg(i);
        ASSERT_TRUE(QFile::copy(LongClip(), files.last()));
    }
    // The socket name carries this process's pid, so the test talks to its own tmux server only.
    const QString socket = QStringLiteral("quorvid-test-%1").arg(QCoreApplication::applicationPid());
    auto tmux = [&](const QStringList& args) {
        QProcess p;
        // "-f /dev/null" keeps any user tmux configuration out of the session.
        p.start("tmux", QStringList{"-L", socket, "-f", "/dev/null"} + args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // Paths are single-quoted for the shell; none of them contains a single quote.
    QString command =
        "'" + Program->Path() + "quorvid-batch' -j 2 --size 704x576 --video-bitrate 1024 -o '" + Out + "'";
    for (const QString& f : files)
        command += " '" + f + "'";
    // The trailing sleep keeps the pane open after the batch ends so the screen can still be
    // captured; the session starts detached at 60x30.
    tmux({"new-session", "-d", "-x", "60", "-y", "30", command + "; sleep 60"});
    struct TCheck
    {
        int Width;
        const char* When;
    };
    for (const TCheck c : {TCheck{60, "at 60 columns"}, TCheck{45, "after narrowing to 45"}}) {
        if (c.Width != 60)
            tmux({"resize-window", "-x", QString::number(c.Width), "-y", "30"});
        QThread::msleep(2000); // about eight redraws
        const QStringList screen = tmux({"capture-pane", "-p"}).split('\n');
        int totals = 0, running = 0;
        for (const QString& line : screen) {
            // No captured line may exceed the current width.
            EXPECT_LE(line.size(), c.Width) << c.When << ": " << line.toStdString();
            // The totals line appearing exactly once shows the block is redrawn in place rather
            // than printed again below.
            totals += line.contains(" files done, ");
            running += line.contains(" left  ");
        }
        EXPECT_EQ(totals, 1) << c.When << "\n" << screen.join('\n').toStdString();
        // Two encoders, or one for a moment while the next file starts.
        EXPECT_GE(running, 1) << c.When << "\n" << screen.join('\n').toStdString();
        EXPECT_LE(running, 2) << c.When << "\n" << screen.join('\n').toStdString();
    }
    // Killing the server ends the session and the batch in it; the encoders must then go as well.
    tmux({"kill-server"});
    EXPECT_TRUE(EncodersGoneWithin(2000));
}

TEST_F(BatchCliTest, APhoneClipKeepsAllItsSoundInEveryType)
{
    // several AMR-NB frames in each sample, as phones write them: 3 s of sound
    const QString clip = Program->Home() + "phone.3gp";
    // The phone clip is built from the test clip with 3 seconds of AMR-NB sound.
    ASSERT_EQ(
        WritePhoneClip((TestMediaFolder() + "clip.3gp").toStdString(), clip.toStdString(), 3.0, EPhoneAudio::AmrNb),
        "");
    for (const char* type : cstTypes) {
        const TProgramRun r = Run({"--type", type, "--output", Out, clip});
        ASSERT_EQ(r.ExitCode, 0) << type << r.Out.toStdString() << r.Err.toStdString();
        // The output path is taken from the summary's " -> path  (" text.
        const QRegularExpressionMatch written = QRegularExpression(" -> (.+)  \\(").match(r.Out);
        ASSERT_TRUE(written.hasMatch()) << r.Out.toStdString();
        // within one AMR frame, or one AAC frame where the output's sound is AAC
        const double tolerance = QString(type).endsWith("amr") ? 0.020 : 1024.0 / 44100 + 0.001;
        EXPECT_NEAR(DecodedAudioSeconds(written.captured(1).toStdString()), 3.0, tolerance) << type;
    }
}

// quorvid-batch looping over RealMedia while the program converts RealMedia: each of its jobs
// reads a script of its own, so the program's VideoFile.avs stays the program's, the program's
// ravc converts from it every time, and no script of quorvid-batch's is left behind.
TEST_F(BatchCliTest, RealMediaJobsLeaveTheProgramsScriptAlone)
{
    // Six RealMedia copies, so the batch runs several ravc jobs while the loop below keeps
    // converting the program's own file.
    const QString sources = Program->MakeFolder("rm");
    QStringList files;
    for (int i = 1; i <= 6; ++i) {
        files << sources + QStringLiteral("batch%1.rmvb").arg(i);
        ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.rmvb", files.last()));
    }
    const QString programSource = sources + "program.rmvb";
    ASSERT_TRUE(QFile::copy(TestMediaFolder() + "clip.rmvb", programSource));

    // The program's own line for its RealMedia file, and the script it wrote.
    TControlModels models;
    TAppObjects objects(models);
    CustomProc->FillAllLists();
    models.cbbOutputFiletype.Select(0);
    models.cbbProfile.Select(0);
    CustomProc->ApplyProfile();
    models.edtOutputFolder.SetText(Program->MakeFolder("program out"));
    CustomProc->AddSourceFiles({programSource});
    // The program's line is split into the program to start and its arguments; building it writes
    // the VideoFile.avs that is read next.
    const QStringList programArgs = SplitCommandLine(CommonLib->CreateConvertParameter(programSource));
    const QByteArray script = ReadFileBytes(Program->Path() + "VideoFile.avs");
    ASSERT_TRUE(script.contains(programSource.toUtf8()));

    QProcess batch;
    // The batch works from the home folder, so any script it writes outside the program folder is
    // not counted below.
    batch.setWorkingDirectory(Program->Home());
    batch.start(Program->Path() + "quorvid-batch",
                QStringList{"--type", "mp4", "--quality", "low", "--jobs", "2", "--output", Out.chopped(1)} + files);
    ASSERT_TRUE(batch.waitForStarted());
    int programRuns = 0;
    QElapsedTimer clock;
    clock.start();
    // Bounded: quorvid-batch's end, at most ten conversions of the program's, two minutes.
    while (batch.state() != QProcess::NotRunning && programRuns < 10 && clock.elapsed() < 120000) {
        // The script is checked before each run, so a change by the batch shows up with the number
        // of runs done so far.
        EXPECT_EQ(ReadFileBytes(Program->Path() + "VideoFile.avs"), script) << "after " << programRuns << " runs";
        QProcess ravc;
        ravc.setWorkingDirectory(Program->Path());
        // ravc starts from the program folder, as the program itself would run it.
        ravc.start(programArgs.first(), programArgs.mid(1));
        ASSERT_TRUE(ravc.waitForFinished(60000));
        EXPECT_EQ(ravc.exitCode(), 0) << ravc.readAllStandardError().toStdString();
        ++programRuns;
    }
    ASSERT_TRUE(batch.waitForFinished(120000));
    EXPECT_GE(programRuns, 1);
    EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
    // All six RealMedia files were converted by the batch.
    EXPECT_EQ(QDir(Out).entryList(QDir::Files).size(), 6);
    EXPECT_EQ(ReadFileBytes(Program->Path() + "VideoFile.avs"), script);
    // No hidden per-job script of the batch is left in the program folder.
    EXPECT_TRUE(QDir(Program->Path()).entryList({".VideoFile*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A log that cannot be written (its disk is full) stops no conversion; quorvid-batch says so
// once on standard error.
TEST_F(BatchCliTest, AFullLogDiskStopsNoConversion)
{
    // log.txt links to /dev/full, so every write to the log fails with "No space left on device".
    ASSERT_TRUE(QFile::link("/dev/full", Program->Path() + "log.txt"));
    const TProgramRun r =
        Run({"--output", Out.chopped(1), TestMediaFolder() + "clip.mp4", TestMediaFolder() + "clip.avi"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(QDir(Out).entryList(QDir::Files).size(), 2);
    // The warning appears once for the whole run, not once per write or per file.
    EXPECT_EQ(r.Err.count("Cannot write the log"), 1) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains("No space left on device")) << r.Err.toStdString();
}

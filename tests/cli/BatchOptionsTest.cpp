/*
 * Tests the batch converter's argument handling from outside. ParseBatchOptions turns an argument
 * list and a job count into a TBatchOptions, or throws EUsageError. NormalizeTime rewrites time
 * values, SplitFileList splits the bytes of a list file, and BatchUsage renders help that is
 * checked against BatchOptionTable. The table-driven tests loop over case arrays and record
 * failures without stopping, so every case runs and a failing one is named in the message. The
 * second argument, 2, becomes Jobs whenever --jobs is not given.
 */
#include "BatchOptions.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

TEST(BatchOptions, ReadsEveryOptionInBothForms)
{
    // Mixes separate and '=' value forms, places one file before '--' and one after it, and gives
    // a value containing a space; the name after '--' starts with dashes yet is read as a file.
    const TBatchOptions o = ParseBatchOptions({"--type",
                                               "3g2-amr",
                                               "--quality=superb",
                                               "--size",
                                               "320x240",
                                               "--video-bitrate=256",
                                               "--frame-rate",
                                               "11",
                                               "--aspect",
                                               "16:9",
                                               "--audio-bitrate",
                                               "64",
                                               "--sample-rate",
                                               "22050",
                                               "--volume",
                                               "100",
                                               "--channels",
                                               "1",
                                               "--start",
                                               "00:00:10",
                                               "--end=00:01:00",
                                               "--output",
                                               "/out dir",
                                               "--jobs",
                                               "3",
                                               "--dry-run",
                                               "a.mp4",
                                               "--",
                                               "--odd name.avi"},
                                              2);
    // '3g2-amr' is fifth in the order mp4 3gp 3gp-amr 3g2 3g2-amr that the refusal text lists, so
    // its index is 4.
    EXPECT_EQ(o.OutputType, 4);
    // superb is index 4 of low acceptable normal excellent superb.
    EXPECT_EQ(o.Quality, 4);
    EXPECT_EQ(o.Size, "320x240");
    EXPECT_EQ(o.VideoBitrate, "256");
    EXPECT_EQ(o.FrameRate, "11");
    EXPECT_EQ(o.Aspect, "16:9");
    EXPECT_EQ(o.AudioBitrate, "64");
    EXPECT_EQ(o.SampleRate, "22050");
    EXPECT_EQ(o.Volume, "100");
    // Channels is compared as a number, unlike the string fields above, so the text '1' is
    // converted.
    EXPECT_EQ(o.Channels, 1);
    EXPECT_EQ(o.Start, "00:00:10");
    EXPECT_EQ(o.End, "00:01:00");
    EXPECT_EQ(o.Output, "/out dir");
    EXPECT_EQ(o.Jobs, 3);
    EXPECT_TRUE(o.DryRun);
    // Files keeps command-line order, joining the names from both sides of '--'.
    EXPECT_EQ(o.Files, QStringList({"a.mp4", "--odd name.avi"}));
}

TEST(BatchOptions, DefaultsAreMp4NormalAndOneJobPerCore)
{
    // With only a file given, every option keeps its default and Jobs takes the passed 2.
    const TBatchOptions o = ParseBatchOptions({"a.mp4"}, 2);
    EXPECT_EQ(o.OutputType, 0);
    // Quality and Profile test false here, so they stay empty until given; Quality still compares
    // as 4 once set.
    EXPECT_FALSE(o.Quality);
    EXPECT_FALSE(o.Profile);
    EXPECT_EQ(o.Jobs, 2);
    EXPECT_FALSE(o.DryRun);
    // --help alone is accepted without any source file, whereas --dry-run alone is refused below.
    EXPECT_TRUE(ParseBatchOptions({"--help"}, 2).Help);
    EXPECT_EQ(o.Progress, TBatchOptions::ProgressText);
    EXPECT_FALSE(o.FilesFrom);
}

TEST(BatchOptions, BadArgumentsAreNamedInTheReason)
{
    struct TCase
    {
        QStringList Args;
        const char* Names;
    };
    // Each case pairs bad arguments with the prefix the message must start with; the rest of the
    // message is not checked. Values that look plausible are refused too: volume 30, size 100x100,
    // minutes of 60, and an end of 100 hours.
    const TCase cases[] = {
        {{"--type", "avi", "a.mp4"}, "--type: 'avi'"},
        {{"--quality", "best", "a.mp4"}, "--quality: 'best'"},
        {{"--size", "100x100", "a.mp4"}, "--size: '100x100'"},
        {{"--volume", "30", "a.mp4"}, "--volume: '30'"},
        {{"--channels", "6", "a.mp4"}, "--channels: '6'"},
        {{"--start", "1:00:00:00", "a.mp4"}, "--start: '1:00:00:00'"},
        {{"--end", "100:00:00", "a.mp4"}, "--end: '100:00:00'"},
        {{"--start", "00:60:00", "a.mp4"}, "--start: '00:60:00'"},
        {{"--jobs", "0", "a.mp4"}, "--jobs: '0'"},
        {{"--jobs", "two", "a.mp4"}, "--jobs: 'two'"},
        {{"--frobnicate", "a.mp4"}, "--frobnicate: unknown option"},
        {{"--dry-run=yes", "a.mp4"}, "--dry-run: takes no value"},
        {{"a.mp4", "--output"}, "--output: a value is missing"},
        {{"--quality", "low", "--profile", "Phone", "a.mp4"}, "--profile: cannot be combined"},
        {{"--dry-run"}, "FILE: no source file given"},
    };
    for (const auto& c : cases) {
        try {
            ParseBatchOptions(c.Args, 2);
            // ADD_FAILURE rather than FAIL lets the loop continue, so later cases still run after
            // an argument list is wrongly accepted.
            ADD_FAILURE() << "accepted: " << c.Args.join(' ').toStdString();
        } catch (const EUsageError& e) {
            // The full message is streamed so that a failed prefix check shows what was actually
            // said.
            EXPECT_TRUE(std::string(e.what()).starts_with(c.Names)) << e.what();
        }
    }
}

// The grammar: short and long forms, values attached or apart, "--", and what is refused.
TEST(BatchOptions, ShortAndLongFormsMeanTheSame)
{
    struct TCase
    {
        QStringList Args;
        // Holds is a predicate over the parsed options, so each case checks only the fields it is
        // about; What labels the case in failure output.
        std::function<bool(const TBatchOptions&)> Holds;
        const char* What;
    };
    // '-nj2' shows short flags compacted: -n takes no value, so the rest 'j2' is read as -j with
    // value 2. '--start 75' is 75 s, giving 00:01:15, and the '.9' of 1:02:03.9 is dropped.
    const TCase cases[] = {
        {{"-o", "out", "clip.mp4"},
         [](auto& o) { return o.Output == "out" && o.Files == QStringList{"clip.mp4"}; },
         "-o DIR"},
        {{"-oout", "clip.mp4"}, [](auto& o) { return o.Output == "out" && o.Files.size() == 1; }, "-oDIR"},
        {{"--output=out", "clip.mp4"}, [](auto& o) { return o.Output == "out"; }, "--output=DIR"},
        {{"-t", "3g2", "-q", "low", "x.mp4"}, [](auto& o) { return o.OutputType == 3 && o.Quality == 0; }, "-t -q"},
        {{"-j", "3", "x.mp4"}, [](auto& o) { return o.Jobs == 3; }, "-j"},
        {{"-nj2", "x.mp4"}, [](auto& o) { return o.DryRun && o.Jobs == 2; }, "-n and -j compacted"},
        {{"-n", "x.mp4"}, [](auto& o) { return o.DryRun; }, "-n"},
        {{"-h"}, [](auto& o) { return o.Help && o.Files.isEmpty(); }, "-h"},
        {{"-V"}, [](auto& o) { return o.Version; }, "-V"},
        {{"--version"}, [](auto& o) { return o.Version; }, "--version"},
        {{"--list-profiles"}, [](auto& o) { return o.ListProfiles; }, "--list-profiles"},
        {{"--list-types", "--list-qualities"}, [](auto& o) { return o.ListTypes && o.ListQualities; }, "lists"},
        {{"x.mp4", "-q", "superb"},
         [](auto& o) { return o.Quality == 4 && o.Files.size() == 1; },
         "options after files"},
        {{"--", "-x.mp4", "--type"},
         [](auto& o) {
             // After '--', even '--type' is a file name, not an option expecting a value.
             return o.Files == QStringList{"-x.mp4", "--type"};
         },
         "-- ends the options"},
        {{"-"}, [](auto& o) { return o.Files == QStringList{"-"}; }, "a lone dash is a file"},
        {{"-o", "-odd", "x.mp4"}, [](auto& o) { return o.Output == "-odd"; }, "a value may start with a dash"},
        {{"-q", "low", "-q", "superb", "x.mp4"}, [](auto& o) { return o.Quality == 4; }, "the last one counts"},
        {{"--files-from", "-", "--null"},
         [](auto& o) { return o.FilesFrom == "-" && o.Null && o.Files.isEmpty(); },
         "--files-from - --null"},
        {{"--files-from=list.txt", "-0"}, [](auto& o) { return o.FilesFrom == "list.txt" && o.Null; }, "-0"},
        {{"--progress", "json", "x.mp4"},
         [](auto& o) { return o.Progress == TBatchOptions::ProgressJson; },
         "--progress json"},
        {{"--start", "75", "--end", "1:02:03.9", "x.mp4"},
         [](auto& o) { return o.Start == "00:01:15" && o.End == "01:02:03"; },
         "time forms"},
    };
    for (const TCase& c : cases) {
        try {
            // Every case in this table must parse, so any EUsageError is reported as a failure
            // together with its message.
            EXPECT_TRUE(c.Holds(ParseBatchOptions(c.Args, 2))) << c.What;
        } catch (const EUsageError& e) {
            ADD_FAILURE() << c.What << ": " << e.what();
        }
    }
}

TEST(BatchOptions, EveryRefusalIsOneLineNamingTheArgument)
{
    struct TCase
    {
        QStringList Args;
        const char* Reason;
    };
    // The reasons are spelled out up to the list of allowed values. An unknown option or a missing
    // value names the form as typed (-x, -o, -j), while a bad value names the long form, as with
    // '-j 65' giving --jobs and its limit of 64.
    const TCase cases[] = {
        {{"-x", "a.mp4"}, "-x: unknown option (see --help)"},
        {{"--frobnicate=3", "a.mp4"}, "--frobnicate: unknown option (see --help)"},
        {{"-o"}, "-o: a value is missing"},
        {{"a.mp4", "-j"}, "-j: a value is missing"},
        {{"-j", "65", "a.mp4"}, "--jobs: '65' is not a number of jobs from 1 to 64"},
        {{"-t", "mkv", "a.mp4"}, "--type: 'mkv' is not one of mp4 3gp 3gp-amr 3g2 3g2-amr"},
        {{"-q", "", "a.mp4"}, "--quality: '' is not one of low acceptable normal excellent superb"},
        {{"--help=me"}, "--help: takes no value"},
        {{"--progress", "xml", "a.mp4"}, "--progress: 'xml' is not one of text json"},
        {{"--null", "a.mp4"}, "--null: only applies to --files-from"},
        {{"--files-from="}, "--files-from: the list's name is empty"},
        {{"--start", "1:2:3:4", "a.mp4"}, "--start: '1:2:3:4' is not a time"},
        {{"--", "--help"}, nullptr}, // a file named --help: accepted
        {{}, "FILE: no source file given (see --help)"},
    };
    for (const TCase& c : cases) {
        try {
            ParseBatchOptions(c.Args, 2);
            // A null Reason marks a case that must parse; a non-null Reason whose arguments were
            // accepted fails here.
            EXPECT_EQ(c.Reason, nullptr) << "accepted: " << c.Args.join(' ').toStdString();
        } catch (const EUsageError& e) {
            // ASSERT stops before starts_with would be handed a null pointer for an unexpected
            // refusal.
            ASSERT_NE(c.Reason, nullptr) << e.what();
            EXPECT_TRUE(std::string(e.what()).starts_with(c.Reason)) << e.what();
            // The message must fit on one line, with no newline anywhere in it.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
}

TEST(BatchOptions, TimesAreReadInEveryFormTheFractionDropped)
{
    struct TCase
    {
        const char* Text;
        const char* Time; // nullptr: refused
    };
    // A bare number counts seconds: 90 becomes 00:01:30, and 3600.75 becomes 01:00:00 with .75
    // dropped. 359999 s is 99:59:59, the largest time, so 360000 and 100:00:00 are refused. Hours
    // may pass 23, as '24:00:00' does, but minutes and seconds must stay below 60.
    const TCase cases[] = {
        {"0", "00:00:00"},        {"59", "00:00:59"},           {"90", "00:01:30"},      {"3600.75", "01:00:00"},
        {"5:07", "00:05:07"},     {"05:07.5", "00:05:07"},      {"1:02:03", "01:02:03"}, {"23:59:59", "23:59:59"},
        {"24:00:00", "24:00:00"}, {"99:59:59.999", "99:59:59"}, {"359999", "99:59:59"},  {"360000", nullptr},
        {"100:00:00", nullptr},   {"00:60", nullptr},           {"1:00:60", nullptr},    {"", nullptr},
        {"-5", nullptr},          {"1.2.3", nullptr},           {"1:", nullptr},         {":30", nullptr},
        {"1h", nullptr},
    };
    for (const TCase& c : cases) {
        // NormalizeTime signals a refusal with an empty optional instead of throwing.
        const std::optional<QString> time = NormalizeTime(QString::fromLatin1(c.Text));
        if (c.Time)
            EXPECT_EQ(time, QString::fromLatin1(c.Time)) << c.Text;
        else
            EXPECT_FALSE(time) << c.Text << " read as " << time->toStdString();
    }
}

TEST(BatchOptions, FileListsSplitAtLinesOrNulsAndKeepEveryOtherByte)
{
    // The literal adds its own final NUL, which sizeof - 1 removes; the remaining double NUL still
    // leaves an empty entry that must be skipped. The names carry a leading dash, a blank, quotes
    // and a newline, all of which must come through unchanged in NUL mode.
    static const char bytes[] = "-lead.mp4\0with blank.mp4\0quote\"'.mp4\0new\nline.mp4\0\0";
    const QByteArray awkward(bytes, sizeof bytes - 1);
    EXPECT_EQ(SplitFileList(awkward, true),
              QStringList({"-lead.mp4", "with blank.mp4", "quote\"'.mp4", "new\nline.mp4"}));
    // In line mode blank lines are skipped, and a trailing newline ends the last name without
    // adding an empty one.
    EXPECT_EQ(SplitFileList("a.mp4\n\nb c.mp4\n", false), QStringList({"a.mp4", "b c.mp4"}));
    // Empty input gives no names at all, not one empty name.
    EXPECT_TRUE(SplitFileList("", true).isEmpty());
}

TEST(BatchOptions, TheHelpListsEveryOptionOfTheTableOnce)
{
    const QString help = BatchUsage();
    for (const TBatchOptionInfo& o : BatchOptionTable()) {
        const QString longForm = "--" + o.Long + (o.Value.isEmpty() ? QString() : "=" + o.Value);
        // Each table entry must match exactly one help line. The line starts with two spaces, then
        // either '-', the short letter and ', ', or four spaces. Next comes the long form, with
        // '=VALUE' when the option takes one, followed by a space or the line end.
        EXPECT_EQ(help.count(QRegularExpression("^  (-" + o.Short + ", |    )" + QRegularExpression::escape(longForm) +
                                                    "( |\\n)",
                                                QRegularExpression::MultilineOption)),
                  1)
            << longForm.toStdString();
    }
    for (const QString& line : help.split('\n'))
        EXPECT_LE(line.size(), 79) << line.toStdString();
    // simplified() folds line breaks and runs of spaces, so the phrase matches however the help
    // text is wrapped.
    EXPECT_TRUE(help.simplified().contains("waits until these encoders have ended"));
    EXPECT_TRUE(help.simplified().contains("Stop ends them"));
}

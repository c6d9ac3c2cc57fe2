/*
 * Turns quorvid-batch's arguments into a TBatchOptions and builds its help, version line and roff
 * manual page from one option table. ParseBatchOptions registers each table entry with
 * QCommandLineParser, rewrites the parser's failures so they name the argument, then checks every
 * value against the same name arrays and item lists the help prints. Fail throws EUsageError, so
 * only the first problem found is reported. BatchUsage and BatchManPage share the table, Notes and
 * ExitStatusText.
 */
#include "BatchOptions.h"

#include "PathBytes.h"
#include "SourceTexts.h"
#include "Unit_ConfigInfo.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <charconv>

namespace {

// A type's position is the index stored in OutputType and selected in the output-type list, and
// ListBatchChoices pairs each name with the list item at that index.
const char* const cstTypeNames[cstOutputTypeCount] = {"mp4", "3gp", "3gp-amr", "3g2", "3g2-amr"};
// Positions 0 to 4 are the quality levels; the planner selects that row of the profile list, or 2
// (normal) when none is given.
const char* const cstQualityNames[5] = {"low", "acceptable", "normal", "excellent", "superb"};
constexpr int cstMaxJobs = 64;
constexpr int cstHelpColumn = 30;
// Wrapped starts a new line before a word would pass this width, unless the word is first on its
// line.
constexpr int cstHelpWidth = 79;

// Being [[noreturn]], Fail lets each checker stop on a bad value and otherwise go straight on.
[[noreturn]] void Fail(const QString& message)
{
    throw EUsageError(message.toStdString());
}

QStringList NamesOf(const char* const* names, int count)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all << QLatin1String(names[i]);
    return all;
}

// The items of a built-in option list, without its default-index entry.
QStringList ItemsOf(QStringList (*builder)())
{
    // removeLast drops the builder's final entry, so it is neither shown in the help nor accepted
    // by ItemOf.
    QStringList list = builder();
    list.removeLast();
    return list;
}

// The text itself is kept, since the planner later selects the item with exactly this text;
// matching is case-sensitive.
QString ItemOf(const QString& option, const QString& value, QStringList (*builder)())
{
    const QStringList items = ItemsOf(builder);
    if (!items.contains(value))
        Fail(QStringLiteral("%1: '%2' is not one of %3").arg(option, value, items.join(QLatin1Char(' '))));
    return value;
}

// Exact, case-sensitive lookup; the position becomes the stored index, e.g. 3g2 gives 3 and MP4 is
// refused.
int IndexOfName(const QString& option, const QString& value, const QStringList& names)
{
    const qsizetype at = names.indexOf(value);
    if (at < 0)
        Fail(QStringLiteral("%1: '%2' is not one of %3").arg(option, value, names.join(QLatin1Char(' '))));
    return static_cast<int>(at);
}

QString TimeOf(const QString& option, const QString& value)
{
    const std::optional<QString> time = NormalizeTime(value);
    if (!time)
        Fail(QStringLiteral("%1: '%2' is not a time (SS, MM:SS or HH:MM:SS, below 100 hours)").arg(option, value));
    return *time;
}

int JobsOf(const QString& option, const QString& value)
{
    const QByteArray bytes = value.toLatin1();
    int jobs = 0;
    // from_chars stops at the first non-digit, so the end check refuses 4x; -3 parses but fails
    // the lower bound, and a number too large for int sets ec.
    auto [end, ec] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), jobs);
    if (bytes.isEmpty() || ec != std::errc() || end != bytes.constData() + bytes.size() || jobs < 1 ||
        jobs > cstMaxJobs)
        Fail(QStringLiteral("%1: '%2' is not a number of jobs from 1 to %3").arg(option, value).arg(cstMaxJobs));
    return jobs;
}

QString Spaced(const QStringList& items)
{
    return items.join(QLatin1Char(' '));
}

TBatchOptionInfo Info(const char* shortName, const char* longName, const char* value, const QString& summary)
{
    return {QLatin1String(shortName), QLatin1String(longName), QLatin1String(value), summary};
}

// How an option is written in help and errors: "-o, --output=DIR".
QString Synopsis(const TBatchOptionInfo& o)
{
    // A missing short name becomes four spaces, the width of "-x, ", so long names line up.
    QString text = o.Short.isEmpty() ? QStringLiteral("    ") : QStringLiteral("-%1, ").arg(o.Short);
    text += QStringLiteral("--") + o.Long;
    if (!o.Value.isEmpty())
        text += QLatin1Char('=') + o.Value;
    return text;
}

// Words wrapped to the help's width, continuation lines indented to the column.
QString Wrapped(const QString& text, int column)
{
    QString out;
    // at is the current line's column; it starts at column because the caller has already filled
    // the first line up to it.
    int at = column;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word wraps only if it is not first on its line and would end past cstHelpWidth: at 75
        // a four-letter word needs 75 + 1 + 4 = 80 > 79; an overlong word stays whole.
        if (at > column && at + 1 + word.size() > cstHelpWidth) {
            out += QLatin1Char('\n') + QString(column, QLatin1Char(' '));
            at = column;
        } else if (at > column) {
            out += QLatin1Char(' ');
            ++at;
        }
        out += word;
        at += static_cast<int>(word.size());
    }
    return out;
}

const char* const cstDescription =
    "Converts video files for phones without opening a window, exactly as Quorvid would: "
    "the same command lines, presets, stored profiles and encoder tools.";

// The paragraphs after the options, shared by the help and the manual page.
QStringList Notes()
{
    // Each string is one paragraph: the help wraps each separately, the manual separates them with
    // .PP.
    return {
        QStringLiteral("The advanced options apply after the quality level or profile, as the Options dialog "
                       "would. Times are SS, MM:SS or HH:MM:SS; a fraction of a second is dropped."),
        QStringLiteral("A file list holds one path a line, or NUL-separated paths with --null, so "
                       "\"find DIR -name '*.mp4' -print0 | quorvid-batch --null --files-from -\" works for any "
                       "file name."),
        QStringLiteral("Each file is written under a hidden temporary name in the output folder and takes its "
                       "final name only when its encoder succeeded; a failed or stopped file leaves nothing."),
        QStringLiteral("SIGINT (Ctrl+C), SIGTERM and SIGHUP (a closed terminal or a dropped connection) stop every "
                       "encoder it started and print the summary. Its encoders also end when quorvid-batch "
                       "itself is killed."),
        QStringLiteral("Quorvid's window watches encoders by name: while quorvid-batch runs, a conversion started "
                       "in the window waits until these encoders have ended too, and the window's Stop ends them "
                       "(their files then fail here)."),
    };
}

// Kept out of Notes so the manual can give it its own section while the help prints it last.
QString ExitStatusText()
{
    return QStringLiteral("Exit status: 0 all converted, 1 some failed, 2 bad arguments; after a signal 128 plus "
                          "its number (130 for SIGINT, 129 for SIGHUP, 143 for SIGTERM).");
}

// Text for roff: backslashes and dashes escaped, no line may start with a control character.
QString Roff(const QString& text)
{
    QString out = text;
    // Backslashes are escaped before dashes; the other way round, the backslash of each \- would
    // itself become \e-.
    out.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    out.replace(QLatin1Char('-'), QLatin1String("\\-"));
    // Only the start of the whole text is checked; \& is a zero-width escape that stops a leading
    // . or ' being read as a request.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QLatin1String("\\&"));
    return out;
}

} // namespace

const std::vector<TBatchOptionInfo>& BatchOptionTable()
{
    // Built once on the first call; its order is the order of the help, the manual and the
    // parser's registration.
    static const std::vector<TBatchOptionInfo> table = {
        Info("t", "type", "TYPE",
             QStringLiteral("output type: %1 (default mp4)").arg(NamesOf(cstTypeNames, cstOutputTypeCount).join(", "))),
        Info("q", "quality", "LEVEL",
             QStringLiteral("quality level: %1 (default normal)").arg(NamesOf(cstQualityNames, 5).join(", "))),
        Info("", "profile", "NAME", QStringLiteral("a custom profile stored by Quorvid's Options dialog")),
        Info("", "size", "WxH", QStringLiteral("video size: %1").arg(Spaced(ItemsOf(GetVideoSizeList)))),
        Info("", "video-bitrate", "KBPS",
             QStringLiteral("video bitrate: %1").arg(Spaced(ItemsOf(GetVideoBitrateList)))),
        Info("", "frame-rate", "FPS", QStringLiteral("frame rate: %1").arg(Spaced(ItemsOf(GetFrameRateList)))),
        Info("", "aspect", "RATIO", QStringLiteral("aspect ratio: %1").arg(Spaced(ItemsOf(GetAspectRatioList)))),
        Info("", "audio-bitrate", "KBPS",
             QStringLiteral("audio bitrate: %1").arg(Spaced(ItemsOf(GetAudioBitrateList)))),
        Info("", "sample-rate", "HZ", QStringLiteral("sample rate: %1").arg(Spaced(ItemsOf(GetAudioSampleList)))),
        Info("", "volume", "PERCENT", QStringLiteral("volume: 0 25 50 ... 500 (200 by default)")),
        Info("", "channels", "N", QStringLiteral("audio channels: 1 or 2")),
        Info("", "start", "TIME", QStringLiteral("where each file's conversion starts")),
        Info("", "end", "TIME", QStringLiteral("where it ends")),
        Info("o", "output", "DIR", QStringLiteral("output folder (default: Quorvid's saved output folder)")),
        Info("j", "jobs", "N",
             QStringLiteral("encoders running at once, 1 to %1 (default: the number of cores)").arg(cstMaxJobs)),
        Info("", "files-from", "LIST", QStringLiteral("also convert the files named in LIST (- for standard input)")),
        Info("0", "null", "", QStringLiteral("the file list is NUL-separated, not one path a line")),
        Info("", "progress", "FORM",
             QStringLiteral("text (default) or json: one JSON object a line on standard output for each start, "
                            "progress, done or failed file; the summary then goes to standard error")),
        Info("n", "dry-run", "", QStringLiteral("print the command line for each file, convert nothing")),
        Info("", "list-profiles", "", QStringLiteral("list the stored custom profiles with their six values")),
        Info("", "list-types", "", QStringLiteral("list the output types")),
        Info("", "list-qualities", "", QStringLiteral("list the quality levels")),
        Info("h", "help", "", QStringLiteral("show this help")),
        Info("V", "version", "", QStringLiteral("show the version")),
    };
    return table;
}

QString DecodeArgument(const QByteArray& bytes)
{
    // Names are bytes and need not be UTF-8: each one must still reach the file it names.
    return PathFromBytes(bytes);
}

std::optional<QString> NormalizeTime(const QString& text)
{
    // Either up to nine plain digits as seconds (group 4), or MM:SS with optional HH: before it,
    // each field one or two digits; a dot with any digits, even none, may follow.
    static const QRegularExpression form(
        QStringLiteral("^(?:(?:([0-9]{1,2}):)?([0-9]{1,2}):([0-9]{1,2})|([0-9]{1,9}))(?:\\.[0-9]*)?$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    long long seconds = 0;
    if (match.hasCaptured(4)) {
        // 359999 passes as 99:59:59; 360000 is 100 hours and is refused below.
        seconds = match.captured(4).toLongLong();
    } else {
        const int minutes = match.captured(2).toInt();
        const int secs = match.captured(3).toInt();
        // In the colon forms a field past 59 is a typing error, not a carry.
        if (minutes > 59 || secs > 59)
            return std::nullopt;
        // Without hours, group 1 is empty and toLongLong gives 0, so 1:30 and 90 both give 90
        // seconds; colon forms stop at 99:59:59, so only plain seconds can reach the limit.
        seconds = match.captured(1).toLongLong() * 3600 + minutes * 60 + secs;
    }
    // The program reads its time texts at fixed positions: two digits of hours at most.
    if (seconds >= 100LL * 3600)
        return std::nullopt;
    return SecondsToText(seconds);
}

TBatchOptions ParseBatchOptions(const QStringList& args, int defaultJobs)
{
    QCommandLineParser parser;
    // -n0 means -n -0, and options after a file name are still options, so a.avi -j2 works.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const TBatchOptionInfo& info : BatchOptionTable()) {
        QStringList names;
        if (!info.Short.isEmpty())
            names << info.Short;
        names << info.Long;
        parser.addOption(QCommandLineOption(names, info.Summary, info.Value));
    }
    // parse takes its first element as the program name, so one is put before args.
    if (!parser.parse(QStringList{QStringLiteral("quorvid-batch")} + args)) {
        // Unknown options come first, one at a time; a one-letter name gets one dash: x gives -x,
        // foo gives --foo.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            Fail(QStringLiteral("%1%2: unknown option (see --help)")
                     .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        // Matching errors become "NAME: problem"; the second keeps only the text before any '=',
        // so the given value is not shown as the name. Other errors pass through as they are.
        static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
        static const QRegularExpression unexpected(QStringLiteral("^Unexpected value after '([^=]*)(=.*)?'\\.$"));
        const QString error = parser.errorText();
        if (const auto m = missing.match(error); m.hasMatch())
            Fail(QStringLiteral("%1: a value is missing").arg(m.captured(1)));
        if (const auto m = unexpected.match(error); m.hasMatch())
            Fail(QStringLiteral("%1: takes no value").arg(m.captured(1)));
        Fail(error);
    }

    TBatchOptions o;
    o.Jobs = defaultJobs;
    // Options are looked up by long name; the parser answers for any name an option was registered
    // with.
    auto given = [&](const char* name) { return parser.isSet(QLatin1String(name)); };
    auto value = [&](const char* name) { return parser.value(QLatin1String(name)); };
    auto optionName = [](const char* name) { return QStringLiteral("--") + QLatin1String(name); };

    o.Help = given("help");
    o.Version = given("version");
    o.DryRun = given("dry-run");
    o.Null = given("null");
    o.ListProfiles = given("list-profiles");
    o.ListTypes = given("list-types");
    o.ListQualities = given("list-qualities");
    // Quality stays unset without --quality, so the --profile conflict check and the planner's
    // default of level 2 can tell the cases apart.
    if (given("type"))
        o.OutputType = IndexOfName(optionName("type"), value("type"), BatchTypeNames());
    if (given("quality"))
        o.Quality = IndexOfName(optionName("quality"), value("quality"), BatchQualityNames());
    if (given("profile"))
        o.Profile = value("profile");
    // lists and targets are parallel arrays: entry i of one belongs to entry i of the other, so
    // both must change together.
    const std::pair<const char*, QStringList (*)()> lists[] = {
        {"size", GetVideoSizeList},     {"video-bitrate", GetVideoBitrateList}, {"frame-rate", GetFrameRateList},
        {"aspect", GetAspectRatioList}, {"audio-bitrate", GetAudioBitrateList}, {"sample-rate", GetAudioSampleList},
        {"volume", GetAudioVolumeList},
    };
    std::optional<QString>* const targets[] = {&o.Size,         &o.VideoBitrate, &o.FrameRate, &o.Aspect,
                                               &o.AudioBitrate, &o.SampleRate,   &o.Volume};
    // Each given value must equal an item text exactly; the text, not an index, is stored.
    for (size_t i = 0; i < std::size(lists); ++i)
        if (given(lists[i].first))
            *targets[i] = ItemOf(optionName(lists[i].first), value(lists[i].first), lists[i].second);
    if (given("channels")) {
        const QString v = value("channels");
        // Only the exact texts 1 and 2 pass, so 02 is refused; the planner later selects row
        // Channels - 1.
        if (v != QLatin1String("1") && v != QLatin1String("2"))
            Fail(QStringLiteral("--channels: '%1' is not one of 1 2").arg(v));
        o.Channels = v.toInt();
    }
    if (given("start"))
        o.Start = TimeOf(optionName("start"), value("start"));
    if (given("end"))
        o.End = TimeOf(optionName("end"), value("end"));
    if (given("output")) {
        o.Output = value("output");
        // --output= arrives as an empty string and is refused here.
        if (o.Output->isEmpty())
            Fail(QStringLiteral("--output: the folder is empty"));
    }
    if (given("jobs"))
        o.Jobs = JobsOf(optionName("jobs"), value("jobs"));
    if (given("files-from")) {
        o.FilesFrom = value("files-from");
        if (o.FilesFrom->isEmpty())
            Fail(QStringLiteral("--files-from: the list's name is empty"));
    }
    if (given("progress")) {
        const QString form = value("progress");
        if (form == QLatin1String("json"))
            o.Progress = TBatchOptions::ProgressJson;
        else if (form != QLatin1String("text"))
            Fail(QStringLiteral("--progress: '%1' is not one of text json").arg(form));
    }
    o.Files = parser.positionalArguments();
    // Conflicts are checked only after every value was read, so a bad value like --quality=top is
    // reported before the clash with --profile.
    if (o.Quality && o.Profile)
        Fail(QStringLiteral("--profile: cannot be combined with --quality"));
    if (o.Null && !o.FilesFrom)
        Fail(QStringLiteral("--null: only applies to --files-from"));
    // Help, version and listings need no source; otherwise a file or a --files-from list is
    // required, and a list counts even if it yields no paths.
    if (!o.AsksForText() && o.Files.isEmpty() && !o.FilesFrom)
        Fail(QStringLiteral("FILE: no source file given (see --help)"));
    return o;
}

QStringList SplitFileList(const QByteArray& bytes, bool nulSeparated)
{
    QStringList paths;
    // A trailing separator leaves an empty last entry, which is skipped like a blank line or
    // doubled NUL.
    for (const QByteArray& entry : bytes.split(nulSeparated ? '\0' : '\n'))
        if (!entry.isEmpty())
            paths << DecodeArgument(entry);
    return paths;
}

QString BatchUsage()
{
    QString text = QStringLiteral("Usage: quorvid-batch [OPTION]... FILE...\n"
                                  "  or:  quorvid-batch [OPTION]... --files-from=LIST\n");
    text += Wrapped(QLatin1String(cstDescription), 0) + QStringLiteral("\n\n");
    for (const TBatchOptionInfo& o : BatchOptionTable()) {
        QString head = QStringLiteral("  ") + Synopsis(o);
        // A head needs two spaces before its summary; one longer than cstHelpColumn minus 2 puts
        // the summary on the next line, indented to the column.
        if (head.size() + 2 > cstHelpColumn)
            head += QLatin1Char('\n') + QString(cstHelpColumn, QLatin1Char(' '));
        else
            head = head.leftJustified(cstHelpColumn);
        text += head + Wrapped(o.Summary, cstHelpColumn) + QLatin1Char('\n');
    }
    const QStringList notes = Notes() << ExitStatusText();
    for (const QString& note : notes)
        text += QLatin1Char('\n') + Wrapped(note, 0) + QLatin1Char('\n');
    return text;
}

QString BatchVersion()
{
    return QStringLiteral("quorvid-batch (Quorvid) %1\n").arg(QStringLiteral(QUORVID_VERSION));
}

QString BatchManPage()
{
    QString page;
    page += QStringLiteral(".TH QUORVID-BATCH 1 \"\" \"Quorvid %1\" \"User Commands\"\n")
                .arg(Roff(QStringLiteral(QUORVID_VERSION)));
    page += QStringLiteral(".SH NAME\nquorvid\\-batch \\- convert video files for phones without a window\n");
    // Already escaped and holding font requests, so it does not go through Roff, which would
    // escape its backslashes again.
    page += QStringLiteral(".SH SYNOPSIS\n.B quorvid\\-batch\n[\\fIOPTION\\fR]... \\fIFILE\\fR...\n.br\n"
                           ".B quorvid\\-batch\n[\\fIOPTION\\fR]... \\fB\\-\\-files\\-from\\fR=\\fILIST\\fR\n");
    page += QStringLiteral(".SH DESCRIPTION\n") + Roff(QLatin1String(cstDescription)) + QLatin1Char('\n');
    page += QStringLiteral(".SH OPTIONS\n");
    for (const TBatchOptionInfo& o : BatchOptionTable()) {
        page += QStringLiteral(".TP\n");
        if (!o.Short.isEmpty())
            page += QStringLiteral("\\fB\\-%1\\fR, ").arg(o.Short);
        page += QStringLiteral("\\fB\\-\\-%1\\fR").arg(Roff(o.Long));
        if (!o.Value.isEmpty())
            page += QStringLiteral("=\\fI%1\\fR").arg(Roff(o.Value));
        page += QLatin1Char('\n') + Roff(o.Summary) + QLatin1Char('\n');
    }
    page += QStringLiteral(".SH NOTES\n");
    const QStringList notes = Notes();
    for (qsizetype i = 0; i < notes.size(); ++i)
        page += (i ? QStringLiteral(".PP\n") : QString()) + Roff(notes.at(i)) + QLatin1Char('\n');
    // The section name is quoted because it holds a space.
    page += QStringLiteral(".SH \"EXIT STATUS\"\n") + Roff(ExitStatusText()) + QLatin1Char('\n');
    page += QStringLiteral(".SH FILES\n.TP\n\\fIConfig/UserProfileInfo.ini\\fR\n"
                           "the custom profiles, in Quorvid's data folder: beside the program while its user can "
                           "write there, otherwise ~/.local/share/Quorvid/ ($XDG_DATA_HOME/Quorvid/ when set)\n");
    return page;
}

QStringList BatchTypeNames()
{
    return NamesOf(cstTypeNames, cstOutputTypeCount);
}

QStringList BatchQualityNames()
{
    return NamesOf(cstQualityNames, 5);
}

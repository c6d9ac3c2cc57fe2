#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

// What the command line of quorvid-batch asks for.
struct TBatchOptions
{
    enum TProgress
    {
        ProgressText,
        ProgressJson
    };
    int OutputType = 0;             // row of the output-type table
    std::optional<int> Quality;     // 0..4
    std::optional<QString> Profile; // a stored custom profile
    // The advanced options, as item texts of their lists.
    std::optional<QString> Size, VideoBitrate, FrameRate, Aspect, AudioBitrate, SampleRate, Volume;
    std::optional<int> Channels;       // 1 or 2
    std::optional<QString> Start, End; // hh:mm:ss
    std::optional<QString> Output;
    int Jobs = 1;
    bool DryRun = false;
    TProgress Progress = ProgressText;
    std::optional<QString> FilesFrom; // "-" is standard input
    bool Null = false;                // the list is NUL-separated
    bool Help = false;
    bool Version = false;
    bool ListProfiles = false;
    bool ListTypes = false;
    bool ListQualities = false;
    QStringList Files;

    // Asks only for a listing or a text, so no source file is needed.
    bool AsksForText() const { return Help || Version || ListProfiles || ListTypes || ListQualities; }
};

// A command line that cannot be used; the message names the argument.
class EUsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One option of the command line, as --help and the manual page show it.
struct TBatchOptionInfo
{
    QString Short;   // one letter, or empty
    QString Long;    // without the dashes
    QString Value;   // the value's name, or empty for a flag
    QString Summary; // one sentence or two
};

// Every option in the order the help lists them.
const std::vector<TBatchOptionInfo>& BatchOptionTable();

// A path or argument of the command line or a file list, from the bytes the system gave.
QString DecodeArgument(const QByteArray& bytes);

// Reads the arguments (without the program name). Throws EUsageError.
TBatchOptions ParseBatchOptions(const QStringList& args, int defaultJobs);

// Splits a file list into its paths: one a line, or NUL-separated; empty entries are skipped.
QStringList SplitFileList(const QByteArray& bytes, bool nulSeparated);

// A time as hh:mm:ss from SS, MM:SS or HH:MM:SS with an optional fraction, which is dropped;
// std::nullopt when the text is not such a time or the hours need more than two digits.
std::optional<QString> NormalizeTime(const QString& text);

QString BatchUsage();
QString BatchVersion();
// The manual page in roff, made from the same table as the help.
QString BatchManPage();

// The short names of the output types and quality levels, in table order.
QStringList BatchTypeNames();
QStringList BatchQualityNames();

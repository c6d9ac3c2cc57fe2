// The command-line builder: one encoder command line per source file.
#include "AppFunc.h"
#include "AppObjects.h"
#include "CommandLine.h"
#include "ControlModels.h"
#include "Errors.h"
#include "FileFunc.h"
#include "PathBytes.h"
#include "Platform.h"
#include "StrFunc.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include "Unit_ConfigInfo.h"

#include <QFile>

namespace {

const QLatin1String cstScriptName("VideoFile.avs");

QString Fragment(const QString& option, const TChoiceList& list, const QString& fallback)
{
    const QString text = list.SelectedText();
    return text.isEmpty() ? fallback : option + text;
}

// A time text read back as whole seconds: exactly three parts, each a whole number,
// otherwise 0. A part that is not a whole number is a conversion error.
qint64 TimeTextSeconds(const QString& text)
{
    const QStringList parts = SplitString(text, QLatin1Char(':'));
    if (parts.size() != 3)
        return 0;
    return qint64(StrToInt(parts[0])) * 3600 + qint64(StrToInt(parts[1])) * 60 + StrToInt(parts[2]);
}

QString ExtensionAsWritten(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype at = name.lastIndexOf(QLatin1Char('.'));
    return at < 0 ? QString() : name.mid(at);
}

void WriteScript(const QString& scriptPath, const QString& sourcePath)
{
    // The path stays verbatim, in the bytes of its name; the encoder takes it from the first ("
    // to the last quote before ", fps=".
    const QByteArray line = PathToBytes(QStringLiteral("DirectShowSource(\"") + sourcePath +
                                        QStringLiteral("\", fps=29.9700898503294, convertfps=true)\r\n"));
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(line) != line.size() || !file.flush())
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(scriptPath, file.errorString()));
}

} // namespace

bool TCommonLib::UsesScript(const QString& sourcePath)
{
    const QString extension = ExtensionAsWritten(sourcePath);
    return extension == QLatin1String(".rm") || extension == QLatin1String(".rmvb");
}

QString TCommonLib::GetStartTime(const QString& sourcePath)
{
    return StartTimeOf(sourcePath, true);
}

QString TCommonLib::StartTimeOf(const QString& sourcePath, bool applyCustomProfile)
{
    const TSourceList& rows = FModels.dxTreeSourceFileInfo;
    QString startTime;
    // Paths are matched exactly: on this system Clip.mp4 and clip.mp4 are different files.
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (rows.Cell(r, TSourceList::colFileName) != sourcePath)
            continue;
        startTime = rows.Cell(r, TSourceList::colStartTime);
        if (applyCustomProfile)
            FCustomProc.ApplySelectedCustomProfile();
    }
    return startTime;
}

QString TCommonLib::GetCutSeconds(const QString& sourcePath)
{
    const TSourceList& rows = FModels.dxTreeSourceFileInfo;
    QString cutSeconds;
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (rows.Cell(r, TSourceList::colFileName) != sourcePath)
            continue;
        const qint64 start = TimeTextSeconds(rows.Cell(r, TSourceList::colStartTime));
        const qint64 end = TimeTextSeconds(rows.Cell(r, TSourceList::colEndTime));
        cutSeconds = QString::number(end - start);
    }
    return cutSeconds;
}

QString TCommonLib::PrepareOutputFolder()
{
    return OutputFolderOf(true);
}

QString TCommonLib::OutputFolderOf(bool write)
{
    QString folder = FModels.edtOutputFolder.Text();
    // A relative folder must mean one place to everyone who uses it: the builder, the unique
    // names, the encoder started in the program folder and quorvid-batch started anywhere. That
    // place is the user's home, where the default output folder lives too.
    if (!folder.isEmpty() && !folder.startsWith(QLatin1Char('/')))
        folder = Platform().HomeFolder() + folder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!write)
        return folder;
    bool made = false;
    try {
        made = Platform().ForceDirectories(folder);
    } catch (const std::exception&) {
        made = false;
    }
    // The line is built all the same; the encoder then says why it cannot write there.
    AppFunc->WriteLog((made ? QStringLiteral("Output directory ") : QStringLiteral("Output directory error. ->")) +
                      folder);
    return folder;
}

QString TCommonLib::CreateConvertParameter(const QString& sourcePath)
{
    TConvertJob job = BuildConvertJob(sourcePath, {});
    ConvertParameter = job.Parameter;
    FCustomProc.StartTime = job.StartTime;
    FCustomProc.CutSeconds = job.CutSeconds;
    FOutputPath = job.OutputPath;
    return job.Line;
}

TConvertJob TCommonLib::BuildConvertJob(const QString& sourcePath, const TBuildOptions& options)
{
    // The script is one line: a break in the name would end it inside the path, and the encoder
    // would read another file's name or none. Refused before anything is written.
    const bool realMedia = UsesScript(sourcePath);
    if (realMedia && (sourcePath.contains(QLatin1Char('\n')) || sourcePath.contains(QLatin1Char('\r'))))
        throw ESourceRefused(
            QStringLiteral("its name holds a line break, which the one-line RealMedia script cannot carry"));
    // Both trim values are read before anything is changed, so a malformed time leaves the
    // record, the batch state and the log as they were.
    const QString startTime = StartTimeOf(sourcePath, options.ApplyCustomProfile);
    const QString cutSeconds = GetCutSeconds(sourcePath);
    const int row = FModels.cbbOutputFiletype.SelectedIndex();
    const QString codec = GetCodecString(row);
    TConvertJob job;
    job.StartTime = startTime;
    job.CutSeconds = cutSeconds;

    TConvertParameterStruct& p = job.Parameter;
    // Spare is the one field a build leaves as it was.
    p.Spare = ConvertParameter.Spare;
    p.TrimRange = (!startTime.isEmpty() && !cutSeconds.isEmpty())
                      ? QStringLiteral(" -ss ") + startTime + QStringLiteral(" -t ") + cutSeconds
                      : QString();
    p.InputFile = sourcePath;
    p.FiletypeCodec = QLatin1Char(' ') + codec;
    p.VideoBitrate = Fragment(QStringLiteral(" -b "), FModels.cbbVideoBitrate, QStringLiteral(" -b 512"));
    p.VideoSize = Fragment(QStringLiteral(" -s "), FModels.cbbVideoSize, QStringLiteral(" -s 320x240"));
    p.Framerate = Fragment(QStringLiteral(" -r "), FModels.cbbFramerate, QStringLiteral(" -r 25"));
    p.Aspectratio = Fragment(QStringLiteral(" -aspect "), FModels.cbbAspectratio, QStringLiteral(" -aspect 4:3"));
    p.AudioBitrate = Fragment(QStringLiteral(" -ab "), FModels.cbbAudioBitrate, QStringLiteral(" -ab 64"));
    p.AudioVolumeGain = Fragment(QStringLiteral(" -vol "), FModels.cbbAudioVolumeGain, QStringLiteral(" "));
    const QString channels = FModels.cbbAudioChannels.SelectedText();
    p.AudioChannels = channels.isEmpty() ? QStringLiteral(" -ac 2") : QStringLiteral(" -ac ") + channels.left(1);
    p.AudioSample = Fragment(QStringLiteral(" -ar "), FModels.cbbAudioSample, QStringLiteral(" -ar 44100"));
    const QString container = GetContainerWord(row);
    p.FiletypeFormat = container == QLatin1String("none") ? QString() : QStringLiteral(" -f ") + container;
    p.OutputFolder = OutputFolderOf(options.Write);
    p.OutputBaseName = TFileFunc::FileBaseName(sourcePath);
    p.OutputExt = GetFileExtension(row);

    const QString scriptPath =
        options.ScriptPath.isEmpty() ? Platform().DataFolder() + cstScriptName : options.ScriptPath;
    if (options.Write && (realMedia || options.ScriptPath.isEmpty())) {
        WriteScript(scriptPath, sourcePath);
        job.ScriptPath = scriptPath;
    }

    if (realMedia) {
        p.EncoderPath = FAppPath + QStringLiteral("ravc");
        p.InputFile = scriptPath;
    } else {
        p.EncoderPath = FAppPath + QStringLiteral("favc");
    }

    job.OutputPath = FileFunc->UniqueFileName(p.OutputFolder + p.OutputBaseName + p.OutputExt, options.Promised);

    QString middle;
    const QString shape = codec.trimmed().left(7);
    if (shape == QLatin1String("-vcodec")) {
        middle = p.FiletypeCodec + p.VideoBitrate + p.VideoSize + p.Framerate + p.Aspectratio + p.AudioBitrate +
                 p.AudioVolumeGain + p.AudioChannels + p.AudioSample + p.FiletypeFormat + p.TrimRange;
    } else if (shape == QLatin1String("-acodec")) {
        middle = p.FiletypeCodec + p.VideoSize + p.VideoBitrate + p.AudioBitrate + p.AudioVolumeGain +
                 QStringLiteral(" -ac 1 -ar 8000") + p.FiletypeFormat + p.TrimRange;
    } else {
        // A codec string of neither kind passes on only what does not depend on the stream kind.
        middle = p.FiletypeCodec + p.FiletypeFormat + p.TrimRange;
    }
    job.Line = p.EncoderPath + QStringLiteral(" -y -i ") + QuoteArgument(p.InputFile) + middle + QLatin1Char(' ') +
               QuoteArgument(job.OutputPath);
    return job;
}

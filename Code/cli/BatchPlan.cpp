#include "BatchPlan.h"

#include "AppObjects.h"
#include "CommandLine.h"
#include "ControlModels.h"
#include "CustomProfiles.h"
#include "Errors.h"
#include "HiddenOutput.h"
#include "PathBytes.h"
#include "Platform.h"
#include "SourceFiles.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

void SelectText(TChoiceList& list, const QString& text)
{
    list.Select(static_cast<int>(list.Items().indexOf(text)));
}

// The whole of a file named by its bytes, or of standard input for "-"; errno tells why not.
std::optional<QByteArray> ReadAll(const QString& name)
{
    const bool input = name == QLatin1String("-");
    const int fd = input ? STDIN_FILENO : ::open(PathToBytes(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray all;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            if (!input)
                ::close(fd);
            errno = error;
            return std::nullopt;
        }
        all.append(buffer, n);
    }
    if (!input)
        ::close(fd);
    return all;
}

// An empty file of a new name beside the program's "VideoFile.avs", for one RealMedia job's
// script; empty, with errno set, when none can be made.
QString NewScriptFile()
{
    QByteArray name = PathToBytes(Platform().DataFolder() + QStringLiteral(".VideoFile.XXXXXX.avs"));
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return PathFromBytes(name);
}

} // namespace

TBatchPlanner::TBatchPlanner(const TBatchOptions& options, TControlModels& models) : FOptions(options), FModels(models)
{
}

std::vector<TBatchFile> TBatchPlanner::Plan()
{
    std::vector<TBatchFile> files;
    ChooseOptions();
    AddFiles(files);
    ApplyTimes();
    try {
        BuildLines(files);
    } catch (...) {
        // A build that ends the batch leaves none of the hidden files and scripts made so far.
        for (TBatchFile& f : files)
            Discard(f);
        throw;
    }
    return files;
}

void TBatchPlanner::ChooseOptions()
{
    CustomProc->FillAllLists();
    FModels.cbbOutputFiletype.Select(FOptions.OutputType);
    if (FOptions.Profile) {
        // Custom profiles follow the five levels in the quality list, as in the main window.
        const QStringList items = FModels.cbbProfile.Items();
        const qsizetype at = items.indexOf(*FOptions.Profile, cstQualityLevelCount);
        if (at < cstQualityLevelCount) {
            const QStringList stored = items.mid(cstQualityLevelCount);
            throw EUsageError(QStringLiteral("--profile: no stored profile named '%1' (%2)")
                                  .arg(*FOptions.Profile, stored.isEmpty() ? QStringLiteral("none is stored")
                                                                           : QStringLiteral("stored: ") +
                                                                                 stored.join(QStringLiteral(", ")))
                                  .toStdString());
        }
        FModels.cbbProfile.Select(static_cast<int>(at));
    } else {
        FModels.cbbProfile.Select(FOptions.Quality.value_or(2));
    }
    CustomProc->ApplyProfile();
    const std::pair<const std::optional<QString>&, TChoiceList&> overrides[] = {
        {FOptions.Size, FModels.cbbVideoSize},
        {FOptions.VideoBitrate, FModels.cbbVideoBitrate},
        {FOptions.FrameRate, FModels.cbbFramerate},
        {FOptions.Aspect, FModels.cbbAspectratio},
        {FOptions.AudioBitrate, FModels.cbbAudioBitrate},
        {FOptions.SampleRate, FModels.cbbAudioSample},
        {FOptions.Volume, FModels.cbbAudioVolumeGain},
    };
    for (const auto& [value, list] : overrides)
        if (value)
            SelectText(list, *value);
    if (FOptions.Channels)
        FModels.cbbAudioChannels.Select(*FOptions.Channels - 1);
    if (FOptions.Output)
        FModels.edtOutputFolder.SetText(QFileInfo(*FOptions.Output).absoluteFilePath());
}

void TBatchPlanner::AddFiles(std::vector<TBatchFile>& files)
{
    QStringList given = FOptions.Files;
    if (FOptions.FilesFrom) {
        const std::optional<QByteArray> list = ReadAll(*FOptions.FilesFrom);
        if (!list)
            throw EUsageError(QStringLiteral("--files-from: cannot read '%1': %2")
                                  .arg(*FOptions.FilesFrom, QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
        given += SplitFileList(*list, FOptions.Null);
    }
    QStringList sources;
    for (const QString& path : given)
        sources << QFileInfo(path).absoluteFilePath();
    const std::vector<TRefusedSource> refused = CustomProc->AddSourceFiles(sources);
    auto why = refused.begin();
    for (int index = 0; index < sources.size(); ++index) {
        TBatchFile file;
        file.Source = sources.at(index);
        if (why != refused.end() && why->Index == index) {
            file.State = TBatchFile::Refused;
            file.Reason = why->Kind == TRefusedSource::Listed ? QStringLiteral("given more than once") : why->Reason;
            ++why;
        }
        files.push_back(file);
    }
}

void TBatchPlanner::ApplyTimes()
{
    TSourceList& rows = FModels.dxTreeSourceFileInfo;
    if ((!FOptions.Start && !FOptions.End) || rows.RowCount() == 0)
        return;
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (FOptions.Start)
            rows.SetCell(r, TSourceList::colStartTime, *FOptions.Start);
        if (FOptions.End)
            rows.SetCell(r, TSourceList::colEndTime, *FOptions.End);
        rows.SelectRow(r);
    }
    // The same corrections as an edit in the list: the end within the file, the start before it.
    CustomProc->dxTreeSourceFileInfoEdited();
}

void TBatchPlanner::BuildLines(std::vector<TBatchFile>& files)
{
    const TSourceList& rows = FModels.dxTreeSourceFileInfo;
    TBuildOptions build;
    // The profile was applied once, before the single options that may override it.
    build.ApplyCustomProfile = false;
    // A dry run changes nothing on disk: no folder, no script, no log line.
    build.Write = !FOptions.DryRun;
    int row = 0;
    for (TBatchFile& file : files) {
        if (file.State == TBatchFile::Refused)
            continue;
        // Rows were appended in the order of the accepted files.
        const QString source = rows.Cell(row++, TSourceList::colFileName);
        // Several encoders run at once, beside the program's own: each RealMedia job reads a
        // script of its own.
        build.ScriptPath.clear();
        if (!FOptions.DryRun && TCommonLib::UsesScript(source)) {
            build.ScriptPath = NewScriptFile();
            if (build.ScriptPath.isEmpty()) {
                file.State = TBatchFile::Failed;
                file.Reason = QStringLiteral("cannot write a script in %1: %2")
                                  .arg(Platform().DataFolder(), QString::fromLocal8Bit(std::strerror(errno)));
                continue;
            }
        }
        // Whatever ends the build, the script goes with the file.
        file.Script = build.ScriptPath;
        TConvertJob job;
        try {
            job = CommonLib->BuildConvertJob(source, build);
        } catch (const ESourceRefused& e) {
            file.State = TBatchFile::Refused;
            file.Reason = e.Message();
            RemoveScript(file);
            continue;
        }
        file.Line = job.Line;
        file.Output = job.OutputPath;
        file.Codec = job.Parameter.FiletypeCodec;
        file.Extension = job.Parameter.OutputExt;
        file.Length = job.CutSeconds.toDouble();
        file.Argv = SplitCommandLine(file.Line);
        // Each output name is promised now so that the next line cannot choose it too, as it
        // could not in the program, which builds a line only after the previous file was written.
        build.Promised << file.Output;
        if (FOptions.DryRun)
            continue;
        ReservePartial(file);
    }
}

// The encoder writes the hidden file; the scheduler gives it the final name once it succeeded.
void TBatchPlanner::ReservePartial(TBatchFile& file)
{
    if (file.Argv.isEmpty() || file.Argv.last() != file.Output)
        return;
    QString error;
    file.Partial = CreateHiddenOutput(file.Output, error);
    if (file.Partial.isEmpty()) {
        // The encoder could not write there either, and must not write under the final name.
        file.State = TBatchFile::Failed;
        file.Reason = QStringLiteral("cannot write in %1: %2").arg(QFileInfo(file.Output).absolutePath(), error);
        Discard(file);
        return;
    }
    file.Argv.last() = file.Partial;
}

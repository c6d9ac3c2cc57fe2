// Adding, probing and removing the rows of the source list.
#include "SourceFiles.h"

#include "AppObjects.h"
#include "ControlModels.h"
#include "Dialogs.h"
#include "Errors.h"
#include "PathBytes.h"
#include "ProbeGraph.h"
#include "SourceTexts.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"

#include <QCoreApplication>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Matched against the lower-cased part of the file name from its last dot, dot included.
const char* const cstAcceptedExtensions[] = {".3gp", ".mp4", ".m4v", ".mpeg", ".mpg", ".asf", ".mov",
                                             ".swf", ".flv", ".wmv", ".avi",  ".rm",  ".rmvb"};

// Returns the graph's Duration() divided by 1000, truncated, so 90500 gives 90. A zero or negative
// duration, or any exception, gives 0. Clear and SetActive(true) come before RenderFile, so a
// graph reused across a batch starts fresh for each file.
std::int64_t ProbeOn(TFilterGraph& graph, const QString& path)
{
    try {
        graph.Clear();
        graph.SetActive(true);
        graph.RenderFile(path);
        const std::int64_t ms = graph.Duration();
        graph.SetActive(false);
        return ms > 0 ? ms / 1000 : 0;
    } catch (...) {
        // An unreadable file is reported by its 0; the graph must not stay half-built.
        try {
            graph.SetActive(false);
        } catch (...) {
        }
        return 0;
    }
}

// Gets the size in bytes through open and fstat. errno is saved before close, so the message
// reports the open or fstat failure rather than anything close might set. Throws EFileError when
// either call fails.
std::int64_t FileLength(const QString& path)
{
    // Opened by the bytes of its name, which need not be UTF-8.
    const int fd = ::open(PathToBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {
    };
    const bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    return static_cast<std::int64_t>(st.st_size);
}

// Hooks are optional: an unset one is skipped and is not an error.
void Call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace

QString SourceFileFilter()
{
    // The descriptions read as they always have; Qt takes the patterns from the last brackets.
    return QStringLiteral(
        "Supported Files (*.3gp *.mp4 *.m4v *.mpeg *.mpg *.avi *.asf *.mov *.wmv *.flv *.swf *.rm *.rmvb);;"
        "3GP Files (*.3gp) (*.3gp);;"
        "AVI Files (*.avi) (*.avi);;"
        "ASF Files (*.asf) (*.asf);;"
        "Flash Files (*.flv,swf) (*.flv *.swf);;"
        "MOV Files (*.mov) (*.mov);;"
        "WMV Files (*.wmv) (*.wmv);;"
        "MP4 File (*.mp4,*.m4v) (*.mp4 *.m4v);;"
        "MPEG Files (*.mpeg,*.mpg) (*.mpeg *.mpg);;"
        "RM Files (*.rm,*.rmvb) (*.rm *.rmvb)");
}

// Only the name after the last slash is searched for a dot, so "/clips.d/movie" has no extension
// and is refused. Case is ignored: "A.MP4" is accepted.
bool IsAcceptedSourceFile(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString ext = name.mid(dot).toLower();
    for (const char* accepted : cstAcceptedExtensions)
        if (ext == QLatin1String(accepted))
            return true;
    return false;
}

// Keeps the first occurrence of each name and the original order: {a, b, a, c} gives {a, b, c}.
// The comparison is exact and case-sensitive.
QStringList DropLaterDuplicates(const QStringList& names)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        kept.append(name);
    }
    return kept;
}

QString FileReadingErrorText()
{
    return QStringLiteral("Files reading error! Please check your files or install a new codec.");
}

// Checks each path in turn: already listed, extension, regular file, then a probed duration.
// Refusals are returned with their index, path and kind; accepted files are appended as rows. A
// name repeated within one batch finds its first copy already appended, so it is refused as
// Listed.
std::vector<TRefusedSource> TCustomProc::AddSourceFiles(const QStringList& paths)
{
    TSourceList& list = FModels.dxTreeSourceFileInfo;
    std::vector<TRefusedSource> refused;
    auto refuse = [&](int index, TRefusedSource::TKind kind, const QString& reason) {
        refused.push_back({index, paths.at(index), kind, reason});
        // Only what the user could not have seen coming is shown.
        if (kind != TRefusedSource::Listed && kind != TRefusedSource::NotSupported)
            CommonLib->ShowMsg(FileReadingErrorText(), mkWarning);
    };
    // One private graph per batch, released at the end whatever happens.
    TProbeGraph graph;
    for (int index = 0; index < paths.size(); ++index) {
        const QString& path = paths.at(index);
        bool present = false;
        // Linear scan comparing the exact text of each row's file-name cell.
        for (int r = 0; r < list.RowCount() && !present; ++r)
            present = list.Cell(r, TSourceList::colFileName) == path;
        if (present) {
            refuse(index, TRefusedSource::Listed, QStringLiteral("already in the list"));
            continue;
        }
        if (!IsAcceptedSourceFile(path)) {
            refuse(index, TRefusedSource::NotSupported, QStringLiteral("not a supported file type"));
            continue;
        }
        // A pipe or a device would block the probe that opens it.
        if (!PathIsFile(path)) {
            if (PathExists(path))
                refuse(index, TRefusedSource::NotAFile, QStringLiteral("not a regular file"));
            else
                refuse(index, TRefusedSource::Missing, QStringLiteral("no such file"));
            continue;
        }
        // ProbeOn returns 0 for any failure, and a duration whose text reads 00:00:00 refuses the
        // file as unreadable.
        const QString duration = SecondsToText(ProbeOn(graph, path));
        if (duration == QLatin1String("00:00:00")) {
            refuse(index, TRefusedSource::Unreadable, FileReadingErrorText());
            continue;
        }
        // If FileLength throws, the exception leaves this method; rows appended earlier in the
        // batch stay in the list.
        const QString size = SizeToText(FileLength(path));
        // The duration text also fills the last two cells.
        list.AppendRow({QStringLiteral("True"), path, size, duration, QStringLiteral("00:00:00"), duration, duration});
    }
    // Row 0 is selected after every batch, even one that added nothing, as long as the list has
    // rows.
    if (list.RowCount() > 0) {
        list.SelectRow(0);
        Call(OnSyncSelection);
    }
    return refused;
}

std::int64_t TCustomProc::ProbeDuration(const QString& path)
{
    TProbeGraph graph;
    return ProbeOn(graph, path);
}

// Each pass removes the first row that is still selected and then reads the selection again,
// because removing a row shifts the row numbers after it. "remembered" follows the row just above
// the focused one. For example, focus on 3 gives 2. Removing row 0 shifts it to 1, and removing
// row 1 then clears it to -1.
void TCustomProc::RemoveSelectedRows()
{
    TSourceList& list = FModels.dxTreeSourceFileInfo;
    if (list.SelectedRows().empty())
        return;
    // Lets pending events run before and between removals, so the list repaints as rows go.
    QCoreApplication::processEvents();
    const int focused = list.FocusedRow();
    // When the focused row is 0 or there is none, this is -1 and nothing is refocused afterwards.
    int remembered = focused > 0 ? focused - 1 : -1;
    for (;;) {
        const std::vector<int> selected = list.SelectedRows();
        if (selected.empty())
            break;
        QCoreApplication::processEvents();
        const int row = selected.front();
        list.RemoveRow(row);
        if (row == remembered)
            remembered = -1;
        else if (row < remembered)
            --remembered;
    }
    if (remembered >= 0) {
        list.SetFocusedRow(remembered);
        list.SelectRow(remembered);
    }
}

// The range bar is reset only once the list is empty. The preview is stopped and the selection
// synced after the removal.
void TCustomProc::RemoveSourceFiles()
{
    RemoveSelectedRows();
    if (FModels.dxTreeSourceFileInfo.RowCount() == 0)
        Call(OnResetRangeBar);
    Call(OnStopPreview);
    Call(OnSyncSelection);
}

// Unlike RemoveSourceFiles, this syncs the selection before removing rows and checks for an empty
// list last.
void TCustomProc::DeleteKeyInSourceList()
{
    Call(OnSyncSelection);
    RemoveSelectedRows();
    Call(OnStopPreview);
    if (FModels.dxTreeSourceFileInfo.RowCount() == 0)
        Call(OnResetRangeBar);
}

void TCustomProc::ClearSourceFiles()
{
    try {
        FModels.dxTreeSourceFileInfo.ClearRows();
    } catch (...) {
        // Whatever could not be deleted, the preview and the bar are reset all the same.
    }
    Call(OnStopPreview);
    Call(OnResetRangeBar);
}

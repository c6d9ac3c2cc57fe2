// How long the Open dialog takes to show a big folder: reading it (names as bytes, one stat
// each), filtering, and sorting by each column, as a click on a header does; then Ctrl+A in a
// folder of 100,000 clips and a reload (F5, or a file appearing) that keeps them all selected.
#include "FileChooser.h"
#include "FolderListModel.h"
#include "LinuxPlatform.h"
#include "PathBytes.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// QTemporaryDir leaves behind what Qt can't list (the Latin-1 names).
void EmptyFolder(const QByteArray& root)
{
    for (const TFolderItem& item : ReadFolder(PathFromBytes(root)).Entries) {
        const QByteArray path = root + PathToBytes(item.Name);
        if (item.IsFolder)
            ::rmdir(path.constData());
        else
            ::unlink(path.constData());
    }
}

// Processor time of this thread: on a busy machine the wall clock also counts the waits for a core.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double MedianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Files named as a camera and an old USB stick name them, all of a kind the dialog lists.
void MakeFiles(const QByteArray& root, int count, const char* const* forms, int formCount)
{
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, forms[i % formCount], i);
        const int fd = ::open(root + name, O_WRONLY | O_CREAT, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// Ctrl+A in the list, then the reload: milliseconds of each, median of three.
bool SelectAllAndReload(int count)
{
    QTemporaryDir dir;
    const QByteArray root = PathToBytes(dir.path()) + '/';
    static const char* const cstClips[] = {"MVI_%06d.MP4", "caf\xe9 %d.avi"};
    MakeFiles(root, count, cstClips, 2);
    std::vector<double> selects, reloads, cpus;
    bool whole = true;
    qsizetype fieldLength = 0;
    for (int run = 0; run < 3; ++run) {
        TFileChooser dialog(TChooserMode::Files, QString(), PathFromBytes(root), "Videos (*.mp4 *.avi)");
        QAction* reload = nullptr;
        for (QAction* action : dialog.actions())
            if (action->shortcut() == QKeySequence(Qt::Key_F5))
                reload = action;
        const double cpu = CpuMs();
        QElapsedTimer timer;
        timer.start();
        dialog.fileList->selectAll(); // what Ctrl+A does in the list
        selects.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        reload->trigger();
        reloads.push_back(timer.nsecsElapsed() / 1e6);
        cpus.push_back(CpuMs() - cpu);
        whole = whole && dialog.fileList->selectionModel()->selectedRows().size() == count;
        fieldLength = dialog.fileNameEdit->text().size();
    }
    EmptyFolder(root);
    const double select = MedianMs(selects), again = MedianMs(reloads), cpu = MedianMs(cpus);
    std::printf("select all of %d files: %.1f ms, then reload keeping them selected: %.1f ms, together %.1f ms, "
                "%.1f ms of processor time (medians of 3; target under 1000 ms for 100000)\n",
                count, select, again, select + again, cpu);
    std::printf("after the reload: %s selected, name field %lld characters\n", whole ? "all still" : "NOT all",
                static_cast<long long>(fieldLength));
    // Judged by processor time, so that other work on the machine does not decide it.
    return whole && !(count >= 100000 && cpu > 1000.0 * count / 100000);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TLinuxPlatform platform;
    SetPlatform(&platform);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int selectCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
    QTemporaryDir dir;
    const QByteArray root = PathToBytes(dir.path()) + '/';
    // Camera names, Latin-1 names, other kinds of file the filter hides, and a few folders.
    static const char* const cstForms[] = {"MVI_%05d.MP4", "caf\xe9 %d.avi", "notes %d.txt", "clip %d.mkv"};
    MakeFiles(root, count, cstForms, 4);
    for (int i = 0; i < 20; ++i)
        ::mkdir(root + "folder " + QByteArray::number(i), 0755);

    const QString folder = PathFromBytes(root).chopped(1);
    const QStringList patterns = {"*.3gp", "*.mp4", "*.m4v", "*.mpeg", "*.mpg", "*.avi", "*.asf",
                                  "*.mov", "*.wmv", "*.flv", "*.swf",  "*.rm",  "*.rmvb"};
    std::vector<double> reads, sorts;
    int rows = 0;
    for (int run = 0; run < 5; ++run) {
        TFolderListModel model;
        model.SetPatterns(patterns);
        QElapsedTimer timer;
        timer.start();
        model.SetFolder(folder);
        reads.push_back(timer.nsecsElapsed() / 1e6);
        rows = model.rowCount();
        timer.restart();
        for (int column = 0; column < TFolderListModel::colCount; ++column)
            model.sort(column, Qt::DescendingOrder);
        sorts.push_back(timer.nsecsElapsed() / 1e6 / int(TFolderListModel::colCount));
    }
    EmptyFolder(root);
    const double read = MedianMs(reads);
    std::printf("folder of %d entries, %d listed\n", count + 20, rows);
    std::printf("read, filter and sort by name: %.1f ms (median of 5; target at most 500 ms for 20000)\n", read);
    std::printf("sort by one column (header click): %.1f ms\n", MedianMs(sorts));
    const bool readInTime = !(count >= 20000 && read > 500.0 * count / 20000);
    const bool selectInTime = SelectAllAndReload(selectCount);
    return readInTime && selectInTime ? 0 : 1;
}

// How long the Open dialog takes to show a big folder: reading it (names as bytes, one stat
// each), filtering, and sorting by each column, as a click on a header does.
#include "FolderListModel.h"
#include "PathBytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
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

double MedianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    const QByteArray root = PathToBytes(dir.path()) + '/';
    // Camera names, Latin-1 names, other kinds of file the filter hides, and a few folders.
    static const char* const cstForms[] = {"MVI_%05d.MP4", "caf\xe9 %d.avi", "notes %d.txt", "clip %d.mkv"};
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, cstForms[i % 4], i);
        const int fd = ::open(root + name, O_WRONLY | O_CREAT, 0644);
        if (fd >= 0)
            ::close(fd);
    }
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
    return count >= 20000 && read > 500.0 * count / 20000 ? 1 : 0;
}

// Probes 500 generated files the way adding files does and reports files per second, then the
// worst single probe over a corpus of damaged copies and huge sparse files.
//   bench_probe [MEDIA_FOLDER] [COUNT]
#include "ControlModels.h"
#include "DamagedMedia.h"
#include "LinuxPlatform.h"
#include "UnitCustomProc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

// Sixteen clips, copied in turn for the speed test. The damaged corpus uses only the first 13, the
// plain clip.* files.
const char* const cstClips[] = {"clip.mp4",  "clip.m4v",          "clip.3gp",     "clip.avi",
                                "clip.asf",  "clip.wmv",          "clip.mov",     "clip.flv",
                                "clip.swf",  "clip.mpg",          "clip.mpeg",    "clip.rm",
                                "clip.rmvb", "eight-seconds.mp4", "odd-size.mp4", "surround-5.1.mp4"};

// Damaged copies made of each clip, each from a different index given to DamagedCopy.
constexpr int cstDamagedPerClip = 40;

// The longest single probe and the name of the file it was on.
struct TWorst
{
    double Seconds = 0;
    QString File;
};

// Every probe of the corpus timed on its own: what counts on the UI thread is the longest wait.
TWorst ProbeDamagedCorpus(TCustomProc& customProc, const QString& media, const QString& folder, int& files,
                          int& refused)
{
    QStringList corpus;
    // A fixed seed, so every run makes the same damaged corpus and worst times can be compared
    // from run to run.
    std::mt19937 random(20240611);
    for (int k = 0; k < 13; ++k) {
        const QString clip = QString::fromLatin1(cstClips[k]);
        QFile source(QDir(media).filePath(clip));
        // A clip missing from the media folder is skipped, not counted as a failure.
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = source.readAll();
        for (int i = 0; i < cstDamagedPerClip; ++i) {
            const TDamagedCopy copy = DamagedCopy(bytes, i, random);
            QFile out(QDir(folder).filePath(QStringLiteral("damaged-%1-%2").arg(i).arg(clip)));
            // Only copies written in full join the corpus.
            if (out.open(QIODevice::WriteOnly) && out.write(copy.Bytes) == copy.Bytes.size())
                corpus << out.fileName();
        }
        // A real header and then 4 GiB of zeros, sparse so it costs no disk.
        QFile huge(QDir(folder).filePath(QStringLiteral("huge-%1").arg(clip)));
        // resize grows the file to 4 GiB after the first 64 KiB of the real clip; all of them must
        // succeed or the file is left out.
        if (huge.open(QIODevice::WriteOnly) && huge.write(bytes.left(65536)) > 0 && huge.resize(qint64(4) << 30))
            corpus << huge.fileName();
    }
    TWorst worst;
    QElapsedTimer timer;
    for (const QString& file : corpus) {
        timer.restart();
        // Only the time of the probe is judged; refusing a damaged file is counted, not treated as
        // failure.
        refused += customProc.ProbeDuration(file) == 0;
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (seconds > worst.Seconds)
            worst = {seconds, QFileInfo(file).fileName()};
        // The 4 GiB files are removed right after their probe; the others go with the temporary
        // folder.
        if (QFileInfo(file).size() > (qint64(1) << 30))
            QFile::remove(file);
    }
    files = static_cast<int>(corpus.size());
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TLinuxPlatform platform;
    SetPlatform(&platform);
    // Without an argument, the media folder comes from a definition given at build time.
    const QString media = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUORVID_BENCH_MEDIA_DIR);
    const int count = argc > 2 ? std::atoi(argv[2]) : 500;
    QTemporaryDir work;
    // Exit 2 marks a setup that could not run, kept apart from 1, a failed check.
    if (!work.isValid() || count <= 0)
        return 2;

    QStringList files;
    const int kinds = static_cast<int>(std::size(cstClips));
    for (int i = 0; i < count; ++i) {
        const QString clip = QString::fromLatin1(cstClips[i % kinds]);
        const QString source = QDir(media).filePath(clip);
        // A four-digit prefix, as in 0007-clip.mp4, keeps each copy's name unique while its
        // extension, which the probe may go by, stays the same.
        const QString target = work.filePath(QStringLiteral("%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(clip));
        if (!QFile::copy(source, target)) {
            std::fprintf(stderr, "cannot copy %s (run scripts/make-test-media first)\n", qPrintable(source));
            return 2;
        }
        files << target;
    }

    TControlModels models;
    TCustomProc customProc(models);
    int refused = 0;
    QElapsedTimer timer;
    timer.start();
    // First pass: ProbeDuration alone over every copy, timed as one block to give files per
    // second.
    for (const QString& file : files)
        refused += customProc.ProbeDuration(file) == 0;
    const double probeSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    // Second pass: the full adding path over the same files, which fills the rows checked at the
    // end.
    customProc.AddSourceFiles(files);
    const double addSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("probe:  %d files in %.3f s = %.0f files/s (%d refused)\n", count, probeSeconds, count / probeSeconds,
                refused);
    std::printf("adding: %d rows in %.3f s = %.0f files/s\n", models.dxTreeSourceFileInfo.RowCount(), addSeconds,
                count / addSeconds);
    // Only the probe pass is held to 200 files a second; the adding speed is only reported.
    std::printf("target: 200 files/s -> %s\n", count / probeSeconds >= 200 ? "met" : "NOT met");

    QTemporaryDir damaged;
    int corpusFiles = 0, corpusRefused = 0;
    const TWorst worst = ProbeDamagedCorpus(customProc, media, damaged.path(), corpusFiles, corpusRefused);
    std::printf("damaged: %d files (%d refused), worst probe %.3f s (%s)\n", corpusFiles, corpusRefused, worst.Seconds,
                qPrintable(worst.File));
    std::printf("target: every probe within 3 s -> %s\n", worst.Seconds <= 3 ? "met" : "NOT met");
    // The exit status needs every copy probed without refusal and added as a row. The speed and 3
    // s targets are printed but don't decide it.
    return refused == 0 && models.dxTreeSourceFileInfo.RowCount() == count ? 0 : 1;
}

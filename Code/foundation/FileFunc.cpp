/*
 * Splits slash-separated paths into folder, file name and last extension, and finds a file name
 * not yet used in a folder. The folder is listed once per search. Non-folder entries and promised
 * paths in the same folder are taken when their base name matches; extensions are not compared, so
 * "a.txt" makes "a.mp4" taken.
 */
#include "FileFunc.h"

#include "Platform.h"
#include "StrFunc.h"

#include <vector>

namespace {

QString FileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderPart(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtensionPart(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype at = name.lastIndexOf(QLatin1Char('.'));
    return at < 0 ? QString() : name.mid(at);
}

} // namespace

QString TFileFunc::FileBaseName(const QString& path)
{
    const QString name = FileNamePart(path);
    const QString after = TStrFunc::TextAfterLast(name, QLatin1Char('.'));
    const qsizetype count = name.size() - after.size() - 1;
    return count > 0 ? name.left(count) : QString();
}

QString TFileFunc::UniqueFileName(const QString& path)
{
    return UniqueFileName(path, {});
}

QString TFileFunc::UniqueFileName(const QString& path, const QStringList& promised)
{
    FWantedBaseName = FileBaseName(path);
    const QString folder = FolderPart(path);
    const QString extension = ExtensionPart(path);

    std::vector<TFolderEntry> entries;
    // A folder that cannot be listed counts as empty, so only promised names can then make a name
    // taken.
    if (!Platform().ListFolder(folder, entries))
        entries.clear();
    auto taken = [&](const QString& baseName) {
        for (const auto& e : entries)
            if (!e.IsPlainFolder && FileBaseName(QLatin1Char('/') + e.Name) == baseName)
                return true;
        for (const QString& p : promised)
            if (FolderPart(p) == folder && FileBaseName(p) == baseName)
                return true;
        return false;
    };

    QString baseName = FWantedBaseName;
    // "clip" taken becomes "clip_1", then "clip_2". The first step compares with the wanted name,
    // so a wanted "clip_5" that is taken becomes "clip_5_1", not "clip_6".
    while (taken(baseName)) {
        if (baseName == FWantedBaseName) {
            baseName += QStringLiteral("_1");
        } else {
            const qsizetype at = baseName.lastIndexOf(QLatin1Char('_'));
            const int number = baseName.mid(at + 1).toInt();
            baseName = baseName.left(at + 1) + QString::number(number + 1);
        }
    }
    return folder + baseName + extension;
}

/*
 * Shows one folder's entries as a four-column table. SetFolder reads the folder through ReadFolder
 * and keeps every entry except dangling links in FAll. Rebuild filters FAll into FShown by hidden
 * names, folders-only mode and name patterns, then sorts it; FRowOfName maps each shown name to
 * its row. Each setter and each reload ends in Rebuild, and sort re-orders FShown in place while
 * keeping persistent indexes on their names.
 */
#include "FolderListModel.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QLocale>
#include <QMimeDatabase>
#include <algorithm>
#include <numeric>
#include <utility>

TFolderListModel::TFolderListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Numeric mode puts "file2" before "file10"; case-insensitive comparison keeps "Apple" and
    // "apple" together.
    FCollator.setNumericMode(true);
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
}

// On a read error the old folder and rows stay as they were and the error text is returned; an
// empty string means success.
QString TFolderListModel::SetFolder(const QString& folder)
{
    TFolderContents listing = ReadFolder(folder);
    if (!listing.Error.isEmpty())
        return listing.Error;
    FFolder = folder;
    FAll.clear();
    // A dangling link names nothing that could be opened.
    for (TFolderItem& entry : listing.Entries)
        if (!entry.LeadsNowhere)
            FAll.push_back(std::move(entry));
    Rebuild();
    return QString();
}

QString TFolderListModel::Reload()
{
    // With no folder set there is nothing to re-read, so this reports success.
    return FFolder.isEmpty() ? QString() : SetFolder(FFolder);
}

void TFolderListModel::SetPatterns(const QStringList& patterns)
{
    FPatterns = patterns;
    Rebuild();
}

void TFolderListModel::SetShowHidden(bool show)
{
    FShowHidden = show;
    Rebuild();
}

void TFolderListModel::SetFoldersOnly(bool only)
{
    FFoldersOnly = only;
    Rebuild();
}

QString TFolderListModel::NameAt(int row) const
{
    return row >= 0 && row < int(FShown.size()) ? FShown[size_t(row)].Entry.Name : QString();
}

QString TFolderListModel::PathAt(int row) const
{
    // Built from the stored Name, not from the shown text, so the path keeps the name's original
    // bytes.
    return row >= 0 && row < int(FShown.size()) ? JoinPath(FFolder, FShown[size_t(row)].Entry.Name) : QString();
}

bool TFolderListModel::IsFolderAt(int row) const
{
    return row >= 0 && row < int(FShown.size()) && FShown[size_t(row)].Entry.IsFolder;
}

int TFolderListModel::RowOf(const QString& name) const
{
    // Gives -1 for a name that is not shown, such as one hidden or filtered out.
    return FRowOfName.value(name, -1);
}

// Must run after every change to FShown's order, because RowOf, sort and Rebuild's reuse of rows
// all rely on this map.
void TFolderListModel::IndexRows()
{
    FRowOfName.clear();
    FRowOfName.reserve(qsizetype(FShown.size()));
    for (size_t i = 0; i < FShown.size(); ++i)
        FRowOfName.insert(FShown[i].Entry.Name, int(i));
}

int TFolderListModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table, so no index has children.
    return parent.isValid() ? 0 : int(FShown.size());
}

int TFolderListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : colCount;
}

QVariant TFolderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(FShown.size()))
        return {};
    const TRow& row = FShown[size_t(index.row())];
    const TFolderItem& entry = row.Entry;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case colName:
            return row.Shown;
        case colSize:
            // Folders show an empty Size cell.
            return entry.IsFolder ? QString() : QLocale().formattedDataSize(entry.Size);
        case colType:
            return row.Type;
        case colModified:
            return QLocale().toString(QDateTime::fromSecsSinceEpoch(entry.ModifiedSecs), QLocale::ShortFormat);
        }
        break;
    case Qt::ToolTipRole:
        // The tooltip appears only where ShownName changed the name for display.
        if (index.column() == colName && row.Shown != entry.Name)
            return tr("%1\nThis name is not valid UTF-8: each \uFFFD stands for a byte of it.").arg(row.Shown);
        break;
    case Qt::DecorationRole:
        if (index.column() == colName) {
            // Built once on first use and shared by every later call.
            static const QFileIconProvider icons;
            return icons.icon(entry.IsFolder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == colSize)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
}

QVariant TFolderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colName:
        return tr("Name");
    case colSize:
        return tr("Size");
    case colType:
        return tr("Type");
    case colModified:
        return tr("Date Modified");
    }
    return {};
}

void TFolderListModel::sort(int column, Qt::SortOrder order)
{
    // Kept so that later Rebuilds sort the same way.
    FSortColumn = column;
    FSortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the selection, are noted by name and moved to that name's new
    // row: a selected "b.txt" that goes from row 0 to row 3 keeps its column and lands on row 3.
    const QModelIndexList before = persistentIndexList();
    QStringList names;
    for (const QModelIndex& index : before)
        names << NameAt(index.row());
    SortRows();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(RowOf(names.at(i)), before.at(i).column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TFolderListModel::Rebuild()
{
    // A full reset, because filtering can change the whole set of rows.
    beginResetModel();
    // What a row needs for showing and sorting is worked out once per name: a reload of a big
    // folder takes it over from the rows shown before.
    std::vector<TRow> before;
    before.swap(FShown);
    // Maps each name shown before to its position in before, for reuse below.
    const QHash<QString, int> rowBefore = std::exchange(FRowOfName, {});
    FShown.reserve(FAll.size());
    for (const TFolderItem& entry : FAll) {
        if (!FShowHidden && entry.Name.startsWith(QLatin1Char('.')))
            continue;
        // Folders always pass the patterns; files are dropped in folders-only mode or when no
        // pattern matches.
        if (!entry.IsFolder && (FFoldersOnly || !NameMatchesAny(entry.Name, FPatterns)))
            continue;
        const int old = rowBefore.value(entry.Name, -1);
        // A row is reused only for the same name with the same folder or file kind; Entry is
        // replaced so size and date are current, while the shown text, type and sort key are kept.
        if (old >= 0 && before[size_t(old)].Entry.IsFolder == entry.IsFolder) {
            TRow& row = before[size_t(old)];
            row.Entry = entry;
            FShown.push_back(std::move(row));
            continue;
        }
        const QString shown = ShownName(entry.Name);
        // Folded first: without a locale (LANG=C) the collator would put every capital first.
        FShown.push_back({entry, shown, TypeText(entry), FCollator.sortKey(shown.toCaseFolded())});
    }
    SortRows();
    endResetModel();
}

void TFolderListModel::SortRows()
{
    // Sorted as positions, then moved once: the rows themselves are too big to shuffle about.
    std::vector<int> order(FShown.size());
    // order starts as 0, 1, …, n-1 and ends up listing the old positions in the new order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return Before(FShown[size_t(a)], FShown[size_t(b)]); });
    std::vector<TRow> sorted;
    sorted.reserve(FShown.size());
    for (int at : order)
        sorted.push_back(std::move(FShown[size_t(at)]));
    FShown.swap(sorted);
    IndexRows();
}

bool TFolderListModel::Before(const TRow& rowA, const TRow& rowB) const
{
    const TFolderItem& a = rowA.Entry;
    const TFolderItem& b = rowB.Entry;
    // Folders stay above files whichever way the list is sorted, as file managers keep them.
    if (a.IsFolder != b.IsFolder)
        return a.IsFolder;
    int c = 0;
    switch (FSortColumn) {
    case colSize:
        c = a.Size < b.Size ? -1 : a.Size > b.Size ? 1 : 0;
        break;
    case colType:
        c = FCollator.compare(rowA.Type, rowB.Type);
        break;
    case colModified:
        c = a.ModifiedSecs < b.ModifiedSecs ? -1 : a.ModifiedSecs > b.ModifiedSecs ? 1 : 0;
        break;
    default:
        break;
    }
    if (c == 0)
        c = rowA.Key.compare(rowB.Key);
    if (c == 0) // names that differ only in undecodable bytes still keep one order
        c = a.Name.compare(b.Name);
    // Descending reverses the test: sizes 10 and 20 give c = -1, so 10 comes first ascending and
    // 20 comes first descending.
    return FSortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
}

QString TFolderListModel::TypeText(const TFolderItem& entry)
{
    if (entry.IsFolder)
        return tr("Folder");
    // The kind follows the name's ending; one look-up per ending keeps big folders quick.
    const qsizetype dot = entry.Name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 leaves a name such as ".profile" without an ending; "a.TXT" gives ".txt", which is
    // the cache key.
    const QString suffix = dot > 0 ? entry.Name.mid(dot).toLower() : QString();
    const auto known = FTypeOfSuffix.constFind(suffix);
    if (known != FTypeOfSuffix.constEnd())
        return *known;
    static const QMimeDatabase mimes;
    const QList<QMimeType> types =
        suffix.isEmpty() ? QList<QMimeType>() : mimes.mimeTypesForFileName(QStringLiteral("x") + ShownName(suffix));
    const QString type = !types.isEmpty() && !types.first().comment().isEmpty() ? types.first().comment() : tr("File");
    // The fallback "File" is cached too, so an unknown ending is looked up only once.
    FTypeOfSuffix.insert(suffix, type);
    return type;
}

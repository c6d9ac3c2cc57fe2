#pragma once

#include "FolderListing.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QHash>

// The entries of one folder as the Open dialog lists them: folders first, then the files that
// match the chosen patterns; hidden entries only when asked for. Each row keeps the name's
// bytes, so the path built from it opens the very file shown.
class TFolderListModel : public QAbstractTableModel
{
public:
    enum Column
    {
        colName,
        colSize,
        colType,
        colModified,
        colCount
    };

    explicit TFolderListModel(QObject* parent = nullptr);

    // Reads the folder; on failure keeps what was shown and returns the reason.
    QString SetFolder(const QString& folder);
    // Reads the same folder again, as it is now.
    QString Reload();
    void SetPatterns(const QStringList& patterns);
    void SetShowHidden(bool show);
    // Folders alone, for choosing a folder.
    void SetFoldersOnly(bool only);
    bool ShowHidden() const { return FShowHidden; }

    QString Folder() const { return FFolder; }
    QString NameAt(int row) const;
    QString PathAt(int row) const;
    bool IsFolderAt(int row) const;
    // The row showing that name, or -1.
    int RowOf(const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // An entry with the texts that sorting compares, worked out once.
    struct TRow
    {
        TFolderItem Entry;
        QString Shown;
        QString Type;
        QCollatorSortKey Key;
    };

    void Rebuild();
    // Sorts the shown rows by the chosen column and indexes them by name.
    void SortRows();
    void IndexRows();
    bool Before(const TRow& a, const TRow& b) const;
    QString TypeText(const TFolderItem& entry);

    QString FFolder;
    std::vector<TFolderItem> FAll;
    std::vector<TRow> FShown;
    // Row of each shown name: a reload keeps a selection of every row in linear time.
    QHash<QString, int> FRowOfName;
    QStringList FPatterns;
    bool FShowHidden = false;
    bool FFoldersOnly = false;
    int FSortColumn = colName;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    QCollator FCollator;
    QHash<QString, QString> FTypeOfSuffix;
};

#pragma once

#include "FolderListModel.h"

#include <QDialog>
#include <QFileSystemWatcher>
#include <QTimer>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class QTreeView;

// What the chooser hands back: existing files (the Open dialog) or one folder.
enum class TChooserMode
{
    Files,
    Folder
};

// The program's file and folder dialog. It lists folders itself, from the names' bytes, because
// Qt's file dialog leaves out every entry whose name is not valid UTF-8, and hands back paths
// that keep those bytes. Otherwise it works as the usual file dialog: a list with Name, Size,
// Type and Date Modified, places on the left, "Look in", a name field (several names in quotes,
// a path, a folder to go to, or a wildcard), "Files of type", Open and Cancel. For a folder the
// list holds folders only: the selected folder is chosen, or the one shown when none is.
class TFileChooser : public QDialog
{
    Q_OBJECT

public:
    TFileChooser(TChooserMode mode, const QString& title, const QString& initialFolder, const QString& filter = {},
                 QWidget* parent = nullptr);

    QString Folder() const { return FModel.Folder(); }
    // The chosen files, or the chosen folder, once the dialog was accepted.
    QStringList SelectedFiles() const { return FChosen; }
    // Goes to the folder; false (and a message) when it can't be read.
    bool GoTo(const QString& folder);

    void accept() override;

    QComboBox* lookInCombo;
    QToolButton* backButton;
    QToolButton* toParentButton;
    QToolButton* homeButton;
    QListWidget* sidebar;
    QTreeView* fileList;
    QLineEdit* fileNameEdit;
    QComboBox* fileTypeCombo;
    QDialogButtonBox* buttonBox;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Enter(const QString& folder, bool quiet);
    void GoBack();
    void GoUp();
    void Reload();
    void FillLookIn();
    void FillSidebar();
    void PlaceChosen(QListWidgetItem* item);
    void SelectionChanged();
    void FilterChosen(int index);
    bool OpenTyped(const QString& text);
    void ChooseFolder(const QString& folder);
    void UpdateOpenButton();
    QList<int> SelectedRows() const;

    TChooserMode FMode;
    TFolderListModel FModel;
    QList<QStringList> FFilterPatterns;
    QStringList FTypedPatterns;
    QStringList FHistory;
    QStringList FChosen;
    QString FNamesFromSelection;
    QFileSystemWatcher FWatcher;
    QTimer FReloadTimer;
};

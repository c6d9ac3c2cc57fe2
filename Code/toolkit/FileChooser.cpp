/*
 * A file and folder chooser dialog over a TFolderListModel. The look-in combo, the sidebar and the
 * back, up and home buttons all move between folders through GoTo and Enter. Enter loads the
 * folder into the model, records the history and watches the folder for changes. Selecting rows
 * writes their names into the name field and keeps that text in FNamesFromSelection, so accept can
 * tell names that came from the selection from typed text. Typed text is resolved into paths: a
 * folder is entered, a wildcard becomes the list's pattern, and files are checked before they are
 * accepted. The chosen paths are left in FChosen.
 */
#include "FileChooser.h"

#include "PathBytes.h"
#include "Platform.h"
#include "ProgramFont.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <functional>

namespace {

// The role under which look-in and sidebar items keep their real path, apart from the name they
// show.
constexpr int cstPathRole = Qt::UserRole + 1;
// Above this many files the name field no longer lists the selected names.
constexpr qsizetype cstMostNamesInField = 100;

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QToolButton* ToolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // The keys Alt+Left, Alt+Up and Alt+Home do the same; the Tab chain stays on the fields.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// With WidgetWithChildrenShortcut, the shortcut fires only while the focus is in the dialog or one
// of its children.
void AddShortcut(QWidget* owner, const QKeySequence& keys, std::function<void()> run)
{
    auto* action = new QAction(owner);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(action, &QAction::triggered, owner, std::move(run));
    owner->addAction(action);
}

// Any '*' or '?' makes the text a pattern. This is only acted on when a single typed name is not
// an existing path.
bool IsPatternText(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

} // namespace

TFileChooser::TFileChooser(TChooserMode mode, const QString& title, const QString& initialFolder, const QString& filter,
                           QWidget* parent)
    : QDialog(parent), FMode(mode)
{
    const bool forFolder = mode == TChooserMode::Folder;
    setObjectName(QStringLiteral("fileChooser"));
    // A window of its own, so it would take the desktop's font: it takes the program's instead.
    setFont(ProgramFont());
    setWindowTitle(title.isEmpty() ? tr("Open") : title);
    setSizeGripEnabled(true);

    auto* lookInLabel = new QLabel(tr("&Look in:"), this);
    lookInCombo = new QComboBox(this);
    lookInCombo->setObjectName(QStringLiteral("lookInCombo"));
    lookInCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lookInCombo->setMinimumContentsLength(20);
    lookInLabel->setBuddy(lookInCombo);
    backButton = ToolButton(this, QStyle::SP_ArrowBack, tr("Back (Alt+Left)"), QStringLiteral("backButton"));
    toParentButton =
        ToolButton(this, QStyle::SP_FileDialogToParent, tr("Parent folder (Alt+Up)"), QStringLiteral("toParentButton"));
    homeButton = ToolButton(this, QStyle::SP_DirHomeIcon, tr("Home folder (Alt+Home)"), QStringLiteral("homeButton"));

    sidebar = new QListWidget(this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setUniformItemSizes(true);

    fileList = new QTreeView(this);
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->setModel(&FModel);
    fileList->setRootIsDecorated(false);
    fileList->setItemsExpandable(false);
    fileList->setUniformRowHeights(true);
    fileList->setAllColumnsShowFocus(true);
    fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList->setSortingEnabled(true);
    fileList->sortByColumn(TFolderListModel::colName, Qt::AscendingOrder);
    fileList->header()->setStretchLastSection(false);
    fileList->header()->setSectionResizeMode(TFolderListModel::colName, QHeaderView::Stretch);
    fileList->setTextElideMode(Qt::ElideMiddle);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(sidebar);
    splitter->addWidget(fileList);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 550});
    splitter->setChildrenCollapsible(false);

    auto* nameLabel = new QLabel(forFolder ? tr("&Folder:") : tr("File &name:"), this);
    fileNameEdit = new QLineEdit(this);
    fileNameEdit->setObjectName(QStringLiteral("fileNameEdit"));
    nameLabel->setBuddy(fileNameEdit);
    auto* typeLabel = new QLabel(tr("Files of &type:"), this);
    fileTypeCombo = new QComboBox(this);
    fileTypeCombo->setObjectName(QStringLiteral("fileTypeCombo"));
    typeLabel->setBuddy(fileTypeCombo);
    // Descriptions and pattern lists are appended in the same order, so combo index i selects
    // FFilterPatterns[i].
    for (const TNameFilter& f : ParseNameFilters(filter)) {
        fileTypeCombo->addItem(f.Description);
        FFilterPatterns << f.Patterns;
    }

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->button(QDialogButtonBox::Open)->setDefault(true);
    // Folder mode keeps one selection, hides the size column and the type filter, and lists
    // folders only.
    if (forFolder) {
        buttonBox->button(QDialogButtonBox::Open)->setText(tr("&Choose"));
        typeLabel->hide();
        fileTypeCombo->hide();
        fileList->setSelectionMode(QAbstractItemView::SingleSelection);
        fileList->setColumnHidden(TFolderListModel::colSize, true);
        FModel.SetFoldersOnly(true);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(lookInLabel);
    top->addWidget(lookInCombo, 1);
    top->addWidget(backButton);
    top->addWidget(toParentButton);
    top->addWidget(homeButton);
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(splitter, 1, 0, 1, 3);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(fileNameEdit, 2, 1);
    grid->addWidget(typeLabel, 3, 0);
    grid->addWidget(fileTypeCombo, 3, 1);
    grid->addWidget(buttonBox, 2, 2, 2, 1);
    grid->setRowStretch(1, 1);

    // The Tab chain closes into a loop: list, name, type, buttons, look-in, sidebar, then back to
    // the list.
    setTabOrder(fileList, fileNameEdit);
    setTabOrder(fileNameEdit, fileTypeCombo);
    setTabOrder(fileTypeCombo, buttonBox);
    setTabOrder(buttonBox, lookInCombo);
    setTabOrder(lookInCombo, sidebar);
    setTabOrder(sidebar, fileList);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &TFileChooser::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &TFileChooser::reject);
    connect(backButton, &QToolButton::clicked, this, [this] { GoBack(); });
    connect(toParentButton, &QToolButton::clicked, this, [this] { GoUp(); });
    connect(homeButton, &QToolButton::clicked, this, [this] { GoTo(Platform().HomeFolder()); });
    connect(lookInCombo, &QComboBox::activated, this,
            [this](int index) { GoTo(lookInCombo->itemData(index, cstPathRole).toString()); });
    connect(sidebar, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { PlaceChosen(item); });
    connect(fileList, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Choosing a folder is the Choose button's (or Return's); a double click goes into it.
        if (FMode == TChooserMode::Folder)
            GoTo(FModel.PathAt(index.row()));
        else
            accept();
    });
    connect(fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
    connect(fileTypeCombo, &QComboBox::currentIndexChanged, this, [this](int index) { FilterChosen(index); });
    connect(fileNameEdit, &QLineEdit::textChanged, this, [this] { UpdateOpenButton(); });
    // Each directory change restarts this 200 ms single-shot timer, so a burst of changes gives
    // one Reload.
    FReloadTimer.setSingleShot(true);
    FReloadTimer.setInterval(200);
    connect(&FReloadTimer, &QTimer::timeout, this, [this] { Reload(); });
    // Files that appear or go while the dialog is open show without a manual refresh.
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FReloadTimer.start(); });

    AddShortcut(this, QKeySequence(Qt::ALT | Qt::Key_Left), [this] { GoBack(); });
    AddShortcut(this, QKeySequence(Qt::ALT | Qt::Key_Up), [this] { GoUp(); });
    AddShortcut(this, QKeySequence(Qt::ALT | Qt::Key_Home), [this] { GoTo(Platform().HomeFolder()); });
    AddShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_H), [this] {
        FModel.SetShowHidden(!FModel.ShowHidden());
        SelectionChanged();
    });
    AddShortcut(this, QKeySequence(Qt::Key_F5), [this] { Reload(); });

    fileList->installEventFilter(this);
    sidebar->installEventFilter(this);

    // With no filter at all, value(0) gives an empty pattern list.
    FModel.SetPatterns(FFilterPatterns.value(0));
    FillSidebar();
    const QString home = Platform().HomeFolder();
    // Both attempts are quiet: an initial folder that cannot be opened falls back to home without
    // a message.
    if (!Enter(FolderToOpen(initialFolder, WithoutTrailingSlashes(home)), true))
        Enter(WithoutTrailingSlashes(home), true);
    UpdateOpenButton();

    const int line = fontMetrics().height();
    // The size is scaled to the font: 54 by 30 text lines, so a 17-pixel line gives 918 by 510.
    resize(line * 54, line * 30);
    fileNameEdit->setFocus();
}

bool TFileChooser::GoTo(const QString& folder)
{
    return Enter(WithoutTrailingSlashes(folder), false);
}

// On an error the model reports a message and nothing else here changes, so the dialog stays in
// the folder it was in. The folder being left is pushed onto the history only when it differs from
// the new one.
bool TFileChooser::Enter(const QString& folder, bool quiet)
{
    const QString previous = FModel.Folder();
    const QString error = FModel.SetFolder(folder);
    if (!error.isEmpty()) {
        if (!quiet)
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1\nThis folder cannot be opened: %2.").arg(ShownName(folder), error));
        return false;
    }
    if (!previous.isEmpty() && previous != folder)
        FHistory << previous;
    // Only one folder is watched at a time: the old folder is dropped before the new one is added.
    if (!FWatcher.directories().isEmpty())
        FWatcher.removePaths(FWatcher.directories());
    // The watcher takes names as UTF-8 only; a folder named otherwise is refreshed with F5.
    if (ShownName(folder) == folder)
        FWatcher.addPath(folder);
    FillLookIn();
    backButton->setEnabled(!FHistory.isEmpty());
    toParentButton->setEnabled(folder != QLatin1String("/"));
    // Clears the name field only when it still holds the old selection's names; text the person
    // typed stays.
    if (FNamesFromSelection == fileNameEdit->text())
        fileNameEdit->clear();
    FNamesFromSelection.clear();
    fileNameEdit->setPlaceholderText(QString());
    fileList->scrollToTop();
    // Sizes, kinds and dates shown whole; the name takes the rest of the width.
    for (int column : {TFolderListModel::colSize, TFolderListModel::colType, TFolderListModel::colModified})
        fileList->resizeColumnToContents(column);
    return true;
}

// Pops entries until one opens; entries that fail to open are dropped. For example, with history
// [A, B] and current C: B is taken, depth becomes 1, Enter(B) pushes C to give [A, C], and
// resize(1) leaves [A].
void TFileChooser::GoBack()
{
    while (!FHistory.isEmpty()) {
        const QString folder = FHistory.takeLast();
        const qsizetype depth = FHistory.size();
        if (Enter(folder, true)) {
            // Going back is not a step to go back from.
            FHistory.resize(depth);
            backButton->setEnabled(!FHistory.isEmpty());
            return;
        }
    }
}

void TFileChooser::GoUp()
{
    const QString folder = FModel.Folder();
    if (folder == QLatin1String("/"))
        return;
    // The child's name is taken before leaving, so "/home/u" remembers "u" and puts the current
    // row on it in the parent.
    const QString child = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    if (!GoTo(ParentFolder(folder)))
        return;
    // The folder just left is where the person is likely to look next.
    const int row = FModel.RowOf(child);
    if (row >= 0)
        fileList->setCurrentIndex(FModel.index(row, 0));
}

void TFileChooser::Reload()
{
    // The selection, current row and typed text are saved by name, because reloading rebuilds the
    // rows and their numbers may change.
    QStringList selected;
    for (int row : SelectedRows())
        selected << FModel.NameAt(row);
    const QString current = FModel.NameAt(fileList->currentIndex().row());
    const QString typed = fileNameEdit->text();
    const bool fromSelection = typed == FNamesFromSelection;
    const QString error = FModel.Reload();
    if (!error.isEmpty()) {
        // The folder itself went away: show the nearest one that is still there.
        Enter(FolderToOpen(FModel.Folder(), WithoutTrailingSlashes(Platform().HomeFolder())), true);
        return;
    }
    // Rows found by name, joined into runs: one range for a whole list selected, however long.
    QList<int> rows;
    for (const QString& name : selected) {
        const int row = FModel.RowOf(name);
        if (row >= 0)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    // Consecutive rows merge into one range: rows 2, 3, 4 and 7 give 2–4 and 7–7.
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows.at(last + 1) == rows.at(last) + 1)
            ++last;
        selection.append(QItemSelectionRange(FModel.index(rows.at(first), 0),
                                             FModel.index(rows.at(last), TFolderListModel::colCount - 1)));
        first = last + 1;
    }
    const int currentRow = FModel.RowOf(current);
    if (currentRow >= 0)
        fileList->selectionModel()->setCurrentIndex(FModel.index(currentRow, 0), QItemSelectionModel::NoUpdate);
    // Selecting fires SelectionChanged, which may rewrite the field. Text the person had typed is
    // then put back.
    fileList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!fromSelection)
        fileNameEdit->setText(typed);
}

// Lists the current folder and each parent up to "/": "/home/u" gives "/home/u", "/home", "/".
// Each item stores its real path for the activated handler.
void TFileChooser::FillLookIn()
{
    lookInCombo->clear();
    static const QFileIconProvider icons;
    QString folder = FModel.Folder();
    for (;;) {
        lookInCombo->addItem(icons.icon(QAbstractFileIconProvider::Folder), ShownName(folder));
        lookInCombo->setItemData(lookInCombo->count() - 1, folder, cstPathRole);
        if (folder == QLatin1String("/"))
            break;
        folder = ParentFolder(folder);
    }
    lookInCombo->setCurrentIndex(0);
    lookInCombo->setToolTip(ShownName(FModel.Folder()));
}

void TFileChooser::FillSidebar()
{
    static const QFileIconProvider icons;
    const auto add = [this](const QIcon& icon, const QString& text, const QString& path) {
        auto* item = new QListWidgetItem(icon, text, sidebar);
        item->setData(cstPathRole, path);
        item->setToolTip(ShownName(path));
    };
    // The sidebar order is: Home; the desktop, movies and downloads folders when they exist and
    // differ from home; the root; then the folders under the mount parents.
    const QString home = WithoutTrailingSlashes(Platform().HomeFolder());
    add(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"), home);
    for (auto location :
         {QStandardPaths::DesktopLocation, QStandardPaths::MoviesLocation, QStandardPaths::DownloadLocation}) {
        const QString path = WithoutTrailingSlashes(QStandardPaths::writableLocation(location));
        if (!path.isEmpty() && path != home && PathIsFolder(path))
            add(icons.icon(QAbstractFileIconProvider::Folder),
                ShownName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)), path);
    }
    add(icons.icon(QAbstractFileIconProvider::Computer), tr("File System"), QStringLiteral("/"));
    // Removable drives, where old names in other encodings are most often found.
    const QString user = qEnvironmentVariable("USER");
    QStringList mountParents = {QStringLiteral("/media")};
    if (!user.isEmpty())
        mountParents << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    for (const QString& parent : mountParents) {
        for (const TFolderItem& entry : ReadFolder(parent).Entries) {
            // The entry named after the user is skipped, because /media/<user> is already searched
            // as a parent of its own.
            if (!entry.IsFolder || entry.Name == user)
                continue;
            add(icons.icon(QAbstractFileIconProvider::Drive), ShownName(entry.Name), JoinPath(parent, entry.Name));
        }
    }
    // Leaves no row current, so no place looks chosen until one is clicked.
    sidebar->setCurrentRow(-1);
}

void TFileChooser::PlaceChosen(QListWidgetItem* item)
{
    if (item)
        GoTo(item->data(cstPathRole).toString());
}

// Sorting and unique keep each row once, even if ranges overlap.
QList<int> TFileChooser::SelectedRows() const
{
    // Read from the ranges: whole rows are selected, and a list selected whole is one range.
    QList<int> rows;
    for (const QItemSelectionRange& range : fileList->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TFileChooser::SelectionChanged()
{
    // Only file rows count toward the name text. A single selected folder, with no files, shows
    // the folder's own name.
    const QList<int> rows = SelectedRows();
    QList<int> fileRows;
    for (int row : rows)
        if (!FModel.IsFolderAt(row))
            fileRows << row;
    QString text;
    QString count;
    if (fileRows.size() > cstMostNamesInField) {
        // Thousands of quoted names are no field to read or edit: as GTK's chooser leaves its
        // name entry empty for a big selection, the field says how many are chosen and Open
        // takes the selected rows.
        count = tr("%n files selected", nullptr, int(fileRows.size()));
    } else if (fileRows.size() == 1) {
        text = ShownName(FModel.NameAt(fileRows.first()));
    } else if (fileRows.size() > 1) {
        QStringList quoted;
        for (int row : fileRows)
            quoted << Quoted(ShownName(FModel.NameAt(row)));
        text = quoted.join(QLatin1Char(' '));
    } else if (rows.size() == 1) {
        text = ShownName(FModel.NameAt(rows.first()));
    }
    fileNameEdit->setPlaceholderText(count);
    // Whatever the person typed stays until the selection says something else.
    if (!text.isEmpty() || !count.isEmpty() || fileNameEdit->text() == FNamesFromSelection) {
        // Above 100 files, the text is empty and the count becomes the placeholder, so the field
        // is cleared and FNamesFromSelection is "". accept then sees "" == "" and takes the
        // selected rows.
        FNamesFromSelection = text;
        fileNameEdit->setText(text);
    }
    UpdateOpenButton();
}

void TFileChooser::FilterChosen(int index)
{
    // Choosing a filter drops any wildcard the person typed earlier.
    FTypedPatterns.clear();
    FModel.SetPatterns(FFilterPatterns.value(index));
    SelectionChanged();
}

void TFileChooser::UpdateOpenButton()
{
    // With nothing selected a folder dialog chooses the folder it shows.
    buttonBox->button(QDialogButtonBox::Open)
        ->setEnabled(FMode == TChooserMode::Folder || !fileNameEdit->text().isEmpty() ||
                     fileList->selectionModel()->hasSelection());
}

// In folder mode the result is: the first selected row when the field still shows the selection;
// the shown folder when the field is empty; otherwise the typed path. In file mode the result is
// the selected file rows, nothing for an empty field, or the typed names.
void TFileChooser::accept()
{
    const QString text = fileNameEdit->text();
    const QList<int> rows = SelectedRows();
    if (FMode == TChooserMode::Folder) {
        if (!rows.isEmpty() && text == FNamesFromSelection) {
            ChooseFolder(FModel.PathAt(rows.first()));
        } else if (text.isEmpty()) {
            ChooseFolder(FModel.Folder());
        } else {
            const QString path =
                ResolveTypedName(text, FModel.Folder(), WithoutTrailingSlashes(Platform().HomeFolder()));
            if (!PathIsFolder(path)) {
                QMessageBox::warning(
                    this, windowTitle(),
                    tr("%1\nFolder not found.\nPlease verify the correct folder name was given.").arg(ShownName(path)));
            } else if (text.endsWith(QLatin1Char('/'))) {
                // A typed path that ends with "/" is a place to go, as in a file manager's bar.
                fileNameEdit->clear();
                GoTo(path);
            } else {
                ChooseFolder(path);
            }
        }
        return;
    }
    // A selection holding only folders chooses nothing: the dialog enters the first of them
    // instead.
    if (!rows.isEmpty() && text == FNamesFromSelection) {
        // The rows themselves, not their shown names: those may stand in for bytes.
        QStringList files;
        for (int row : rows)
            if (!FModel.IsFolderAt(row))
                files << FModel.PathAt(row);
        if (files.isEmpty()) {
            GoTo(FModel.PathAt(rows.first()));
            return;
        }
        FChosen = files;
        QDialog::accept();
        return;
    }
    // With an empty field, Return on a focused folder row enters that folder; otherwise the dialog
    // stays as it is.
    if (text.isEmpty()) {
        const QModelIndex current = fileList->currentIndex();
        if (fileList->hasFocus() && current.isValid() && FModel.IsFolderAt(current.row()))
            GoTo(FModel.PathAt(current.row()));
        return;
    }
    OpenTyped(text);
}

void TFileChooser::ChooseFolder(const QString& folder)
{
    FChosen = {WithoutTrailingSlashes(folder)};
    QDialog::accept();
}

// Returns true only when the dialog accepts. When a typed folder is entered, GoTo's result is
// returned and the dialog stays open.
bool TFileChooser::OpenTyped(const QString& text)
{
    const QString home = WithoutTrailingSlashes(Platform().HomeFolder());
    const QStringList names = SplitTypedNames(text);
    if (names.isEmpty())
        return false;
    // A single name is checked first for a folder to enter, then for a wildcard to filter by. Only
    // after that is it treated as a file.
    if (names.size() == 1) {
        const QString path = ResolveTypedName(names.first(), FModel.Folder(), home);
        if (PathIsFolder(path)) {
            fileNameEdit->clear();
            return GoTo(path);
        }
        if (IsPatternText(names.first()) && !PathExists(path)) {
            // A wildcard lists what matches it, as the file dialogs of every desktop do.
            FTypedPatterns = {names.first()};
            FModel.SetPatterns(FTypedPatterns);
            fileNameEdit->clear();
            return false;
        }
    }
    QStringList paths;
    // Every name must exist and must not be a folder. The first failure shows a warning and keeps
    // the dialog open, with nothing chosen.
    for (const QString& name : names) {
        const QString path = ResolveTypedName(name, FModel.Folder(), home);
        if (!PathExists(path)) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(ShownName(path)));
            return false;
        }
        if (PathIsFolder(path)) {
            QMessageBox::warning(this, windowTitle(), tr("%1\nis a folder, not a file.").arg(ShownName(path)));
            return false;
        }
        paths << path;
    }
    FChosen = paths;
    QDialog::accept();
    return true;
}

bool TFileChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag alone still counts as plain, so the keypad's Enter works like Return.
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    const bool enter = plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    if (watched == fileList && enter) {
        // Handled here alone: the list would also pass the key on to the default button.
        accept();
        return true;
    }
    // Backspace in the list goes to the parent folder, as GoUp does.
    if (watched == fileList && plain && key->key() == Qt::Key_Backspace) {
        GoUp();
        return true;
    }
    if (watched == sidebar && enter) {
        PlaceChosen(sidebar->currentItem());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

#include "QtDialogs.h"

#include "FileChooser.h"
#include "Platform.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

namespace {

QWidget* TopWindow()
{
    QWidget* w = QApplication::activeWindow();
    if (!w) {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget* t : tops)
            if (t->isVisible() && t->isWindow()) {
                w = t;
                break;
            }
    }
    return w;
}

QMessageBox::Icon IconOfKind(int kind)
{
    switch (kind) {
    case mkError:
        return QMessageBox::Critical;
    case mkWarning:
        return QMessageBox::Warning;
    case mkQuestion:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

// A dialog belongs to its owner's window only through the window system, never as a child
// widget: a child would take on every style sheet of the owner (the splash's dark face behind
// the box's black text). It still stays over the owner and opens centred on it.
void BelongTo(QDialog& dialog, QWidget* owner)
{
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    if (!ownerWindow || !ownerWindow->windowHandle())
        return;
    dialog.winId(); // makes the dialog's window now, so it can take the owner
    dialog.windowHandle()->setTransientParent(ownerWindow->windowHandle());
}

int CodeOf(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return idOK;
    case QMessageBox::Yes:
        return idYes;
    case QMessageBox::No:
        return idNo;
    case QMessageBox::Cancel:
        return idCancel;
    default:
        return idNone;
    }
}

} // namespace

bool TQtDialogs::ShowMessage(const QString& text, int kind)
{
    // Not modal: the program's other windows stay usable while the box waits for its OK.
    QMessageBox box(IconOfKind(kind), ApplicationTitle(), text, QMessageBox::Ok);
    BelongTo(box, TopWindow());
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
    return true;
}

int TQtDialogs::ShowPrompt(const QString& text, int type)
{
    QMessageBox::StandardButtons buttons;
    if (type == ptOK)
        buttons = QMessageBox::Ok;
    else if (type == ptYesNo)
        buttons = QMessageBox::Yes | QMessageBox::No;
    else if (type == ptYesNoCancel)
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    else
        return idNone;
    QPointer<QWidget> previous = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Information, ApplicationTitle(), text, buttons);
    BelongTo(box, previous);
    box.setWindowModality(Qt::ApplicationModal);
    const int code = CodeOf(static_cast<QMessageBox::StandardButton>(box.exec()));
    if (previous)
        previous->activateWindow();
    return code;
}

int TQtDialogs::AskYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No);
    BelongTo(box, TopWindow());
    return box.exec() == QMessageBox::Yes ? idYes : idNo;
}

void TQtDialogs::ShowError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
    BelongTo(box, TopWindow());
    box.exec();
}

std::optional<QString> TQtDialogs::InputText(const QString& caption, const QString& prompt, const QString& initial)
{
    QInputDialog dialog;
    BelongTo(dialog, TopWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QStringList TQtDialogs::OpenFiles(const QString& initialFolder, const QString& filter)
{
    TFileChooser dialog(TChooserMode::Files, QString(), initialFolder, filter);
    BelongTo(dialog, TopWindow());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.SelectedFiles();
}

QString TQtDialogs::BrowseFolder(const QString& title)
{
    // Rooted at the user's own folder, not wherever the program happened to be started.
    TFileChooser dialog(TChooserMode::Folder, title, Platform().HomeFolder());
    BelongTo(dialog, TopWindow());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.SelectedFiles().value(0);
}

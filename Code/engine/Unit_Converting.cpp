/*
 * Builds the fixed-layout progress dialog and keeps it a passive mirror of a TConvertingProgress.
 * Every Changed copies all texts and bar ranges across, and VisibleChanged shows or hides the
 * dialog. The Stop button and the close box only call into the model, which does the asking.
 */
#include "Unit_Converting.h"

#include "ConvertingProgress.h"
#include "ErrorHandler.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Creates a white 11-pixel Arial label at a fixed position, sized to its text once; labels whose
// text grows need adjustSize again after setText.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->move(left, top);
    label->adjustSize();
    return label;
}

QProgressBar* MakeBar(QWidget* parent, int left, int top)
{
    auto* bar = new QProgressBar(parent);
    bar->setGeometry(left, top, 321, 17);
    bar->setTextVisible(false);
    return bar;
}

// The range is set before the value because QProgressBar ignores a value outside its current
// range. A 0..0 range, as Stop leaves pbTotal, makes the bar show a busy indicator instead of a
// value.
void ShowBar(QProgressBar* bar, const TProgressBarState& state)
{
    bar->setRange(state.Min, state.Max);
    bar->setValue(state.Position);
}

} // namespace

TfrmConverting::TfrmConverting(TConvertingProgress& model, QWidget* parent) : QDialog(parent), FModel(model)
{
    setWindowTitle(QStringLiteral("Converting"));
    setFixedSize(435, 222);
    setObjectName(QStringLiteral("frmConverting"));
    setStyleSheet(QStringLiteral("#frmConverting { background-color: #2b3a55; }"));

    lblInfo = MakeLabel(this, FModel.lblInfo, 16, 12, true);
    lblCurConvertFileL = MakeLabel(this, QStringLiteral("Current Convert File:"), 16, 44);
    lblCurFileName = MakeLabel(this, QString(), 120, 44);
    // A fixed width keeps a long input path from growing past the dialog; Refresh resizes lblInfo
    // and lblPersent but not this label.
    lblCurFileName->setFixedWidth(281);
    lblTotalFilr = MakeLabel(this, QStringLiteral("Total File:"), 16, 72);
    pbTotal = MakeBar(this, 80, 71);
    lblCurprog = MakeLabel(this, QStringLiteral("Current File:"), 16, 97);
    ProgressBar1 = MakeBar(this, 80, 95);
    lblPersent = MakeLabel(this, FModel.lblPersent, 16, 129);
    btnStop = new QPushButton(QStringLiteral("Stop"), this);
    btnStop->setGeometry(294, 126, 100, 25);
    // The status strip's one panel, 50 wide, holds the latest encoder output.
    auto* strip = new QWidget(this);
    strip->setGeometry(0, 205, 435, 17);
    strip->setStyleSheet(QStringLiteral("background-color: #d4d0c8;"));
    statState = new QLabel(strip);
    statState->setGeometry(2, 0, 50, 17);

    connect(btnStop, &QPushButton::clicked, this, GuardedSlot([this](bool) { FModel.btnStop1Click(); }));
    connect(&FModel, &TConvertingProgress::Changed, this, GuardedSlot([this] { Refresh(); }));
    connect(&FModel, &TConvertingProgress::VisibleChanged, this,
            GuardedSlot([this](bool visible) { FollowVisibility(visible); }));
    // Shows the model's current state before any Changed arrives.
    Refresh();
}

void TfrmConverting::Refresh()
{
    lblInfo->setText(FModel.lblInfo);
    lblInfo->adjustSize();
    lblCurFileName->setText(FModel.lblCurFileName);
    lblPersent->setText(FModel.lblPersent);
    lblPersent->adjustSize();
    statState->setText(FModel.statState);
    ShowBar(pbTotal, FModel.pbTotal);
    ShowBar(ProgressBar1, FModel.ProgressBar1);
}

void TfrmConverting::FollowVisibility(bool visible)
{
    if (visible) {
        Refresh();
        show();
        return;
    }
    FHidingByModel = true;
    hide();
    FHidingByModel = false;
}

void TfrmConverting::closeEvent(QCloseEvent* event)
{
    // The flag is set only during FollowVisibility's hide, and such a close is accepted without
    // calling the model, which would ask the user a second time.
    if (FHidingByModel) {
        event->accept();
        return;
    }
    // The question is asked by the model; the window goes whatever the answer.
    event->accept();
    Guarded([this] { FModel.FormClose(); });
}

void TfrmConverting::keyPressEvent(QKeyEvent* event)
{
    // Escape would hide the window while the run goes on: only Stop and the close box end it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

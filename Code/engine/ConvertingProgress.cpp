/*
 * Holds the state of the converting window as plain values: two clamped bars, label texts and a
 * spinner phase. Encoder output, a half-second timer and the Stop and close actions update that
 * state. Each change ends in Changed, which a view reads back whole, while VisibleChanged tells
 * the view when to show or hide. Each encoder chunk moves the per-file bar from the time read out
 * of the output. The total bar is then derived from that bar and the shared counters of
 * CustomProc.
 */
#include "ConvertingProgress.h"

#include "AppObjects.h"
#include "ControlModels.h"
#include "Dialogs.h"
#include "ErrorHandler.h"
#include "ProgressReading.h"
#include "StrFunc.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"

#include <cmath>

// Lowering Max below Min drags Min down with it, and Position is clamped again into the new range,
// so Min <= Position <= Max holds after every call.
void TProgressBarState::SetMax(int max)
{
    Max = max;
    if (Min > Max)
        Min = Max;
    SetPosition(Position);
}

void TProgressBarState::SetPosition(int position)
{
    Position = position < Min ? Min : (position > Max ? Max : position);
}

// The spinner timer starts at construction and ticks every 500 ms whether or not the window is
// shown.
TConvertingProgress::TConvertingProgress(QObject* parent) : QObject(parent)
{
    FTmrChanging.setInterval(500);
    connect(&FTmrChanging, &QTimer::timeout, this, [this] { Guarded([this] { tmrChangingTimer(); }); });
    FTmrChanging.start();
}

void TConvertingProgress::SetVisible(bool visible)
{
    if (FVisible == visible)
        return;
    FVisible = visible;
    emit VisibleChanged(visible);
}

// Only the first Show of a hidden window resets the display through FormShow; a repeat while
// visible changes nothing.
void TConvertingProgress::Show()
{
    if (FVisible)
        return;
    SetVisible(true);
    FormShow();
}

void TConvertingProgress::Hide()
{
    SetVisible(false);
}

void TConvertingProgress::ResetFileBar()
{
    ProgressBar1.SetPosition(0);
    emit Changed();
}

void TConvertingProgress::FormShow()
{
    // Phase 0 makes the next tick show the first spinner mark.
    FPhase = 0;
    lblCurFileName = CommonLib->ConvertParameter.InputFile;
    lblPersent = QStringLiteral("Current: 1, Total: ") + QString::number(CustomProc->CheckedCount);
    for (TProgressBarState* bar : {&pbTotal, &ProgressBar1}) {
        bar->Min = 0;
        bar->SetMax(1);
        bar->SetPosition(0);
    }
    emit Changed();
}

void TConvertingProgress::OnEncoderOutput(const QString& chunk)
{
    statState = chunk;
    lblCurFileName = CommonLib->ConvertParameter.InputFile;
    actRefreshProgressExecute();
}

void TConvertingProgress::actRefreshProgressExecute()
{
    ++CustomProc->ChunkCount;
    // The first chunk of every file only lands in the status strip.
    if (CustomProc->ChunkCount > 1) {
        RefreshOverall();
        RefreshFileBar();
    }
    emit Changed();
}

void TConvertingProgress::RefreshOverall()
{
    // Uses the per-file bar as it stood before this chunk.
    const int checked = CustomProc->CheckedCount;
    const int done = CustomProc->DoneCount;
    pbTotal.SetMax(checked * 100);
    // The file bar gives a share of one file: position 30 with Max 59 gives 30*100/60 = 50, so
    // with 1 of 3 files done the total bar stands at 150 of 300. The guard covers a Max of -1.
    const int divisor = ProgressBar1.Max + 1;
    if (divisor == 0)
        return;
    pbTotal.SetPosition(ProgressBar1.Position * 100 / divisor + done * 100);
    lblPersent = QStringLiteral("Current: ") + QString::number(done + 1) + QStringLiteral(" , Total: ") +
                 QString::number(checked) + QLatin1Char('.');
}

void TConvertingProgress::RefreshFileBar()
{
    // A length that is negative (end before start) or unreadable can't be a range: the bar
    // then stays at 0 of 1 for the whole file.
    int cutSeconds = -1;
    if (!TryStrToInt(CustomProc->CutSeconds, cutSeconds) || cutSeconds < 0) {
        ProgressBar1.Min = 0;
        ProgressBar1.SetMax(1);
        ProgressBar1.SetPosition(0);
        return;
    }
    ProgressBar1.Min = 0;
    ProgressBar1.SetMax(cutSeconds);

    if (statState.isEmpty())
        return;
    const TConvertParameterStruct& p = CommonLib->ConvertParameter;
    const std::optional<double> read =
        ReadProgressTime(statState.toStdString(), p.FiletypeCodec.toStdString(), p.OutputExt.toStdString());
    // Output that is not a progress line leaves the bar as it was.
    if (!read)
        return;
    // Only whole seconds are kept, held inside the bar's range: 12.9 becomes 12, and with a
    // 10-second cut it is held at 10.
    double seconds = std::trunc(*read);
    if (seconds < ProgressBar1.Min)
        seconds = ProgressBar1.Min;
    if (seconds > ProgressBar1.Max)
        seconds = ProgressBar1.Max;
    ProgressBar1.SetPosition(static_cast<int>(seconds));
}

void TConvertingProgress::tmrChangingTimer()
{
    // The phase runs 1 to 5 and picks spinner[FPhase - 1]; the label switches to converting once
    // the file bar reaches 3 seconds.
    ++FPhase;
    if (FPhase > 5)
        FPhase = 1;
    static const char* const spinner[] = {"|", "/", "-", "\\", "|"};
    const QString mark = QLatin1String(spinner[FPhase - 1]);
    lblInfo = (ProgressBar1.Position < 3 ? QStringLiteral("Installing convert information  ")
                                         : QStringLiteral("Converting  ")) +
              mark;
    emit Changed();
}

void TConvertingProgress::btnStop1Click()
{
    if (Dialogs().AskYesNo(QStringLiteral("Are you sure you want to stop the work ? ")) != idYes)
        return;
    TCustomProc& proc = *CustomProc;
    // Stopped is set and the window hidden before the encoders are stopped, and Hide emits
    // VisibleChanged so the window follows at once. The 0..0 total bar and the "..." count stay
    // until the next FormShow.
    proc.Stopped = true;
    Hide();
    proc.Models().MainFormEnabled.SetChecked(true);
    proc.EndRunAfterThisFile();
    CommonLib->StopEncoder(CommonLib->ConvertParameter.EncoderPath);
    CommonLib->StopEncoder(QStringLiteral("favc"));
    ProgressBar1.SetPosition(0);
    pbTotal.Min = 0;
    pbTotal.SetMax(0);
    pbTotal.SetPosition(0);
    lblPersent = QStringLiteral("Current: 1, Total: ...");
    emit Changed();
}

void TConvertingProgress::FormClose()
{
    // The window is hidden whatever the answer; only a yes ends the run after this file and stops
    // the encoder.
    const bool yes = Dialogs().AskYesNo(QStringLiteral("Are you sure to stop processing ?")) == idYes;
    Hide();
    if (!yes)
        return;
    TCustomProc& proc = *CustomProc;
    proc.Models().MainFormEnabled.SetChecked(true);
    proc.EndRunAfterThisFile();
    CommonLib->StopEncoder(CommonLib->ConvertParameter.EncoderPath);
}

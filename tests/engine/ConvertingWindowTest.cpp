/*
 * Tests that the converting window mirrors a TConvertingProgress model: its fixed texts and
 * layout, showing and hiding with the model, progress read from encoder output lines, and how
 * Stop, the close box and Escape behave. The fixture resets the test doubles, then builds the
 * temporary program folder, the control models, the app objects, the model and the window in that
 * order. It also fills the shared conversion parameters with one checked input clip, a count of
 * two files and a cut length of 8 seconds. Questions are answered from yes/no replies queued on
 * the fake dialogs, whose recorded calls show what was asked.
 */
#include "AppObjects.h"
#include "ControlModels.h"
#include "ConvertingProgress.h"
#include "RealInput.h"
#include "TempProgramFolder.h"
#include "TestEnvironment.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include "Unit_Converting.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

class ConvertingWindowTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Fake dialog calls and queued answers from an earlier test would otherwise spoil the
        // zero-call and one-call counts checked here.
        ResetDoubles();
        Program = std::make_unique<TTempProgramFolder>();
        Models = std::make_unique<TControlModels>();
        Objects = std::make_unique<TAppObjects>(*Models);
        Model = std::make_unique<TConvertingProgress>();
        Window = std::make_unique<TfrmConverting>(*Model);
        // The window shows InputFile as the current file name and CheckedCount as the total once
        // the model is shown. CutSeconds "8" becomes the maximum of the current file's bar.
        CommonLib->ConvertParameter.InputFile = "/media/clip.mp4";
        CommonLib->ConvertParameter.FiletypeCodec = " -vcodec mpeg4 -acodec aac";
        CommonLib->ConvertParameter.OutputExt = ".mp4";
        CustomProc->CheckedCount = 2;
        CustomProc->CutSeconds = "8";
        // One checked source row for the same clip that InputFile names.
        Models->dxTreeSourceFileInfo.AppendRow({"True", "/media/clip.mp4", "", "", "", "", ""});
    }
    void TearDown() override
    {
        // The window is released before the model it was built on, then the app objects; Program
        // and Models go with the fixture itself.
        Window.reset();
        Model.reset();
        Objects.reset();
    }

    std::unique_ptr<TTempProgramFolder> Program;
    std::unique_ptr<TControlModels> Models;
    std::unique_ptr<TAppObjects> Objects;
    std::unique_ptr<TConvertingProgress> Model;
    std::unique_ptr<TfrmConverting> Window;
};

TEST_F(ConvertingWindowTest, HasItsTextsSizesAndPositions)
{
    EXPECT_EQ(Window->windowTitle(), "Converting");
    EXPECT_EQ(Window->size(), QSize(435, 222));
    EXPECT_EQ(Window->lblInfo->text(), "Please wait . . .");
    EXPECT_EQ(Window->lblCurConvertFileL->text(), "Current Convert File:");
    EXPECT_EQ(Window->lblTotalFilr->text(), "Total File:");
    EXPECT_EQ(Window->lblCurprog->text(), "Current File:");
    // Before Show the total is still the placeholder "...".
    EXPECT_EQ(Window->lblPersent->text(), "Current: 1, Total: ...");
    EXPECT_EQ(Window->lblInfo->pos(), QPoint(16, 12));
    EXPECT_EQ(Window->lblCurFileName->geometry().topLeft(), QPoint(120, 44));
    EXPECT_EQ(Window->lblCurFileName->width(), 281);
    EXPECT_EQ(Window->pbTotal->geometry(), QRect(80, 71, 321, 17));
    EXPECT_EQ(Window->ProgressBar1->geometry(), QRect(80, 95, 321, 17));
    EXPECT_EQ(Window->lblPersent->pos(), QPoint(16, 129));
    EXPECT_EQ(Window->btnStop->geometry(), QRect(294, 126, 100, 25));
    EXPECT_TRUE(Window->lblInfo->font().bold());
    EXPECT_EQ(Window->lblCurprog->font().pixelSize(), 11);
}

TEST_F(ConvertingWindowTest, ShowsTheModelAndFollowsItsVisibility)
{
    // Show fills the labels from the fixture: the clip's path, and "Current: 1, Total: 2" from
    // CheckedCount 2.
    Model->Show();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->lblCurFileName->text(), "/media/clip.mp4");
    EXPECT_EQ(Window->lblPersent->text(), "Current: 1, Total: 2");
    // A line without progress fields changes nothing. The next carries time=3.00, so the current
    // bar reads 3 of its maximum 8, the CutSeconds value.
    Model->OnEncoderOutput("first");
    Model->OnEncoderOutput("frame=   75 time=3.00 size=  48kB time=3.00 bitrate= 131.1kbits/s\r");
    EXPECT_EQ(Window->ProgressBar1->maximum(), 8);
    EXPECT_EQ(Window->ProgressBar1->value(), 3);
    // With two files checked the total bar's maximum is 200.
    EXPECT_EQ(Window->pbTotal->maximum(), 200);
    EXPECT_EQ(Window->lblPersent->text(), "Current: 1 , Total: 2.");
    // One timer tick turns the info label into the spinner text.
    Model->tmrChangingTimer();
    EXPECT_EQ(Window->lblInfo->text(), "Converting  |");
    Model->Hide();
    EXPECT_FALSE(Window->isVisible());
    // Hiding by the model asks nothing.
    EXPECT_EQ(FakeDialogs().CountOf("yesno"), 0);
}

TEST_F(ConvertingWindowTest, StopAndCloseGoThroughTheirQuestions)
{
    // Unchecked before Show, so the end of the test can see that stopping or closing does not
    // check it again.
    Models->MainFormEnabled.SetChecked(false);
    Model->Show();
    // Answering No to the Stop question keeps the window shown. Answering Yes hides it and sets
    // CustomProc->Stopped.
    FakeDialogs().YesNoAnswers = {idNo};
    Window->btnStop->click();
    EXPECT_TRUE(Window->isVisible());
    FakeDialogs().YesNoAnswers = {idYes};
    Window->btnStop->click();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(CustomProc->Stopped);

    Models->MainFormEnabled.SetChecked(false);
    CustomProc->Stopped = false;
    Model->Show();
    FakeDialogs().YesNoAnswers = {idNo};
    // The close box asks the same stop question, yet the window and the model end hidden even when
    // the answer is No.
    Window->close();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(Model->Visible());
    EXPECT_FALSE(Models->MainFormEnabled.Checked());
    EXPECT_EQ(FakeDialogs().Calls.back().Text, "Are you sure to stop processing ?");
}

// Escape would hide the window while the encoder goes on: it does nothing at all, wherever the
// focus is. The close box still asks.
TEST_F(ConvertingWindowTest, EscapeLeavesTheWindowShownAndAsksNothing)
{
    Models->MainFormEnabled.SetChecked(false);
    Model->Show();
    // The window must be active so that the key presses reach it.
    ASSERT_TRUE(ShowActive(Window.get()));
    // Kept to show that Escape does not move the conversion on to another row.
    const int row = CustomProc->RowIndex;
    // The first pass leaves the focus where the window put it; the second moves it to Stop, where
    // a focused button could take Escape differently.
    for (const bool onStop : {false, true}) {
        SCOPED_TRACE(onStop ? "focus on Stop" : "focus where the window put it");
        if (onStop) {
            ASSERT_TRUE(TabTo(Window->btnStop));
        }
        PressKey(Qt::Key_Escape);
        // Lets any hide or close that Escape might have queued run before the checks.
        QApplication::processEvents();
        EXPECT_TRUE(Window->isVisible());
        EXPECT_TRUE(Model->Visible());
        EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
        EXPECT_FALSE(Models->MainFormEnabled.Checked());
        EXPECT_FALSE(CustomProc->Stopped);
        EXPECT_EQ(CustomProc->RowIndex, row);
    }

    // After the Escape presses, the close box still asks exactly one yes/no question and hides the
    // window.
    FakeDialogs().YesNoAnswers = {idNo};
    Window->close();
    EXPECT_EQ(FakeDialogs().CountOf("yesno"), 1);
    EXPECT_FALSE(Window->isVisible());
}

#include "Artwork.h"
#include "BitmapButton.h"
#include "SkinnedPanel.h"
#include "SourceListView.h"
#include "StartedProgram.h"
#include "Unit_Convert.h"
#include "Unit_Converting.h"
#include "Unit_Option.h"

#include <QApplication>
#include <QRegion>
#include <gtest/gtest.h>

// The same tests run at scale 1 and, in a second program, at scale 2 (QT_SCALE_FACTOR, read
// once when the application starts, so it is set before main).
#ifndef QUORVID_TEST_SCALE
#define QUORVID_TEST_SCALE 1
#endif
constexpr int cstScale = QUORVID_TEST_SCALE;
// The suite's name says its scale, so the two programs' tests keep apart.
#if QUORVID_TEST_SCALE == 2
#define WindowLookTest WindowLookAtScale2Test
#endif
[[maybe_unused]] const bool cstScaleSet = cstScale == 1 || qputenv("QT_SCALE_FACTOR", QByteArray::number(cstScale));

namespace {

const QColor cstMagenta(255, 0, 255);
const QSize cstWindowSize(686, 519);

bool IsKey(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == (cstMagenta.rgb() & 0xFFFFFF);
}

int CountKey(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            count += IsKey(pixels.pixel(x, y)) && qAlpha(pixels.pixel(x, y)) > 0;
    return count;
}

// The outline of the window at scale 1: the scale-1 background drawn at the window's size.
QRegion OutlineAtScale1(const TFrmMainForm& form)
{
    const QImage background = TArtwork::Picture(QStringLiteral("background.png"), 1);
    const QImage drawn = TSkinnedPanel::StretchBorders(background, form.size(), QMargins(668, 440, 16, 40));
    return TSkinnedPanel::OpaqueRegion(drawn, cstMagenta);
}

} // namespace

class WindowLookTest : public TStartedProgramSuite
{
public:
    void SetUp() override { ASSERT_TRUE(Started && !Started->Terminated); }
};

TEST_F(WindowLookTest, TheArtworkIsTheOneForTheScreensScale)
{
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), cstScale);
    EXPECT_EQ(TArtwork::Scale(), cstScale);
    for (const char* name :
         {"background.png", "logo.jpg", "time-frame.png", "range-outer.png", "range-middle.png", "marker-left.png",
          "marker-right.png", "btn-convert-up.png", "btn-options-hot.png", "btn-close-down.png"}) {
        SCOPED_TRACE(name);
        const QImage base = TArtwork::Picture(QString::fromLatin1(name), 1);
        const QImage shown = TArtwork::Picture(QString::fromLatin1(name));
        ASSERT_FALSE(base.isNull());
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.devicePixelRatio(), cstScale);
        EXPECT_EQ(shown.size(), base.size() * cstScale);
    }
    const TFrmMainForm& form = Started->Form();
    EXPECT_EQ(form.devicePixelRatio(), cstScale);
    EXPECT_EQ(form.pnlBackground->Scaled().devicePixelRatio(), cstScale);
    EXPECT_EQ(form.pnlBackground->Scaled().size(), cstWindowSize * cstScale);
    for (const TBitmapButton* button : {form.btnConvert, form.btnOptions, form.btnWindowClose}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->Up().devicePixelRatio(), cstScale);
        EXPECT_EQ(button->sizeHint(), button->size());
    }
}

// A pixel of the window is in its shape exactly where the drawn background has no key colour
// under it, and the outline is the one of scale 1 but for the steps of the rounded corners.
TEST_F(WindowLookTest, TheMaskMatchesTheOutlineOfTheDrawnArtwork)
{
    const TFrmMainForm& form = Started->Form();
    const QImage drawn = form.pnlBackground->Scaled();
    const QRegion mask = form.mask();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_EQ(mask, form.pnlBackground->Shape());
    int mismatches = 0;
    for (int y = 0; y < form.height(); ++y)
        for (int x = 0; x < form.width(); ++x) {
            bool keyed = false;
            for (int dy = 0; dy < cstScale; ++dy)
                for (int dx = 0; dx < cstScale; ++dx)
                    keyed = keyed || IsKey(drawn.pixel(x * cstScale + dx, y * cstScale + dy));
            mismatches += mask.contains(QPoint(x, y)) == keyed;
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(mask.boundingRect(), QRect(0, 30, 686, 489));
    // Away from the four rounded corners the outline is exactly the one at scale 1.
    const QRegion outline = OutlineAtScale1(form);
    QRegion corners;
    for (const QPoint corner : {QPoint(0, 30), QPoint(670, 30), QPoint(0, 503), QPoint(670, 503)})
        corners += QRect(corner, QSize(16, 16));
    EXPECT_TRUE(mask.xored(outline).subtracted(corners).isEmpty());
    if (cstScale == 1) {
        EXPECT_EQ(mask, outline);
    }
}

// What the window paints is what a compositor shows where the shape only limits the mouse:
// no key colour, and nothing at all outside the shape.
TEST_F(WindowLookTest, TheCutOutsAreSeeThroughNotTheKeyColour)
{
    const TFrmMainForm& form = Started->Form();
    EXPECT_TRUE(form.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QImage shown = const_cast<TFrmMainForm&>(form).grab().toImage();
    EXPECT_EQ(shown.devicePixelRatio(), cstScale);
    ASSERT_EQ(shown.size(), cstWindowSize * cstScale);
    EXPECT_EQ(CountKey(shown), 0);
    const QImage pixels = shown.convertToFormat(QImage::Format_ARGB32);
    const QRegion mask = form.mask();
    int wrong = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const int alpha = qAlpha(pixels.pixel(x, y));
            wrong += mask.contains(QPoint(x / cstScale, y / cstScale)) ? alpha != 255 : alpha != 0;
        }
    EXPECT_EQ(wrong, 0);
}

// The layout has fixed places: each window has one size and tells the window manager so.
TEST_F(WindowLookTest, TheWindowsHaveOneSize)
{
    TFrmMainForm& form = Started->Form();
    const QWidget* windows[] = {&form, Started->Program->frmConverting(), Started->Program->frmOption()};
    for (const QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_EQ(window->size(), window->minimumSize());
    }
    EXPECT_EQ(form.size(), cstWindowSize);
    const QRect list = form.dxTreeSourceFileInfo->geometry();
    for (const QSize asked : {QSize(800, 600), QSize(500, 300)}) {
        form.resize(asked);
        QApplication::processEvents();
        EXPECT_EQ(form.size(), cstWindowSize);
        EXPECT_EQ(form.dxTreeSourceFileInfo->geometry(), list);
    }
}

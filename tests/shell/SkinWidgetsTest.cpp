#include "BitmapButton.h"
#include "SkinnedPanel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor cstMagenta(255, 0, 255);
const QColor cstOlive(128, 128, 0);

// A 100 x 80 picture: magenta everywhere but a grey panel with a 10-pixel magenta rim.
QImage PanelPicture()
{
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(cstMagenta);
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 90; ++x)
            picture.setPixel(x, y, qRgb(61, 65, 77));
    return picture;
}

int CountColour(const QImage& image, QColor colour)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            count += (pixels.pixel(x, y) & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF) && qAlpha(pixels.pixel(x, y)) > 0;
    return count;
}

} // namespace

TEST(SkinnedPanelTest, ShapeLeavesOutExactlyTheTransparentColour)
{
    TSkinnedPanel panel;
    panel.resize(100, 80);
    panel.SetPicture(PanelPicture(), cstMagenta, QMargins(20, 20, 20, 20));
    EXPECT_FALSE(panel.Shape().contains(QPoint(2, 2)));
    EXPECT_FALSE(panel.Shape().contains(QPoint(95, 40)));
    EXPECT_TRUE(panel.Shape().contains(QPoint(10, 10)));
    EXPECT_TRUE(panel.Shape().contains(QPoint(89, 69)));
    EXPECT_EQ(panel.Shape().boundingRect(), QRect(10, 10, 80, 60));
    EXPECT_EQ(panel.mask(), panel.Shape());
}

// Where a shape only limits the mouse (Wayland), what the window paints is what is seen: the
// cut-outs must be see-through, not the transparent colour.
TEST(SkinnedPanelTest, PaintsNothingOutsideTheShape)
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* panel = new TSkinnedPanel(&window);
    panel->SetPicture(PanelPicture(), cstMagenta, QMargins(20, 20, 20, 20));
    window.resize(100, 80);
    panel->setGeometry(window.rect());
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window.mask(), panel->Shape());
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(100, 80));
    EXPECT_EQ(CountColour(shown, cstMagenta), 0);
    for (const QPoint outside : {QPoint(0, 0), QPoint(9, 40), QPoint(95, 75)})
        EXPECT_EQ(qAlpha(shown.pixel(outside)), 0) << outside.x() << "," << outside.y();
    for (const QPoint inside : {QPoint(10, 10), QPoint(50, 40), QPoint(89, 69)})
        EXPECT_EQ(shown.pixel(inside), qRgb(61, 65, 77)) << inside.x() << "," << inside.y();
}

// A picture for a screen at scale 2: the panel draws it with all its pixels, and a pixel of the
// window is in the shape only where none of the picture's four pixels under it is keyed.
TEST(SkinnedPanelTest, APictureAtScale2KeepsItsPixelsAndTheShapeFollowsItsOutline)
{
    QImage picture(200, 160, QImage::Format_RGB32);
    picture.fill(cstMagenta);
    // The rim is 21 picture pixels on the left, 20 elsewhere; one stray keyed pixel inside.
    for (int y = 20; y < 140; ++y)
        for (int x = 21; x < 180; ++x)
            picture.setPixel(x, y, qRgb(61, 65, 77));
    picture.setPixel(61, 80, cstMagenta.rgb());
    picture.setDevicePixelRatio(2);
    TSkinnedPanel panel;
    panel.resize(100, 80);
    panel.SetPicture(picture, cstMagenta, QMargins(20, 20, 20, 20));
    EXPECT_EQ(panel.Scaled().devicePixelRatio(), 2.0);
    EXPECT_EQ(panel.Scaled().size(), QSize(200, 160));
    EXPECT_EQ(panel.Shape().boundingRect(), QRect(11, 10, 79, 60));
    EXPECT_FALSE(panel.Shape().contains(QPoint(10, 40)));
    EXPECT_FALSE(panel.Shape().contains(QPoint(30, 40)));
    EXPECT_TRUE(panel.Shape().contains(QPoint(31, 40)));
    EXPECT_TRUE(panel.Shape().contains(QPoint(30, 41)));
    // Growing keeps the borders as wide in the window's pixels as at scale 1.
    panel.resize(160, 120);
    panel.FitTo(QSize(160, 120));
    EXPECT_EQ(panel.Scaled().size(), QSize(320, 240));
    EXPECT_EQ(panel.Shape().boundingRect(), QRect(11, 10, 139, 100));
}

TEST(SkinnedPanelTest, BordersKeepTheirPixelsWhenThePanelGrows)
{
    TSkinnedPanel panel;
    panel.resize(100, 80);
    panel.SetPicture(PanelPicture(), cstMagenta, QMargins(20, 20, 20, 20));
    panel.resize(160, 120);
    QApplication::sendPostedEvents();
    QResizeEvent resize(QSize(160, 120), QSize(100, 80));
    QApplication::sendEvent(&panel, &resize);
    // The rim stays 10 pixels wide on every side; only the middle grew.
    EXPECT_EQ(panel.Scaled().size(), QSize(160, 120));
    EXPECT_EQ(panel.Shape().boundingRect(), QRect(10, 10, 140, 100));
    EXPECT_EQ(panel.Scaled().pixel(9, 60), cstMagenta.rgb());
    EXPECT_EQ(panel.Scaled().pixel(150, 110), cstMagenta.rgb());
}

TEST(BitmapButtonTest, ShowsUpHotAndDownWithOliveLeftOut)
{
    QImage up(30, 20, QImage::Format_RGB32), hot(30, 20, QImage::Format_RGB32), down(30, 20, QImage::Format_RGB32);
    up.fill(Qt::red);
    hot.fill(Qt::green);
    down.fill(Qt::blue);
    up.setPixel(0, 0, cstOlive.rgb());
    TBitmapButton button;
    button.SetPictures(up, hot, down, cstOlive);
    button.resize(button.sizeHint());
    EXPECT_EQ(button.sizeHint(), QSize(30, 20));
    EXPECT_EQ(qAlpha(button.Up().pixel(0, 0)), 0);
    EXPECT_EQ(button.Up().pixel(1, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(button.CurrentPicture().pixel(5, 5), QColor(Qt::red).rgb());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.CurrentPicture().pixel(5, 5), QColor(Qt::green).rgb());
    button.setDown(true);
    EXPECT_EQ(button.CurrentPicture().pixel(5, 5), QColor(Qt::blue).rgb());
    button.setDown(false);
    // Pictures for a screen at scale 2 keep the button at its size in the window's pixels.
    QImage sharp(60, 40, QImage::Format_RGB32);
    sharp.fill(Qt::red);
    sharp.setDevicePixelRatio(2);
    TBitmapButton scaled;
    scaled.SetPictures(sharp, sharp, sharp, cstOlive);
    EXPECT_EQ(scaled.sizeHint(), QSize(30, 20));
    EXPECT_EQ(scaled.Up().devicePixelRatio(), 2.0);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
}

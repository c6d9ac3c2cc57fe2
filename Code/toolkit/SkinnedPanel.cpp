#include "SkinnedPanel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <vector>

TSkinnedPanel::TSkinnedPanel(QWidget* parent) : QWidget(parent) {}

void TSkinnedPanel::SetPicture(const QImage& picture, QColor transparent, QMargins fixedBorders)
{
    // Only a window not made yet can still get a surface with alpha.
    if (QWidget* top = window(); !top->testAttribute(Qt::WA_WState_Created))
        top->setAttribute(Qt::WA_TranslucentBackground);
    FPicture = picture.convertToFormat(QImage::Format_RGB32);
    FTransparent = transparent;
    FBorders = fixedBorders;
    FScaled = QImage();
    FitTo(size());
}

QImage TSkinnedPanel::StretchBorders(const QImage& picture, QSize size, QMargins borders)
{
    QImage result(size, QImage::Format_RGB32);
    result.fill(Qt::black);
    if (picture.isNull() || size.isEmpty())
        return result;
    const int sw = picture.width(), sh = picture.height();
    const int l = borders.left(), t = borders.top(), r = borders.right(), b = borders.bottom();
    // Source and target columns and rows: border, stretched middle, border.
    const int sx[4] = {0, l, sw - r, sw};
    const int sy[4] = {0, t, sh - b, sh};
    const int tx[4] = {0, l, std::max(l, size.width() - r), size.width()};
    const int ty[4] = {0, t, std::max(t, size.height() - b), size.height()};
    // Cut in the picture's own pixels, whatever its device pixel ratio.
    QImage pixels = picture;
    pixels.setDevicePixelRatio(1);
    QPainter painter(&result);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect source(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRect target(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            if (!source.isEmpty() && !target.isEmpty())
                painter.drawImage(target, pixels, source);
        }
    }
    return result;
}

QRegion TSkinnedPanel::OpaqueRegion(const QImage& picture, QColor transparent)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    const int ratio = std::max(1, qRound(image.devicePixelRatio()));
    const int width = image.width() / ratio, height = image.height() / ratio;
    // One row of whole pixels at a time: a pixel is out when any picture pixel under it is keyed.
    std::vector<bool> opaque(width);
    QRegion region;
    for (int y = 0; y < height; ++y) {
        std::fill(opaque.begin(), opaque.end(), true);
        for (int row = y * ratio; row < (y + 1) * ratio; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            for (int column = 0; column < width * ratio; ++column)
                if ((line[column] & 0xFFFFFF) == key)
                    opaque[column / ratio] = false;
        }
        int x = 0;
        while (x < width) {
            while (x < width && !opaque[x])
                ++x;
            const int start = x;
            while (x < width && opaque[x])
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void TSkinnedPanel::FitTo(QSize size)
{
    if (FPicture.isNull() || size.isEmpty() || (FScaled.deviceIndependentSize().toSize() == size && !FShape.isEmpty()))
        return;
    // Drawn in the picture's own pixels, with its borders as many of them as they are wide.
    const qreal ratio = FPicture.devicePixelRatio();
    FScaled = StretchBorders(FPicture, size * ratio, FBorders * ratio);
    FScaled.setDevicePixelRatio(ratio);
    // The cut-out keys on the exact colour, so the stretched middle never invents new holes.
    FShape = OpaqueRegion(FScaled, FTransparent);
    ApplyShape();
    update();
}

void TSkinnedPanel::ApplyShape()
{
    // The panel is the whole visible window: its shape is the window's. An empty shape would
    // mean no shape at all.
    if (FShape.isEmpty())
        return;
    QWidget* top = window();
    // Set afresh: a shape given before the native window existed is not always passed on.
    top->clearMask();
    top->setMask(FShape);
}

void TSkinnedPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once more after the window is up: xcb drops a shape given while it is being mapped.
    QTimer::singleShot(0, this, [this] { ApplyShape(); });
}

void TSkinnedPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (FScaled.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    // Outside the shape every pixel is cleared, so no trace of the transparent colour is shown
    // where the shape does not cut.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
    painter.setClipRegion(FShape);
    painter.drawImage(0, 0, FScaled);
}

void TSkinnedPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitTo(size());
}

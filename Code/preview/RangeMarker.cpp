/*
 * Shows a picture stretched over the whole widget, with its pure-black pixels painted in the
 * background colour, and turns left-button drags into signals. Each paint rebuilds the image
 * through Rendered and ReplaceBlack. Chevrons draws the double arrow used by imgL and, mirrored,
 * by imgR. One drag gives Pressed, then Dragged with the screen-x distance from the press, then
 * Released.
 */
#include "RangeMarker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TRangeMarker::TRangeMarker(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    // The widget promises to cover all its own pixels, so paintEvent must either draw a full-size
    // image or fill the whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(61, 65, 77));
    setPalette(colours);
}

void TRangeMarker::SetPicture(const QImage& picture)
{
    FPicture = picture;
    update();
}

QImage TRangeMarker::Chevrons()
{
    // Black here becomes the background in ReplaceBlack; the chevrons' backs sit at x 3 and 9,
    // each tip four pixels further right at row 9.
    QImage picture(17, 19, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(214, 224, 240), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (const int offset : {3, 9}) {
        const int tip = offset + 4;
        const int back = offset;
        QPainterPath chevron;
        chevron.moveTo(back, 5);
        chevron.lineTo(tip, 9);
        chevron.lineTo(back, 13);
        painter.drawPath(chevron);
    }
    return picture;
}

QImage TRangeMarker::imgL()
{
    return Chevrons();
}

QImage TRangeMarker::imgR()
{
    return Chevrons().mirrored(true, false);
}

QImage TRangeMarker::ReplaceBlack(const QImage& picture, QColor colour)
{
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = colour.rgb();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0)
                line[x] = background;
    }
    return result;
}

QImage TRangeMarker::Rendered() const
{
    if (FPicture.isNull() || width() <= 0 || height() <= 0)
        return {};
    // Stretch first, then replace: black pixels made by the stretching take the colour as well.
    // A picture for a sharper screen keeps its pixels per point.
    const qreal ratio = FPicture.devicePixelRatio();
    QImage shown =
        ReplaceBlack(FPicture.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation), Background());
    // A 20×30 widget at ratio 2 gets a 40×60 image that still paints at 20×30.
    shown.setDevicePixelRatio(ratio);
    return shown;
}

void TRangeMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage shown = Rendered();
    if (shown.isNull())
        painter.fillRect(rect(), Background());
    else
        painter.drawImage(0, 0, shown);
}

void TRangeMarker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FDragging = true;
    // Screen coordinates keep the distance measured from the same point even if the widget moves
    // during the drag.
    FPressX = qRound(event->globalPosition().x());
    emit Pressed();
}

void TRangeMarker::mouseMoveEvent(QMouseEvent* event)
{
    if (FDragging)
        emit Dragged(qRound(event->globalPosition().x()) - FPressX);
}

void TRangeMarker::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button's release ends the drag; moves keep reporting until then.
    if (!FDragging || event->button() != Qt::LeftButton)
        return;
    FDragging = false;
    emit Released();
}

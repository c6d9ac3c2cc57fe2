/*
 * Draws a button from three pictures chosen by its state. SetPictures keys the transparent colour
 * out of each picture and uses the up picture wherever the hot or down one is missing.
 * CurrentPicture picks down while the button is pressed or checked, hot while the mouse is over an
 * enabled button, and up otherwise. paintEvent stretches that picture over the button and adds the
 * focus mark. The enter and leave events keep the hover flag that this choice reads.
 */
#include "BitmapButton.h"
#include "FocusMark.h"

#include <QKeyEvent>
#include <QPainter>

TBitmapButton::TBitmapButton(QWidget* parent) : QAbstractButton(parent)
{
    // Reached by Tab; a click leaves the focus where the user was typing.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

// Only the RGB bits are compared, so the source alpha plays no part. A matching pixel becomes 0,
// which is fully transparent. With the key 0xFF00FF, the pixel 0xFFFF00FF becomes 0x00000000.
QImage TBitmapButton::KeyOut(const QImage& picture, QColor transparent)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return result;
}

void TBitmapButton::SetPictures(const QImage& up, const QImage& hot, const QImage& down, QColor transparent)
{
    FUp = KeyOut(up, transparent);
    FHot = KeyOut(hot.isNull() ? up : hot, transparent);
    FDown = KeyOut(down.isNull() ? up : down, transparent);
    // sizeHint follows the up picture, so the layout is told that the preferred size may have
    // changed.
    updateGeometry();
    update();
}

const QImage& TBitmapButton::CurrentPicture() const
{
    if (isDown() || isChecked())
        return FDown;
    if (FHovered && isEnabled())
        return FHot;
    return FUp;
}

QSize TBitmapButton::sizeHint() const
{
    // A button with no up picture asks for 20 by 20.
    return FUp.isNull() ? QSize(20, 20) : FUp.deviceIndependentSize().toSize();
}

void TBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A disabled button draws its picture at 45% opacity, whichever picture is current.
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QImage& picture = CurrentPicture();
    if (!picture.isNull())
        painter.drawImage(rect(), picture);
    if (hasFocus())
        PaintFocusMark(painter, rect());
}

void TBitmapButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the base class's; Return presses the focused button as well, once per press.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Auto-repeats are accepted but ignored, so holding Return down gives a single click.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TBitmapButton::enterEvent(QEnterEvent* event)
{
    FHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TBitmapButton::leaveEvent(QEvent* event)
{
    FHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

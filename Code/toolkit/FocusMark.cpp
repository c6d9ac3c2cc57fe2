#include "FocusMark.h"

#include <QPainter>

QColor FocusMarkColour()
{
    // Bright against the dark panel and against every button picture.
    return {255, 200, 64};
}

void PaintFocusMark(QPainter& painter, const QRect& place)
{
    painter.save();
    painter.setOpacity(1.0);
    painter.setPen(QPen(FocusMarkColour(), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(place.adjusted(0, 0, -1, -1));
    painter.restore();
}

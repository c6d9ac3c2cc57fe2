#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// The one mark every control of the skinned windows shows while it has the keyboard focus, so
// the focus can be followed from control to control on the dark panel.
QColor FocusMarkColour();
// A dotted frame just inside the rectangle.
void PaintFocusMark(QPainter& painter, const QRect& place);

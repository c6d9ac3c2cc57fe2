/*
 * Moves a window by mouse drags on the widgets it watches. A left press on a handle's bare surface
 * asks the platform for a system move. Only when that is refused does it record where the window
 * was grabbed, so that later moves with the left button held drag the window by hand until the
 * release. FByHand is the state that BeginMove and the filter share, and the filter's work runs
 * inside Guarded.
 */
#include "WindowMover.h"

#include "ErrorHandler.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

// The mover is a child of the window, so it goes with it; FWindow is a QPointer, so a window that
// is gone reads as null.
TWindowMover::TWindowMover(QWidget* window) : QObject(window), FWindow(window) {}

void TWindowMover::Watch(QWidget* handle)
{
    handle->installEventFilter(this);
}

bool TWindowMover::BeginMove(QPoint globalPos)
{
    // Cleared first, so that a taken system move or a missing window never leaves a hand move
    // running.
    FByHand = false;
    if (!FWindow)
        return false;
    if (QWindow* handle = FWindow->windowHandle(); handle && handle->startSystemMove())
        return true;
    FByHand = true;
    // A press at (500,300) on a window whose frame starts at (450,280) keeps (50,20); a move to
    // (600,400) then puts the frame at (550,380).
    FGrabOffset = globalPos - FWindow->frameGeometry().topLeft();
    return false;
}

bool TWindowMover::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    Guarded([&] {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press that a control on the handle let pass reaches the handle as well; it is
            // still that control's press, never a move.
            const auto* handle = qobject_cast<QWidget*>(watched);
            // A null childAt means no control lies under the press.
            const bool onHandleItself = handle && !handle->childAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && onHandleItself) {
                BeginMove(mouse->globalPosition().toPoint());
                // The press is consumed whether the window manager or the hand move took it.
                handled = true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (FByHand && FWindow && (mouse->buttons() & Qt::LeftButton)) {
                FWindow->move(mouse->globalPosition().toPoint() - FGrabOffset);
                handled = true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // A release ends only a hand move; any other release passes on.
            if (FByHand) {
                FByHand = false;
                handled = true;
            }
            break;
        default:
            break;
        }
    });
    return handled;
}

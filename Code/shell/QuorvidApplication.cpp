#include "QuorvidApplication.h"

#include "ErrorHandler.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QWidget>

TQuorvidApplication::TQuorvidApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQuorvidApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return Deliver(receiver, event);
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        ReportUnknownException();
    }
    return false;
}

bool TQuorvidApplication::Deliver(QObject* receiver, QEvent* event)
{
    // Qt passes a key press from the widget it was sent to up to its parents, each a delivery of
    // its own; "the first one" can only be told here, where the whole passage is one call.
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType() || !FKeyPressHook ||
        FKeysInDelivery.contains(event))
        return QApplication::notify(receiver, event);
    FKeysInDelivery.append(event);
    const auto done = qScopeGuard([this, event] { FKeysInDelivery.removeOne(event); });
    // A copy: the hook may replace itself, and a failing command must not keep the key from
    // its control.
    const TKeyPressHook hook = FKeyPressHook;
    Guarded([&] { hook(static_cast<QWidget*>(receiver), *static_cast<const QKeyEvent*>(event)); });
    return QApplication::notify(receiver, event);
}

#pragma once

#include <QApplication>
#include <QList>
#include <functional>

class QKeyEvent;

// The application object: the last guard of the general error handler, for anything that
// escapes a handler written without one, and the one place that sees each key press once.
class TQuorvidApplication : public QApplication
{
    Q_OBJECT
public:
    TQuorvidApplication(int& argc, char** argv);

    // Runs once for every key press, before the widget it was sent to gets it (the focused
    // control, or a window when none has focus), however far the press then travels up the
    // widgets and wherever a command run meanwhile moves the focus.
    using TKeyPressHook = std::function<void(QWidget* receiver, const QKeyEvent& key)>;
    void SetKeyPressHook(TKeyPressHook hook) { FKeyPressHook = std::move(hook); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool Deliver(QObject* receiver, QEvent* event);

    TKeyPressHook FKeyPressHook;
    // Key presses on their way through the widgets; a press handed on to another widget (an
    // editor, say) is the same press.
    QList<const QEvent*> FKeysInDelivery;
};

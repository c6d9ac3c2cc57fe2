#include "RealInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

QWidget* FocusedControl()
{
    QWidget* focused = QApplication::focusWidget();
    EXPECT_NE(focused, nullptr) << "no control has the keyboard focus";
    return focused;
}

namespace {

// Where the window system hands a key: the focused control, or the active window itself when
// no control has the focus.
QWidget* KeyReceiver()
{
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    EXPECT_NE(receiver, nullptr) << "no window is active";
    return receiver;
}

} // namespace

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget* receiver = KeyReceiver())
        QTest::keyClick(receiver, key, modifiers);
}

void TypeText(const QString& text)
{
    // The focus may move while typing (a completer, a dialog): ask again for every key.
    for (const QChar c : text)
        if (QWidget* receiver = KeyReceiver())
            QTest::keyClicks(receiver, QString(c));
}

bool TabTo(QWidget* target, int maxPresses)
{
    const auto reached = [target] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == target || focused == target->focusProxy() || target->isAncestorOf(focused));
    };
    for (int i = 0; i < maxPresses && !reached(); ++i)
        PressKey(Qt::Key_Tab);
    return reached();
}

namespace {

// Mouse events enter through the window, as the window system delivers them: Qt finds the
// control under the pointer, moves the focus and grabs the mouse on its own.
QPoint InWindow(QWindow* window, QPoint global)
{
    return window->mapFromGlobal(global);
}

QWindow* WindowOf(QWidget* widget)
{
    QWindow* window = widget->window()->windowHandle();
    EXPECT_NE(window, nullptr) << "the widget's window is not shown";
    return window;
}

} // namespace

void ClickWithMouse(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    if (QWindow* window = WindowOf(widget))
        QTest::mouseClick(window, Qt::LeftButton, modifiers, InWindow(window, widget->mapToGlobal(at)));
}

void DoubleClickWithMouse(QWidget* widget, QPoint at)
{
    QWindow* window = WindowOf(widget);
    if (!window)
        return;
    // Two presses and releases in quick succession; Qt makes the second press the double click.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(window, widget->mapToGlobal(at)));
}

void DragWithMouse(QWidget* widget, QPoint from, QPoint by)
{
    QWindow* window = WindowOf(widget);
    if (!window)
        return;
    // The pointer moves over the screen; the window may move under it.
    const QPoint start = widget->mapToGlobal(from);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, InWindow(window, start));
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, InWindow(window, start + by * i / steps));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, InWindow(window, start + by));
}

bool ShowActive(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return WaitActive(window);
}

bool WaitActive(QWidget* window)
{
    // A window counts as active while its owner is; keys follow the application's own choice.
    const auto active = [window] { return QApplication::activeWindow() == window->window(); };
    if (QTest::qWaitFor(active, 500))
        return true;
    // The offscreen platform does not always activate a window that shows; a window manager
    // would give it the focus.
    QApplication::setActiveWindow(window->window());
    return QTest::qWaitFor(active, 1500);
}

bool PickFromDropDown(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly);
    if (index < 0)
        return false;
    ClickWithMouse(box, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 2000))
        return false;
    // A release right after the list opened counts as part of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint at = list->visualRect(list->model()->index(index, box->modelColumn())).center();
    QWindow* window = WindowOf(list->viewport());
    if (!window)
        return false;
    QTest::mouseMove(window, InWindow(window, list->viewport()->mapToGlobal(at)));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(window, list->viewport()->mapToGlobal(at)));
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 2000) && box->currentIndex() == index;
}

bool ChooseWithKeys(QComboBox* box, const QString& text)
{
    if (QApplication::focusWidget() != box && !box->isAncestorOf(QApplication::focusWidget()))
        return false;
    PressKey(Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        PressKey(Qt::Key_Down);
    return box->currentText() == text;
}

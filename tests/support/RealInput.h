#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QComboBox;
class QWidget;

// Input as a person gives it: keys go to whichever control has the keyboard focus at that
// moment (never straight to a chosen widget), and the mouse presses at a place on the screen,
// so Qt moves the focus and picks the receiver the way it does for real events.

// The control that has the focus; fails the current test when none has.
QWidget* FocusedControl();
// One key press and release on the focused control (the active window when none has it).
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Typed text, one key per character, each to whichever control has the focus by then.
void TypeText(const QString& text);
// Tabs through the window until the target (or the control it hands its focus to) has the
// focus; false when a full round of the tab chain never reaches it.
bool TabTo(QWidget* target, int maxPresses = 64);
// A left click at a point of the widget (its centre by default), with keys held if given.
void ClickWithMouse(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A double click with the left button at a point of the widget.
void DoubleClickWithMouse(QWidget* widget, QPoint at);
// Press, move by the offset in a few steps, release: a drag with the left button.
void DragWithMouse(QWidget* widget, QPoint from, QPoint by);
// Shows the window and waits until it is active, so focus and keys behave as on a desktop.
bool ShowActive(QWidget* window);
// Waits until a window that showed by itself (a dialog) is the active one, as a person waits
// for it before typing.
bool WaitActive(QWidget* window);
// Opens the drop-down of the box with a click on its arrow and clicks the entry with the text;
// false when the list did not open or holds no such entry.
bool PickFromDropDown(QComboBox* box, const QString& text);
// Chooses the entry with the text with the arrow keys, the box having the focus.
bool ChooseWithKeys(QComboBox* box, const QString& text);

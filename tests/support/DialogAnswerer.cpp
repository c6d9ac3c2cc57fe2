/*
 * A 20 ms timer checks the top-level windows, so the check runs inside whichever event loop is
 * spinning, a dialog's exec() included.
 */
#include "DialogAnswerer.h"

#include "RealInput.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

TDialogAnswerer::TDialogAnswerer(std::function<bool(const QWidget*)> isDialog, std::function<void(QWidget*)> answer)
    : FIsDialog(std::move(isDialog)), FAnswer(std::move(answer))
{
    FTimer.setInterval(20);
    connect(&FTimer, &QTimer::timeout, this, [this] { Look(); });
    FTimer.start();
}

void TDialogAnswerer::Look()
{
    // An answer runs the event loop, which may close and delete any of these windows.
    const QWidgetList tops = QApplication::topLevelWidgets();
    // QPointer copies make a window that an earlier answer deleted read as null.
    const QList<QPointer<QWidget>> windows(tops.begin(), tops.end());
    for (const QPointer<QWidget>& window : windows) {
        QWidget* w = window.data();
        // FDone makes sure each dialog is answered once, even if it stays visible.
        if (!w || !w->isVisible() || !FIsDialog(w) || FDone.contains(w))
            continue;
        FDone << w;
        ++Shown;
        (void)QTest::qWaitForWindowExposed(w);
        EXPECT_TRUE(WaitActive(w));
        FAnswer(w);
        // window is read again here because the answer may have deleted the widget.
        if (auto* dialog = qobject_cast<QDialog*>(window.data()); dialog && dialog->isVisible())
            dialog->reject();
    }
}

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers each dialog the moment it shows, as the person in front of it would, after it has laid
// itself out and taken the focus; runs from the event loop that the dialog's exec() runs. Counts
// every dialog that showed. A dialog the answer left open (a failed step) is rejected, so that
// the test goes on instead of hanging.
class TDialogAnswerer : public QObject
{
public:
    TDialogAnswerer(std::function<bool(const QWidget*)> isDialog, std::function<void(QWidget*)> answer);
    int Shown = 0;

private:
    void Look();

    std::function<bool(const QWidget*)> FIsDialog;
    std::function<void(QWidget*)> FAnswer;
    QList<QPointer<QWidget>> FDone;
    QTimer FTimer;
};

// Picks the windows of one dialog class.
template <class TDialog> std::function<bool(const QWidget*)> DialogsOf()
{
    return [](const QWidget* w) { return qobject_cast<const TDialog*>(w) != nullptr; };
}

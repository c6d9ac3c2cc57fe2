#include "QuorvidApplication.h"
#include "TestEnvironment.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TQuorvidApplication& App()
{
    return *qobject_cast<TQuorvidApplication*>(QCoreApplication::instance());
}

// Counts the presses of S a widget itself receives (a typed Ctrl+S also presses Ctrl).
struct TKeyCounter : QObject
{
    int Presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        Presses += event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_S;
        return false;
    }
};

} // namespace

// A window with two edit boxes; the focus in the first. Keys go to the focused widget, as typed.
class KeyPressHookTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ResetDoubles();
        auto* layout = new QVBoxLayout(&Window);
        First = new QLineEdit(&Window);
        Second = new QLineEdit(&Window);
        layout->addWidget(First);
        layout->addWidget(Second);
        Window.show();
        Window.activateWindow();
        First->setFocus();
        ASSERT_TRUE(WaitFor([this] { return First->hasFocus(); }));
        First->installEventFilter(&FirstKeys);
        Window.installEventFilter(&WindowKeys);
    }
    void TearDown() override { App().SetKeyPressHook({}); }

    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Window;
        QTest::keyClick(target, key, modifiers);
    }

    QWidget Window;
    QLineEdit* First = nullptr;
    QLineEdit* Second = nullptr;
    TKeyCounter FirstKeys, WindowKeys;
};

TEST_F(KeyPressHookTest, EachPressIsSeenOnceBeforeItsControlWhereverTheFocusGoes)
{
    const struct
    {
        const char* Name;
        std::function<void()> Command; // what the hook does with the press
    } cases[] = {
        {"nothing", [] {}},
        {"focus left nowhere", [] { QApplication::focusWidget()->clearFocus(); }},
        {"focus to the window's other box", [this] { Second->setFocus(); }},
        {"a failing command", [] { throw std::runtime_error("command failed"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        First->setFocus();
        ASSERT_TRUE(WaitFor([this] { return First->hasFocus(); }));
        FirstKeys.Presses = WindowKeys.Presses = 0;
        FakeDialogs().Calls.clear();
        int seen = 0;
        QWidget* receiver = nullptr;
        int keysBefore = -1;
        App().SetKeyPressHook([&](QWidget* to, const QKeyEvent& key) {
            if (key.key() == Qt::Key_Control)
                return;
            ++seen;
            receiver = to;
            keysBefore = FirstKeys.Presses;
            EXPECT_EQ(key.key(), Qt::Key_S);
            EXPECT_EQ(key.modifiers(), Qt::ControlModifier);
            c.Command();
        });
        // The edit box ignores Ctrl+S, so the press travels on to the window.
        Type(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(receiver, First);
        EXPECT_EQ(keysBefore, 0);
        // Never consumed: the control and its window get the key as well.
        EXPECT_EQ(FirstKeys.Presses, 1);
        EXPECT_EQ(WindowKeys.Presses, 1);
    }
    // The failing command was reported, and only it.
    ASSERT_EQ(FakeDialogs().Calls.size(), 1u);
    EXPECT_EQ(FakeDialogs().Calls[0].Kind, "error");
    EXPECT_EQ(FakeDialogs().Calls[0].Text, "command failed");
}

TEST_F(KeyPressHookTest, ReleasesAndOtherEventsAreNotKeyPresses)
{
    int seen = 0;
    App().SetKeyPressHook([&](QWidget*, const QKeyEvent&) { ++seen; });
    QTest::keyPress(First, Qt::Key_A);
    QTest::keyRelease(First, Qt::Key_A);
    QTest::keyClicks(First, "bc");
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(First->text(), "abc");
    App().SetKeyPressHook({});
    QTest::keyClick(First, Qt::Key_D);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(First->text(), "abcd");
}

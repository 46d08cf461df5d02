#include "keyhook/KeyboardHook.h"

#include "KeyEventSupport.h"
#include "SkinTestSupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <linux/input-event-codes.h>

namespace gm {
namespace {

using test::PressKey;
using test::ReleaseKey;

constexpr std::uint8_t kVkA = 0x41;
constexpr std::uint8_t kVkLeftShift = 160;
constexpr std::uint8_t kVkEsc = 0x1B;

test::SentMessage Press(std::uint8_t key, std::uint32_t time) {
    return {kMessageKeyboardHook, key, static_cast<std::intptr_t>(MakeHookLParam(time, false))};
}
test::SentMessage Release(std::uint8_t key, std::uint32_t time) {
    return {kMessageKeyboardHook, key, static_cast<std::intptr_t>(MakeHookLParam(time, true))};
}

// A shown dialog with a started hook; the dialog records what reaches it.
class KeyboardHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg.ShowModeless();
        ASSERT_EQ(m_hook.StartHook(&m_dlg), 1);
    }
    std::vector<test::SentMessage> HookMessages() const {
        return m_dlg.MessagesNumbered(kMessageKeyboardHook);
    }
    void Deactivate() {
        QEvent event(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&m_dlg, &event);
    }

    test::RecordingDlg m_dlg;
    CKeyboardHook m_hook;
};

TEST_F(KeyboardHookTest, PressesAndReleasesArriveWithTheirTimeAndReleaseFlag) {
    EXPECT_TRUE(m_hook.HasKeyboard());
    EXPECT_EQ(QWidget::keyboardGrabber(), &m_dlg);
    PressKey(&m_dlg, KEY_LEFTSHIFT, 1000);
    PressKey(&m_dlg, KEY_A, 1040);
    ReleaseKey(&m_dlg, KEY_A, 1100);
    ReleaseKey(&m_dlg, KEY_LEFTSHIFT, 1180);
    // The event clock wraps at 2^31 ms in the message.
    PressKey(&m_dlg, KEY_ESC, (std::uint64_t{1} << 31) + 7);
    EXPECT_EQ(HookMessages(), (std::vector<test::SentMessage>{
                                  Press(kVkLeftShift, 1000), Press(kVkA, 1040), Release(kVkA, 1100),
                                  Release(kVkLeftShift, 1180), Press(kVkEsc, 7)}));
    // The key went to the hook only: Escape did not close the dialog.
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.messages.size(), HookMessages().size());
}

TEST_F(KeyboardHookTest, AHeldKeyGivesOnePressAndOneRelease) {
    PressKey(&m_dlg, KEY_A, 100);
    for (std::uint64_t t = 600; t < 1000; t += 33) {
        // X11 repeats as a release and a press at the same time, marked as
        // a repeat or not; other platforms repeat the bare press.
        const bool marked = t % 2 == 0;
        ReleaseKey(&m_dlg, KEY_A, t, marked);
        PressKey(&m_dlg, KEY_A, t, marked);
        PressKey(&m_dlg, KEY_A, t + 1);
    }
    // A quick real press after a release is no repeat.
    ReleaseKey(&m_dlg, KEY_A, 1010);
    PressKey(&m_dlg, KEY_A, 1011);
    // A key held from before the hook started lets go like any other; a key
    // the table has no code for is no message.
    ReleaseKey(&m_dlg, KEY_B, 1020);
    PressKey(&m_dlg, KEY_BRIGHTNESSUP, 1030);
    ReleaseKey(&m_dlg, KEY_A, 1050);
    EXPECT_EQ(HookMessages(),
              (std::vector<test::SentMessage>{Press(kVkA, 100), Release(kVkA, 1010),
                                              Press(kVkA, 1011), Release(0x42, 1020)}));
    // The last release is let through once no repeat press can follow it.
    QElapsedTimer waited;
    waited.start();
    while (HookMessages().size() < 5 && waited.elapsed() < 5000) {
        QTest::qWait(5);
    }
    EXPECT_EQ(HookMessages().back(), Release(kVkA, 1050));
}

TEST_F(KeyboardHookTest, KeysHeldWhenTheKeyboardGoesAreReleasedThen) {
    PressKey(&m_dlg, KEY_LEFTSHIFT, 5000);
    PressKey(&m_dlg, KEY_A, 5020);
    Deactivate();
    const std::vector<test::SentMessage> messages = HookMessages();
    ASSERT_EQ(messages.size(), 4u);
    // The last pressed goes first; both at the same moment, on the event
    // clock, no earlier than the last event.
    EXPECT_EQ(messages[2].first, kVkA);
    EXPECT_EQ(messages[3].first, kVkLeftShift);
    EXPECT_EQ(messages[2].second, messages[3].second);
    const auto lParam = static_cast<std::uint32_t>(messages[2].second);
    EXPECT_TRUE(HookEventIsRelease(lParam));
    EXPECT_GE(HookEventTime(lParam), 5020u);
    EXPECT_FALSE(m_hook.HasKeyboard());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    // The real releases that follow are not reported a second time, nor is
    // a key that still reaches the dialog without the keyboard; coming back
    // takes the keyboard again.
    ReleaseKey(&m_dlg, KEY_A, 5300);
    ReleaseKey(&m_dlg, KEY_LEFTSHIFT, 5310);
    PressKey(&m_dlg, KEY_C, 5320);
    EXPECT_EQ(HookMessages().size(), 4u);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&m_dlg, &activate);
    EXPECT_EQ(QWidget::keyboardGrabber(), &m_dlg);
    ReleaseKey(&m_dlg, KEY_C, 5330);
    PressKey(&m_dlg, KEY_A, 5400);
    EXPECT_EQ(HookMessages().back(), Press(kVkA, 5400));

    // Hiding the dialog lets go as well.
    m_dlg.hide();
    EXPECT_EQ(HookMessages().back().first, kVkA);
    EXPECT_TRUE(HookEventIsRelease(static_cast<std::uint32_t>(HookMessages().back().second)));
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST(HookKeyState, TheReleaseTimeOfALostKeyboardRunsOnFromTheLastEvent) {
    HookKeyState keys;
    keys.OnKey({0x41, false, false, 9000, 200});
    keys.OnKey({0x42, false, false, 9010, 210});
    keys.OnKey({0x43, false, false, 9020, 220});
    // C's release waits for a possible repeat press; losing the keyboard
    // lets it through at its own time before the others.
    EXPECT_TRUE(keys.OnKey({0x43, true, false, 9030, 230}).empty());
    EXPECT_EQ(keys.ReleaseAll(480),
              (std::vector<HookKeyMessage>{{0x43, MakeHookLParam(9030, true)},
                                           {0x42, MakeHookLParam(9280, true)},
                                           {0x41, MakeHookLParam(9280, true)}}));
    EXPECT_TRUE(keys.HeldKeys().empty());
    EXPECT_TRUE(keys.ReleaseAll(500).empty());
}

TEST_F(KeyboardHookTest, StoppingRightAfterAReleaseStillDeliversIt) {
    PressKey(&m_dlg, KEY_A, 100);
    ReleaseKey(&m_dlg, KEY_A, 150);
    PressKey(&m_dlg, KEY_B, 160);
    ReleaseKey(&m_dlg, KEY_B, 170); // held back: a repeat press could follow
    m_hook.StopHook();
    EXPECT_EQ(HookMessages(),
              (std::vector<test::SentMessage>{Press(kVkA, 100), Release(kVkA, 150),
                                              Press(0x42, 160), Release(0x42, 170)}));
}

TEST_F(KeyboardHookTest, StoppingEndsTheMessagesAndGivesTheKeyboardBack) {
    PressKey(&m_dlg, KEY_A, 100);
    m_hook.StopHook();
    m_hook.StopHook(); // harmless twice
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    ReleaseKey(&m_dlg, KEY_A, 200);
    PressKey(&m_dlg, KEY_B, 300);
    Deactivate();
    EXPECT_EQ(HookMessages(), (std::vector<test::SentMessage>{Press(kVkA, 100)}));
    // Keys reach the dialog itself again: Escape cancels it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_dlg, &escape);
    EXPECT_FALSE(m_dlg.isVisible());

    // A hook that goes away while started lets the dialog go too.
    test::RecordingDlg other;
    other.ShowModeless();
    {
        CKeyboardHook shortLived;
        shortLived.StartHook(&other);
        EXPECT_EQ(QWidget::keyboardGrabber(), &other);
    }
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    PressKey(&other, KEY_A, 400);
    EXPECT_TRUE(other.MessagesNumbered(kMessageKeyboardHook).empty());
    EXPECT_EQ(m_hook.StartHook(nullptr), 0);
}

TEST(DesktopKeys, AWaylandSessionKeepsKeysAlsoFromAProgramOnItsXServer) {
    struct Case {
        const char* platform;
        const char* waylandDisplay;
        const char* sessionType;
        bool keeps;
    };
    const Case cases[] = {
        {"wayland", "wayland-0", "wayland", true},
        {"wayland-egl", "", "", true},
        {"xcb", "wayland-0", "", true},
        {"xcb", "", "wayland", true},
        {"xcb", "", "x11", false},
        {"offscreen", "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopKeepsSomeKeys(QString::fromLatin1(c.platform),
                                       QString::fromLatin1(c.waylandDisplay),
                                       QString::fromLatin1(c.sessionType)),
                  c.keeps)
            << c.platform << " " << c.waylandDisplay << " " << c.sessionType;
    }
}

} // namespace
} // namespace gm

/*
 * Drives the shortcut dialog as a user would, with simulated clicks and key events, and checks
 * what it shows and what it returns. Dialogs are shown modelessly, so the test keeps control and
 * can feed events one at a time: clicks set the boxes, key events supply the key, and a click on
 * Confirm, Cancel or Close ends the dialog. A result pairs the displayed name with three bytes:
 * 0x70, a modifier mask and the key's usage. The text table and the learned layout key names live
 * outside the dialogs, so the fixture resets them after each test.
 */
#include "assign_ui/ShortcutDlg.h"

#include "KeyEventSupport.h"
#include "SkinTestSupport.h"
#include "assign/KeyTables.h"
#include "base/TextIds.h"
#include "skin/ButtonControls.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <linux/input-event-codes.h>

namespace gm {
namespace {

// The helpers click at a point of the dialog instead of setting a control's state, so finding the
// control under the pointer and refusing a locked box are tested too.
class ShortcutDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable[textid::Ok] = u"OK";
        TextTable[textid::Cancel] = u"Cancel";
        TextTable[180] = u"Press the key combination";
        TextTable[textid::DesktopKeepsKeys] = u"The desktop keeps some keys";
    }
    // Both tables outlive a dialog. Without this, a key name learned from one test's events could
    // show up in the next test.
    void TearDown() override {
        TextTable.fill(u"");
        ClearLayoutKeyNames();
    }

    static void ClickAt(CDlgBase& dlg, QPoint p) {
        test::Move(&dlg, p);
        test::Press(&dlg, p);
        test::Release(&dlg, p);
    }
    // Takes the middle of the control's current bounds, so the same call works at each scale. A
    // failed assertion returns from this helper only; the calling test carries on.
    static void Click(CDlgBase& dlg, std::uint32_t id) {
        CControlBase* control = dlg.FindControl(id);
        ASSERT_NE(control, nullptr) << id;
        ClickAt(dlg, control->GetBounds().ToQRect().center());
    }
    // The id must name a check button of this dialog, because the cast gives null for another kind
    // of control and its result is used at once.
    static bool Ticked(const CDlgBase& dlg, std::uint32_t id) {
        return dynamic_cast<CCheckButton*>(dlg.FindControl(id))->IsChecked();
    }
    static std::u16string KeyNameShown(const CDlgBase& dlg) {
        return dynamic_cast<CStaticText*>(dlg.FindControl(shortcutid::KeyName))->Caption();
    }
};

TEST_F(ShortcutDlgTest, TheLayoutFollowsTheScaleAndNamesTheKeysWaylandKeeps) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        // The scale has to be in force before the dialog is built, since the bounds checked below
        // are expected to follow it.
        test::ScaleGuard guard(scale);
        for (const bool wayland : {false, true}) {
            CShortcutDlg dlg(nullptr, wayland);
            dlg.ShowModeless();
            EXPECT_EQ(dlg.size(),
                      QSize(geometry::Scaled(429, scale), geometry::Scaled(152, scale)));
            EXPECT_EQ(dlg.FindControl(assignid::Confirm)->GetBounds(),
                      geometry::ScaledRect({260, 110, 329, 130}, scale));
            EXPECT_EQ(dlg.FindControl(shortcutid::Win)->GetBounds(),
                      geometry::ScaledRect({196, 72, 207, 83}, scale));
            // The whole key-alone box lies inside the window, below the buttons,
            // and a click on its middle ticks it.
            const SkinRect keyAlone = dlg.FindControl(shortcutid::KeyAlone)->GetBounds();
            EXPECT_EQ(keyAlone, geometry::ScaledRect({22, 139, 33, 150}, scale));
            // In unscaled units the box spans 139 to 150: inside the window height of 152 and
            // below Confirm, which ends at 130.
            EXPECT_LE(keyAlone.bottom, dlg.height());
            EXPECT_GE(keyAlone.top, dlg.FindControl(assignid::Confirm)->GetBounds().bottom);
            Click(dlg, shortcutid::KeyAlone);
            EXPECT_TRUE(Ticked(dlg, shortcutid::KeyAlone));
            auto* note = dynamic_cast<CStaticText*>(dlg.FindControl(shortcutid::DesktopNote));
            // The note is created for Wayland only, so a null pointer is the right answer in the
            // other pass.
            EXPECT_EQ(note != nullptr, wayland);
            if (note != nullptr) {
                EXPECT_EQ(note->Caption(), u"The desktop keeps some keys");
                EXPECT_LE(note->GetBounds().bottom,
                          dlg.FindControl(assignid::Confirm)->GetBounds().top);
            }
            // Showing the dialog has three effects that closing must undo or that others rely on:
            // it is listed as open, its key hook runs, and it holds the keyboard grab.
            const auto open = OpenDialogs();
            EXPECT_NE(std::find(open.begin(), open.end(), &dlg), open.end());
            EXPECT_TRUE(dlg.Hook().IsStarted());
            EXPECT_EQ(QWidget::keyboardGrabber(), &dlg);
        }
    }
}

TEST_F(ShortcutDlgTest, TheKeyComesFromTheHookAndTheModifiersFromTheBoxes) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> boxes; // clicked in this order
        std::vector<unsigned> keys;       // tapped in this order
        std::u16string shownKey;
        std::optional<ChosenFunction> result;
    };
    // Left and right variants of all four modifiers: tapped and let go with no other key, none may
    // tick a box or count as the captured key.
    const std::vector<unsigned> allModifiers = {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL,
                                                KEY_RIGHTCTRL, KEY_LEFTALT,    KEY_RIGHTALT,
                                                KEY_LEFTMETA,  KEY_RIGHTMETA};
    // The second byte is a sum of bits: Ctrl 0x01, Shift 0x02, Alt 0x04, Win 0x08. Win, Shift and
    // Ctrl together give 0x0B, whatever the order of the clicks, and A adds usage 0x04 as the
    // third byte. A key without a usage, such as F13, still gives a result, with 0 in that place;
    // so does a box ticked without a key.
    const Case cases[] = {
        {"modifier keys alone change nothing", {}, allModifiers, u"", std::nullopt},
        {"Ctrl with no key",
         {shortcutid::Ctrl},
         {},
         u"Ctrl",
         ChosenFunction{u"Ctrl", {0x70, 0x01, 0x00}}},
        {"boxes in their fixed order with the key",
         {shortcutid::Win, shortcutid::Shift, shortcutid::Ctrl},
         {KEY_LEFTSHIFT, KEY_A},
         u"Ctrl+Shift+Win+A",
         ChosenFunction{u"Ctrl+Shift+Win+A", {0x70, 0x0B, 0x04}}},
        {"key alone ignores the ticked boxes",
         {shortcutid::Ctrl, shortcutid::KeyAlone, shortcutid::Alt},
         {KEY_A},
         u"A",
         ChosenFunction{u"A", {0x70, 0x00, 0x04}}},
        {"F13 has a name but no usage",
         {},
         {KEY_F13},
         u"F13",
         ChosenFunction{u"F13", {0x70, 0, 0}}},
        {"a later key replaces an earlier one; Enter and Escape are keys too",
         {},
         {KEY_ENTER, KEY_ESC, KEY_COMMA},
         u",",
         ChosenFunction{u",", {0x70, 0x00, 0x36}}},
        {"nothing captured and no box", {}, {}, u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CShortcutDlg dlg(nullptr, false);
        dlg.ShowModeless();
        for (std::uint32_t box : c.boxes) {
            Click(dlg, box);
        }
        std::uint64_t time = 1000;
        for (unsigned key : c.keys) {
            test::TapKey(&dlg, key, time);
            time += 100;
        }
        EXPECT_EQ(KeyNameShown(dlg), c.shownKey);
        // A QDialog normally closes on Escape and may press a default button on Enter. Here both
        // are capturable keys, so the dialog must still be open after the taps.
        EXPECT_TRUE(dlg.isVisible());
        Click(dlg, assignid::Confirm);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.Result(), c.result);
        // Confirm with neither a box nor a key counts as leaving without a choice: the dialog
        // closes as rejected and the result stays empty.
        EXPECT_EQ(dlg.result(), c.result ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_FALSE(dlg.Hook().IsStarted());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }
}

TEST_F(ShortcutDlgTest, AKeyPressedWhileModifiersAreHeldTicksTheirBoxes) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> boxes; // clicked first
        std::vector<unsigned> held;       // pressed in this order, released after the key
        unsigned key;
        std::vector<std::uint32_t> ticked;
        std::u16string shown;
    };
    // The held keys tick boxes in addition to those ticked by hand. In the second case Shift comes
    // from a click, Alt and Win from the right-hand keys, and the name lists them in the fixed
    // order Shift, Alt, Win.
    const Case cases[] = {
        {"Ctrl and Shift held",
         {},
         {KEY_LEFTCTRL, KEY_LEFTSHIFT},
         KEY_J,
         {shortcutid::Ctrl, shortcutid::Shift},
         u"Ctrl+Shift+J"},
        {"the right-hand keys count too, and a box ticked by hand stays",
         {shortcutid::Shift},
         {KEY_RIGHTALT, KEY_RIGHTMETA},
         KEY_F5,
         {shortcutid::Shift, shortcutid::Alt, shortcutid::Win},
         u"Shift+Alt+Win+F5"},
        {"key alone keeps the boxes clear",
         {shortcutid::KeyAlone},
         {KEY_LEFTCTRL},
         KEY_A,
         {},
         u"A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CShortcutDlg dlg(nullptr, false);
        dlg.ShowModeless();
        for (std::uint32_t box : c.boxes) {
            Click(dlg, box);
        }
        std::uint64_t time = 1000;
        for (unsigned key : c.held) {
            // The time is raised before it is passed, so the first event is at 1100 and later ones
            // follow in order. The modifiers go down first and are let go only after the key has
            // been tapped.
            test::PressKey(&dlg, key, time += 100);
        }
        test::TapKey(&dlg, c.key, time += 100);
        for (unsigned key : c.held) {
            test::ReleaseKey(&dlg, key, time += 100);
        }
        for (std::uint32_t id :
             {shortcutid::Ctrl, shortcutid::Shift, shortcutid::Alt, shortcutid::Win}) {
            // Checks all four boxes, so one ticked by mistake fails as well as one left clear. The
            // modifiers are already up here, which shows that letting them go does not clear the
            // boxes.
            EXPECT_EQ(Ticked(dlg, id), std::count(c.ticked.begin(), c.ticked.end(), id) == 1) << id;
        }
        EXPECT_EQ(KeyNameShown(dlg), c.shown);
        Click(dlg, assignid::Confirm);
        // Must be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(dlg.Result());
        EXPECT_EQ(dlg.Result()->name, c.shown);
    }

    // A modifier let go before the key is not part of the shortcut.
    CShortcutDlg dlg(nullptr, false);
    dlg.ShowModeless();
    test::TapKey(&dlg, KEY_LEFTCTRL, 1000);
    test::TapKey(&dlg, KEY_K, 1200);
    EXPECT_FALSE(Ticked(dlg, shortcutid::Ctrl));
    Click(dlg, assignid::Confirm);
    EXPECT_EQ(dlg.Result(), (ChosenFunction{u"K", {0x70, 0x00, 0x0E}}));
}

TEST_F(ShortcutDlgTest, TheKeysNameFollowsTheLayoutAndItsCodeThePosition) {
    // As the window system reports keys on a French (AZERTY) and a German layout.
    const auto press = [](QWidget* dlg, unsigned evdev, Qt::Key key, const QString& text,
                          std::uint64_t time, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sends the press and, 50 later, its release. The scan code carries the key's position,
        // while the key and the text carry what the layout makes of it; the dialog takes the usage
        // from the first and the name from the others.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers, evdev + kNativeScanCodeOffset, 0, 0, text);
            event.setTimestamp(type == QEvent::KeyPress ? time : time + 50);
            QCoreApplication::sendEvent(dlg, &event);
        }
    };
    struct Case {
        const char* what;
        unsigned evdev;
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        ChosenFunction result;
    };
    // The first case shows the split: the key at the Q position types "a", so the name is A but
    // the usage is 0x14, that of Q, not 0x04. Where the text is no printable character, as for the
    // dead key or keypad Enter, the fixed name is expected. The Shift flag on the Z event leaves
    // the modifier byte at 0, since no Shift key was pressed and no box ticked.
    const Case cases[] = {
        {"a at the Q position",
         KEY_Q,
         Qt::Key_A,
         QStringLiteral("a"),
         Qt::NoModifier,
         {u"A", {0x70, 0x00, 0x14}}},
        {"M at the semicolon position",
         KEY_SEMICOLON,
         Qt::Key_M,
         QStringLiteral("m"),
         Qt::NoModifier,
         {u"M", {0x70, 0x00, 0x33}}},
        {"a letter keeps its name with Shift held",
         KEY_W,
         Qt::Key_Z,
         QStringLiteral("Z"),
         Qt::ShiftModifier,
         {u"Z", {0x70, 0x00, 0x1A}}},
        {"ß at the minus position",
         KEY_MINUS,
         Qt::Key_ssharp,
         QString(QChar(0xDF)),
         Qt::NoModifier,
         {u"\u00DF", {0x70, 0x00, 0x2D}}},
        {"a dead key keeps the fixed name",
         KEY_LEFTBRACE,
         Qt::Key_Dead_Circumflex,
         QString(),
         Qt::NoModifier,
         {u"[", {0x70, 0x00, 0x2F}}},
        {"the ISO key beside left Shift",
         KEY_102ND,
         Qt::Key_Less,
         QStringLiteral("<"),
         Qt::NoModifier,
         {u"<", {0x70, 0x00, 0x64}}},
        {"keypad Enter",
         KEY_KPENTER,
         Qt::Key_Enter,
         QStringLiteral("\r"),
         Qt::KeypadModifier,
         {u"Num Enter", {0x70, 0x00, 0x58}}},
        {"Henkan",
         KEY_HENKAN,
         Qt::Key_Henkan,
         QString(),
         Qt::NoModifier,
         {u"Henkan", {0x70, 0x00, 0x8A}}},
    };
    // The learned names are not cleared between the cases. That works because each case uses a
    // different key position; a new case that repeats one would need a clear in between.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CShortcutDlg dlg(nullptr, false);
        dlg.ShowModeless();
        press(&dlg, c.evdev, c.key, c.text, 1000, c.modifiers);
        EXPECT_EQ(KeyNameShown(dlg), c.result.name);
        Click(dlg, assignid::Confirm);
        EXPECT_EQ(dlg.Result(), c.result);
    }
    // A symbol typed with Shift says nothing about the key's own name.
    ClearLayoutKeyNames();
    CShortcutDlg dlg(nullptr, false);
    dlg.ShowModeless();
    // With Shift held, "?" is the shifted symbol, so the name falls back to "/". The letter case
    // above differs because Z is the same letter with or without Shift.
    press(&dlg, KEY_SLASH, Qt::Key_Question, QStringLiteral("?"), 1000, Qt::ShiftModifier);
    EXPECT_EQ(KeyNameShown(dlg), u"/");
}

TEST_F(ShortcutDlgTest, KeyAloneLocksTheModifierBoxesUntilItIsClearedAgain) {
    CShortcutDlg dlg(nullptr, false);
    dlg.ShowModeless();
    auto* ctrl = dynamic_cast<CCheckButton*>(dlg.FindControl(shortcutid::Ctrl));
    Click(dlg, shortcutid::KeyAlone);
    // This click must have no effect while the key-alone box is ticked; the same click works again
    // once that box is cleared.
    Click(dlg, shortcutid::Ctrl);
    EXPECT_FALSE(ctrl->IsChecked());
    Click(dlg, shortcutid::KeyAlone);
    Click(dlg, shortcutid::Ctrl);
    EXPECT_TRUE(ctrl->IsChecked());
    test::TapKey(&dlg, KEY_DELETE, 10);
    Click(dlg, assignid::Confirm);
    // Ctrl gives 0x01 and Delete the usage 0x4C.
    EXPECT_EQ(dlg.Result(), (ChosenFunction{u"Ctrl+Del", {0x70, 0x01, 0x4C}}));
}

// A box and a key are set first, so Confirm would have had something to return; both ways out must
// discard it and give up the keyboard grab.
TEST_F(ShortcutDlgTest, CancelAndCloseLeaveWithoutAResult) {
    for (std::uint32_t id : {assignid::Cancel, assignid::Close}) {
        CShortcutDlg dlg(nullptr, false);
        dlg.ShowModeless();
        Click(dlg, shortcutid::Ctrl);
        test::TapKey(&dlg, KEY_B, 10);
        // The captured key is held as 0x42, the code of the letter B, and not as the usage that a
        // result carries.
        EXPECT_EQ(dlg.CapturedKey(), std::optional<std::uint8_t>(0x42));
        Click(dlg, id);
        EXPECT_FALSE(dlg.isVisible()) << id;
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << id;
        EXPECT_FALSE(dlg.Result()) << id;
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << id;
    }
}

} // namespace
} // namespace gm

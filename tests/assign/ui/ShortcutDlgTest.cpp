/*
 * Drives CShortcutDlg with simulated clicks and key taps and checks the function it leaves behind.
 * The key arrives through the dialog's hook, the modifiers through check boxes, and the key-alone
 * box overrides those. Confirm joins both into a name and the bytes 0x70, modifier bits and usage,
 * while Cancel and Close drop them. Showing the dialog starts the hook and grabs the keyboard, so
 * each test shows it before sending input.
 */
#include "assign/ui/ShortcutDlg.h"

#include "KeyEventSupport.h"
#include "SkinTestSupport.h"
#include "assign/KeyTables.h"
#include "skin/ButtonControls.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QWidget>
#include <algorithm>
#include <linux/input-event-codes.h>

namespace gm {
namespace {

class ShortcutDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable[4] = u"OK";
        TextTable[5] = u"Cancel";
        TextTable[180] = u"Press the key combination";
        TextTable[kTextDesktopKeepsKeys] = u"The desktop keeps some keys";
    }
    // TextTable outlives the fixture, so it is blanked to keep these captions out of later tests.
    void TearDown() override { TextTable.fill(u""); }

    static void ClickAt(CDlgBase& dlg, QPoint p) {
        test::Move(&dlg, p);
        test::Press(&dlg, p);
        test::Release(&dlg, p);
    }
    // The key-alone box shows only its top row, so that is where it is hit.
    static void Click(CDlgBase& dlg, std::uint32_t id) {
        CControlBase* control = dlg.FindControl(id);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_NE(control, nullptr) << id;
        const QRect r = control->GetBounds().ToQRect();
        // At scale 1 the window is 140 high and the key-alone box starts at row 139, so the clamp
        // to 139 still hits it.
        ClickAt(dlg, QPoint(r.center().x(), std::min(r.center().y(), dlg.height() - 1)));
    }
    static std::u16string KeyNameShown(const CDlgBase& dlg) {
        return dynamic_cast<CStaticText*>(dlg.FindControl(shortcutid::KeyName))->Caption();
    }
};

TEST_F(ShortcutDlgTest, TheLayoutFollowsTheScaleAndNamesTheKeysWaylandKeeps) {
    for (const double scale : {1.0, 2.0}) {
        // Declared before the dialog, so the scale is set when the dialog is built and restored
        // after it is destroyed.
        test::ScaleGuard guard(scale);
        for (const bool wayland : {false, true}) {
            CShortcutDlg dlg(nullptr, wayland);
            dlg.ShowModeless();
            EXPECT_EQ(dlg.size(),
                      QSize(geometry::Scaled(429, scale), geometry::Scaled(140, scale)));
            EXPECT_EQ(dlg.FindControl(assignid::Confirm)->GetBounds(),
                      geometry::ScaledRect({260, 110, 329, 130}, scale));
            EXPECT_EQ(dlg.FindControl(shortcutid::Win)->GetBounds(),
                      geometry::ScaledRect({196, 72, 207, 83}, scale));
            // Only the top row of the key-alone box lies inside the window.
            const SkinRect keyAlone = dlg.FindControl(shortcutid::KeyAlone)->GetBounds();
            EXPECT_LT(keyAlone.top, dlg.height());
            // At scale 2 the height is 280, so a top of 278 passes: 278 + 2 reaches the edge.
            EXPECT_GE(keyAlone.top + static_cast<int>(scale), dlg.height());
            auto* note = dynamic_cast<CStaticText*>(dlg.FindControl(shortcutid::DesktopNote));
            // The cast of a null pointer gives null, so a note that was never added reads as
            // absent.
            EXPECT_EQ(note != nullptr, wayland);
            if (note != nullptr) {
                EXPECT_EQ(note->Caption(), u"The desktop keeps some keys");
                EXPECT_LE(note->GetBounds().bottom,
                          dlg.FindControl(assignid::Confirm)->GetBounds().top);
            }
            const auto open = OpenDialogs();
            EXPECT_NE(std::find(open.begin(), open.end(), &dlg), open.end());
            EXPECT_TRUE(dlg.Hook().IsStarted());
            EXPECT_EQ(QWidget::keyboardGrabber(), &dlg);
        }
    }
}

TEST_F(ShortcutDlgTest, TheKeyComesFromTheHookAndTheModifiersOnlyFromTheBoxes) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> boxes; // clicked in this order
        std::vector<unsigned> keys;       // tapped in this order
        std::u16string shownKey;
        // Empty when there is neither a key nor a counted modifier. Otherwise the second byte sums
        // the boxes: Ctrl, Shift and Win give 1 + 2 + 8 = 0x0B.
        std::optional<ChosenFunction> result;
    };
    const std::vector<unsigned> allModifiers = {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL,
                                                KEY_RIGHTCTRL, KEY_LEFTALT,    KEY_RIGHTALT,
                                                KEY_LEFTMETA,  KEY_RIGHTMETA};
    // The F13 case separates a key without a usage from no key at all: its bytes end in 0, 0, yet
    // there is a result, so emptiness can't be judged by the usage.
    const Case cases[] = {
        {"modifier keys alone change nothing", {}, allModifiers, u"", std::nullopt},
        {"Ctrl with no key",
         {shortcutid::Ctrl},
         {},
         u"",
         ChosenFunction{u"Ctrl", {0x70, 0x01, 0x00}}},
        {"boxes in their fixed order with the key",
         {shortcutid::Win, shortcutid::Shift, shortcutid::Ctrl},
         {KEY_LEFTSHIFT, KEY_A},
         u"A",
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
        for (std::uint32_t box : c.boxes)
            Click(dlg, box);
        // Each tap gets a later time than the one before, as real key events would.
        std::uint64_t time = 1000;
        for (unsigned key : c.keys) {
            test::TapKey(&dlg, key, time);
            time += 100;
        }
        EXPECT_EQ(KeyNameShown(dlg), c.shownKey);
        // Still open after the taps, which matters for the case with Enter and Escape: they are
        // captured and must not close the dialog.
        EXPECT_TRUE(dlg.isVisible());
        Click(dlg, assignid::Confirm);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.Result(), c.result);
        // Result() holds the chosen function and result() is Qt's dialog code. Confirming with
        // nothing chosen still closes, but as Rejected.
        EXPECT_EQ(dlg.result(), c.result ? QDialog::Accepted : QDialog::Rejected);
        // The dialog object is still alive here, so hook and grab must end with the closing, not
        // with the destructor.
        EXPECT_FALSE(dlg.Hook().IsStarted());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }
}

TEST_F(ShortcutDlgTest, KeyAloneLocksTheModifierBoxesUntilItIsClearedAgain) {
    CShortcutDlg dlg(nullptr, false);
    dlg.ShowModeless();
    auto* ctrl = dynamic_cast<CCheckButton*>(dlg.FindControl(shortcutid::Ctrl));
    Click(dlg, shortcutid::KeyAlone);
    // This click must leave no trace. Had it been stored, the click after unlocking would untick
    // Ctrl instead of ticking it.
    Click(dlg, shortcutid::Ctrl);
    EXPECT_FALSE(ctrl->IsChecked());
    Click(dlg, shortcutid::KeyAlone);
    Click(dlg, shortcutid::Ctrl);
    EXPECT_TRUE(ctrl->IsChecked());
    test::TapKey(&dlg, KEY_DELETE, 10);
    Click(dlg, assignid::Confirm);
    EXPECT_EQ(dlg.Result(), (ChosenFunction{u"Ctrl+Del", {0x70, 0x01, 0x4C}}));
}

TEST_F(ShortcutDlgTest, CancelAndCloseLeaveWithoutAResult) {
    for (std::uint32_t id : {assignid::Cancel, assignid::Close}) {
        CShortcutDlg dlg(nullptr, false);
        dlg.ShowModeless();
        // A box and a key are both set, so Confirm would have had a result to give; the empty one
        // below is due to the button.
        Click(dlg, shortcutid::Ctrl);
        test::TapKey(&dlg, KEY_B, 10);
        // The captured value is the key code 0x42 for B, neither the input event code nor the
        // usage.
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

/*
 * Lets the user compose a keyboard shortcut from four modifier boxes and one captured key, and
 * turns it into a button function. A keyboard hook runs from OnInitDialog to done and reports keys
 * through OnMessage, which keeps the latest one in m_key. Confirm reads the boxes and that key,
 * has FormatShortcutText build the name and code, and leaves them in m_result before ending with
 * true. Ticking "key alone" greys the modifiers and makes Confirm ignore them.
 */
#include "assign/ui/ShortcutDlg.h"

#include "assign/KeyTables.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

namespace gm {

namespace {

// The modifier boxes are dimmed with their labels while "key alone" is ticked.
constexpr ColorRef kLabelDimmed = 0x5A5A5A;
// Ties a label to its box: AddModifierBox gives the label the box's id plus 100, and
// OnKeyAloneToggled finds it by the same sum. No other control may use such an id.
constexpr std::uint32_t kLabelIdOffset = 100;

// 91 and 92 are the left and right Windows keys, 160 to 165 the left and right Shift, Ctrl and
// Alt. They are chosen through the boxes, not captured.
bool IsModifierKey(std::uint8_t key) {
    return key == 91 || key == 92 || (key >= 160 && key <= 165);
}

} // namespace

CShortcutDlg::CShortcutDlg(QWidget* parent, bool desktopKeepsKeys)
    : CAssignDlgFrame(parent), m_desktopKeepsKeys(desktopKeepsKeys) {}

// Clears the key before the hook starts, so a key from an earlier showing cannot be confirmed and
// the first new one is not lost.
bool CShortcutDlg::OnInitDialog() {
    CAssignDlgFrame::OnInitDialog();
    m_key.reset();
    m_hook.StartHook(this);
    return true;
}

// Takes design coordinates, scaled here. With left at 25 the box spans 25 to 36 and its label 40
// to 70, which leaves room before the next box at 82.
void CShortcutDlg::AddModifierBox(std::uint32_t id, int left, std::u16string label) {
    auto box = std::make_unique<CCheckButton>(this, id, AssignDesignRect({left, 72, left + 11, 83}),
                                              u"", true, true, false);
    box->LoadImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                    QStringLiteral("check_dn.png"));
    AddControl(1, std::move(box));
    auto text = std::make_unique<CStaticText>(this, id + kLabelIdOffset,
                                              AssignDesignRect({left + 15, 70, left + 45, 88}),
                                              kTextGrey, 0, true, true);
    text->SetCaption(label);
    text->SetFont(geometry::Scaled(16, UiScale), u"Tahoma");
    AddControl(1, std::move(text));
}

// Controls are created once; a second pass would add duplicates under the same ids, and
// FindControl looks them up by id.
void CShortcutDlg::InitUI(const SkinRect&) {
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    AddTitle(shortcutid::Title, 180);
    AddCloseButton();
    AddTextButton(assignid::Confirm, {260, 110, 329, 130}, 4);
    AddTextButton(assignid::Cancel, {350, 110, 419, 130}, 5);

    // The key-alone box sits on the bottom edge with only its top row
    // inside the window, as the layout has always placed it.
    auto keyAlone = std::make_unique<CCheckButton>(
        this, shortcutid::KeyAlone, AssignDesignRect({22, 139, 33, 150}), u"", true, true, false);
    keyAlone->LoadImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                         QStringLiteral("check_dn.png"));
    AddControl(1, std::move(keyAlone));

    AddModifierBox(shortcutid::Shift, 25, u"Shift");
    AddModifierBox(shortcutid::Ctrl, 82, u"Ctrl");
    AddModifierBox(shortcutid::Alt, 139, u"Alt");
    AddModifierBox(shortcutid::Win, 196, u"Win");

    auto keyName = std::make_unique<CStaticText>(
        this, shortcutid::KeyName, AssignDesignRect({25, 35, 183, 57}), kTextWhite, 0, true, true);
    keyName->SetFont(geometry::Scaled(22, UiScale), u"Tahoma");
    AddControl(1, std::move(keyName));

    // The note fits the gap between the modifier labels, which end at 88, and the buttons, which
    // start at 110.
    if (m_desktopKeepsKeys) {
        auto note = std::make_unique<CStaticText>(this, shortcutid::DesktopNote,
                                                  AssignDesignRect({25, 89, 420, 107}), kTextGrey,
                                                  0, true, true);
        note->SetCaption(AssignText(kTextDesktopKeepsKeys));
        note->SetFont(geometry::Scaled(13, UiScale), u"Tahoma");
        AddControl(1, std::move(note));
    }
}

// Null when the id is absent or belongs to another kind of control, so callers test the result.
CCheckButton* CShortcutDlg::Box(std::uint32_t id) const {
    return dynamic_cast<CCheckButton*>(FindControl(id));
}

// Changes only the lock and the label colour. The ticks are not cleared here, as Confirm skips
// them while "key alone" is ticked.
void CShortcutDlg::OnKeyAloneToggled() {
    const CCheckButton* keyAlone = Box(shortcutid::KeyAlone);
    const bool alone = keyAlone != nullptr && keyAlone->IsChecked();
    for (std::uint32_t id :
         {shortcutid::Ctrl, shortcutid::Shift, shortcutid::Alt, shortcutid::Win}) {
        if (CCheckButton* box = Box(id); box != nullptr) {
            box->SetLocked(alone);
        }
        if (auto* label = dynamic_cast<CStaticText*>(FindControl(id + kLabelIdOffset))) {
            label->SetColour(alone ? kLabelDimmed : kTextGrey);
        }
    }
    RepaintAll();
}

// With Ctrl ticked and key 0x43 captured, the result is "Ctrl+C" and {0x70, 0x01, 0x06}, unless
// the layout names the key otherwise. Modifiers without a key are accepted too, with usage 0. With
// neither, the dialog ends as if cancelled and m_result is not written.
void CShortcutDlg::Confirm() {
    ShortcutModifiers modifiers;
    const CCheckButton* keyAlone = Box(shortcutid::KeyAlone);
    if (keyAlone == nullptr || !keyAlone->IsChecked()) {
        auto ticked = [this](std::uint32_t id) {
            const CCheckButton* box = Box(id);
            return box != nullptr && box->IsChecked();
        };
        modifiers.ctrl = ticked(shortcutid::Ctrl);
        modifiers.shift = ticked(shortcutid::Shift);
        modifiers.alt = ticked(shortcutid::Alt);
        modifiers.win = ticked(shortcutid::Win);
    }
    const ShortcutText shortcut = FormatShortcutText(modifiers, m_key);
    if (shortcut.text.empty()) {
        End(false);
        return;
    }
    m_result = ChosenFunction{shortcut.text,
                              {static_cast<std::uint8_t>(ButtonFunctionKind::KeyboardKey),
                               shortcut.modifierBits, shortcut.usage}};
    End(true);
}

std::intptr_t CShortcutDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                      std::intptr_t second) {
    // Hook messages are handled and returned before the click test, so their second value is never
    // taken for a control event.
    if (message == kMessageKeyboardHook) {
        // A press and a release count alike; the modifier keys never do.
        const auto key = static_cast<std::uint8_t>(first & 0xFF);
        // A modifier leaves the captured key in place; any other key replaces it, so the last one
        // counts.
        if (!IsModifierKey(key)) {
            m_key = key;
            if (auto* name = dynamic_cast<CStaticText*>(FindControl(shortcutid::KeyName))) {
                name->SetCaption(std::u16string(VkNameTable[key]));
                RepaintRect(name->GetBounds());
            }
        }
        return 0;
    }
    // For control events the message is the control's id and the second value the event. Clicks
    // not handled here go on to the base class.
    if (second == ev::Click) {
        switch (message) {
        case assignid::Confirm:
            Confirm();
            return 0;
        case assignid::Cancel:
        case assignid::Close:
            End(false);
            return 0;
        case shortcutid::KeyAlone:
            OnKeyAloneToggled();
            return 0;
        default:
            break;
        }
    }
    return CAssignDlgFrame::OnMessage(message, first, second);
}

// Stops the hook before the base class finishes the dialog, so that key capture does not outlast
// it.
void CShortcutDlg::done(int result) {
    m_hook.StopHook();
    CAssignDlgFrame::done(result);
}

} // namespace gm

/*
 * Lets the user build a keyboard shortcut by pressing keys or ticking modifier boxes, and turns it
 * into the name and three code bytes of a mouse button. A keyboard hook runs from OnInitDialog
 * until done and reports keys as messages, which OnMessage passes to OnHookKey. That method keeps
 * the last ordinary key in m_key and ticks the boxes of the modifiers held with it. The boxes
 * themselves hold the modifier choice, so the shown text and the confirmed result are both worked
 * out from them and m_key.
 */
#include "assign_ui/ShortcutDlg.h"

#include "assign/KeyTables.h"
#include "base/TextIds.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

namespace gm {

namespace {

// The modifier boxes are dimmed with their labels while "key alone" is ticked.
constexpr ColorRef kLabelDimmed = 0x5A5A5A;
// Added to a box's id to give its label's id, so OnKeyAloneToggled can find the label from the box
// alone.
constexpr std::uint32_t kLabelIdOffset = 100;

// The design height of the frame, the bottom of the key-alone box and the
// frame rows kept below it; the band between the buttons and the bottom edge
// stretches.
constexpr int kDesignHeight = 140;
constexpr int kKeyAloneBottom = 150;
constexpr int kBottomMargin = 2;
constexpr int kGrowBandTop = 132;
constexpr int kGrowBandBottom = 136;

// Windows keys, then left and right Shift, Ctrl and Alt.
constexpr std::uint8_t kLeftWin = 91;
constexpr std::uint8_t kRightWin = 92;
constexpr std::uint8_t kLeftShift = 160;
constexpr std::uint8_t kRightShift = 161;
constexpr std::uint8_t kLeftCtrl = 162;
constexpr std::uint8_t kRightCtrl = 163;
constexpr std::uint8_t kLeftAlt = 164;
constexpr std::uint8_t kRightAlt = 165;

// The range test relies on the six Shift, Ctrl and Alt codes being consecutive, 160 to 165; the
// Windows keys lie apart and are compared singly. So 163 is a modifier and 93 is not.
bool IsModifierKey(std::uint8_t key) {
    return key == kLeftWin || key == kRightWin || (key >= kLeftShift && key <= kRightAlt);
}

} // namespace

// The growth is 152 - 140 = 12 design rows, taken as the difference of two scaled edges so that it
// rounds the same way as the controls placed by AssignDesignRect.
CShortcutDlg::CShortcutDlg(QWidget* parent, bool desktopKeepsKeys)
    : CAssignDlgFrame(parent), m_desktopKeepsKeys(desktopKeepsKeys) {
    // The frame's bottom edge moves down just enough for the whole key-alone
    // box to lie inside the window.
    GrowHeight(kGrowBandTop, kGrowBandBottom,
               AssignDesignRect({0, 0, 0, kKeyAloneBottom + kBottomMargin}).bottom -
                   AssignDesignRect({0, 0, 0, kDesignHeight}).bottom);
}

bool CShortcutDlg::OnInitDialog() {
    CAssignDlgFrame::OnInitDialog();
    // The key and held modifiers are cleared before the hook starts, so nothing it reports can be
    // wiped afterwards.
    m_key.reset();
    m_heldModifiers.reset();
    m_hook.StartHook(this);
    return true;
}

// Places an 11 wide box at `left` with its label 15 to the right: for Ctrl, left 82 gives a box
// from 82 to 93 and a label from 97 to 127.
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

void CShortcutDlg::InitUI(const SkinRect&) {
    // A repeated call must not add a second set of controls under the same ids.
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    AddTitle(shortcutid::Title, 180);
    AddCloseButton();
    AddTextButton(assignid::Confirm, {260, 110, 329, 130}, 4);
    AddTextButton(assignid::Cancel, {350, 110, 419, 130}, 5);

    // The key-alone box sits below the buttons, inside the grown frame.
    auto keyAlone = std::make_unique<CCheckButton>(this, shortcutid::KeyAlone,
                                                   AssignDesignRect({22, 139, 33, kKeyAloneBottom}),
                                                   u"", true, true, false);
    keyAlone->LoadImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                         QStringLiteral("check_dn.png"));
    AddControl(1, std::move(keyAlone));

    AddModifierBox(shortcutid::Shift, 25, u"Shift");
    AddModifierBox(shortcutid::Ctrl, 82, u"Ctrl");
    AddModifierBox(shortcutid::Alt, 139, u"Alt");
    AddModifierBox(shortcutid::Win, 196, u"Win");

    auto keyName = std::make_unique<CStaticText>(
        this, shortcutid::KeyName, AssignDesignRect({25, 35, 400, 57}), kTextWhite, 0, true, true);
    keyName->SetFont(geometry::Scaled(22, UiScale), u"Tahoma");
    AddControl(1, std::move(keyName));

    if (m_desktopKeepsKeys) {
        auto note = std::make_unique<CStaticText>(this, shortcutid::DesktopNote,
                                                  AssignDesignRect({25, 89, 420, 107}), kTextGrey,
                                                  0, true, true);
        note->SetCaption(Text(textid::DesktopKeepsKeys));
        note->SetFont(geometry::Scaled(13, UiScale), u"Tahoma");
        AddControl(1, std::move(note));
    }
}

// Null when the id has no control or the control is not a check box; callers test for it.
CCheckButton* CShortcutDlg::Box(std::uint32_t id) const {
    return dynamic_cast<CCheckButton*>(FindControl(id));
}

// Locks or frees the four modifier boxes and dims their labels to match. No tick is cleared here;
// TickedModifiers leaves the ticks out instead while "key alone" is on.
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
    ShowShortcutText();
    RepaintAll();
}

ShortcutModifiers CShortcutDlg::TickedModifiers() const {
    ShortcutModifiers modifiers;
    const CCheckButton* keyAlone = Box(shortcutid::KeyAlone);
    if (keyAlone != nullptr && keyAlone->IsChecked()) {
        return modifiers;
    }
    auto ticked = [this](std::uint32_t id) {
        const CCheckButton* box = Box(id);
        return box != nullptr && box->IsChecked();
    };
    modifiers.ctrl = ticked(shortcutid::Ctrl);
    modifiers.shift = ticked(shortcutid::Shift);
    modifiers.alt = ticked(shortcutid::Alt);
    modifiers.win = ticked(shortcutid::Win);
    return modifiers;
}

// Uses the same formatter and inputs as Confirm, so the name on screen is the one that gets
// stored.
void CShortcutDlg::ShowShortcutText() {
    if (auto* name = dynamic_cast<CStaticText*>(FindControl(shortcutid::KeyName))) {
        name->SetCaption(FormatShortcutText(TickedModifiers(), m_key).text);
        RepaintRect(name->GetBounds());
    }
}

// A modifier only updates the held set and never becomes the key. With left Ctrl down (162),
// pressing 65 stores 65 in m_key and ticks the Ctrl box; letting go of Ctrl later clears its held
// bit but leaves the tick.
void CShortcutDlg::OnHookKey(std::uint8_t key, bool released) {
    if (IsModifierKey(key)) {
        m_heldModifiers.set(key, !released);
        return;
    }
    // A press and a release name the key alike: the press may have gone to
    // another window.
    m_key = key;
    const CCheckButton* keyAlone = Box(shortcutid::KeyAlone);
    if (!released && (keyAlone == nullptr || !keyAlone->IsChecked())) {
        const auto held = [this](std::uint8_t left, std::uint8_t right) {
            return m_heldModifiers.test(left) || m_heldModifiers.test(right);
        };
        const std::pair<std::uint32_t, bool> boxes[] = {
            {shortcutid::Ctrl, held(kLeftCtrl, kRightCtrl)},
            {shortcutid::Shift, held(kLeftShift, kRightShift)},
            {shortcutid::Alt, held(kLeftAlt, kRightAlt)},
            {shortcutid::Win, held(kLeftWin, kRightWin)},
        };
        // Boxes are only ever ticked here, never unticked, so modifiers ticked by hand survive a
        // key press. Skipping boxes already ticked also saves a repaint when a held key repeats.
        for (const auto& [id, isHeld] : boxes) {
            if (CCheckButton* box = Box(id); box != nullptr && isHeld && !box->IsChecked()) {
                box->SetChecked(true);
                RepaintRect(box->GetBounds());
            }
        }
    }
    // Must follow the ticking above, because the text is read back from the boxes.
    ShowShortcutText();
}

void CShortcutDlg::Confirm() {
    const ShortcutText shortcut = FormatShortcutText(TickedModifiers(), m_key);
    // With no text there is nothing to assign, so the dialog closes as if cancelled and m_result
    // stays unset.
    if (shortcut.text.empty()) {
        End(false);
        return;
    }
    // Stored before End, so the result is in place once the dialog closes. The code is the
    // function kind, the modifier bits and the key's usage.
    m_result = ChosenFunction{shortcut.text,
                              {static_cast<std::uint8_t>(ButtonFunctionKind::KeyboardKey),
                               shortcut.modifierBits, shortcut.usage}};
    End(true);
}

std::intptr_t CShortcutDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                      std::intptr_t second) {
    // Handled ahead of the click test because here `second` carries the hook's event data, not a
    // control event. The low byte of `first` is the key code.
    if (message == kMessageKeyboardHook) {
        OnHookKey(static_cast<std::uint8_t>(first & 0xFF),
                  HookEventIsRelease(static_cast<std::uint32_t>(second)));
        return 0;
    }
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
        case shortcutid::Ctrl:
        case shortcutid::Shift:
        case shortcutid::Alt:
        case shortcutid::Win:
            // A modifier box needs no state of its own updated here; redrawing the text picks up
            // its new tick.
            ShowShortcutText();
            return 0;
        default:
            break;
        }
    }
    return CAssignDlgFrame::OnMessage(message, first, second);
}

// Ends the hook started in OnInitDialog before the base class finishes the dialog, whichever
// result it closes with.
void CShortcutDlg::done(int result) {
    m_hook.StopHook();
    CAssignDlgFrame::done(result);
}

} // namespace gm

#pragma once

#include "assign/KeyTables.h"
#include "assign_ui/AssignDlgFrame.h"
#include "keyhook/KeyboardHook.h"

#include <bitset>
#include <optional>

namespace gm {

class CCheckButton;
class CStaticText;

namespace shortcutid {
inline constexpr std::uint32_t KeyAlone = 2005;
inline constexpr std::uint32_t Ctrl = 2006;
inline constexpr std::uint32_t Alt = 2007;
inline constexpr std::uint32_t Shift = 2008;
inline constexpr std::uint32_t Win = 2009;
inline constexpr std::uint32_t KeyName = 2012;
inline constexpr std::uint32_t Title = 2013;
inline constexpr std::uint32_t DesktopNote = 2014;
} // namespace shortcutid

// Gives a button a keyboard shortcut: the key comes from the keyboard hook,
// the modifiers from the check boxes. Every key the user presses while the
// dialog is open is captured (Enter and Escape too), except the modifier keys
// themselves; a later key replaces an earlier one. A key pressed while
// modifier keys are held ticks their boxes as well (it never clears a box, so
// a modifier the desktop keeps for itself can still be ticked by hand). The
// text under the title shows the shortcut as it would be confirmed.
//
// Confirming with a text closes the dialog with OK and Result() holding the
// name and the code 70, modifier bits, key usage; confirming with nothing
// captured and no box ticked, the cancel and the close button leave it with
// Cancel and no result.
class CShortcutDlg : public CAssignDlgFrame {
public:
    // `desktopKeepsKeys` adds the note that some keys cannot be captured.
    explicit CShortcutDlg(QWidget* parent = nullptr,
                          bool desktopKeepsKeys = DesktopKeepsSomeKeys());

    bool OnInitDialog() override;
    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;
    // Ending the dialog in any way stops the hook first.
    void done(int result) override;

    // As the confirm button.
    void Confirm();

    // Set when the dialog was confirmed with a shortcut.
    const std::optional<ChosenFunction>& Result() const { return m_result; }
    // The key captured so far.
    std::optional<std::uint8_t> CapturedKey() const { return m_key; }
    const CKeyboardHook& Hook() const { return m_hook; }

private:
    CCheckButton* Box(std::uint32_t id) const;
    void AddModifierBox(std::uint32_t id, int left, std::u16string label);
    void OnKeyAloneToggled();
    void OnHookKey(std::uint8_t key, bool released);
    void ShowShortcutText();
    ShortcutModifiers TickedModifiers() const;

    bool m_desktopKeepsKeys;
    CKeyboardHook m_hook;
    std::optional<std::uint8_t> m_key;
    // The modifier keys held now (left and right apart), as the hook told.
    std::bitset<256> m_heldModifiers;
    std::optional<ChosenFunction> m_result;
};

} // namespace gm

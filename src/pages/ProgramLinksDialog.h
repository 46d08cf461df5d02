#pragma once

// The programs that switch to a profile: three slots, each with its
// program's name and the buttons to choose a file, to pick a window on the
// screen, or to clear it. Every change is applied at once through the
// owner's hooks, which also refuse a program another profile has.

#include "pages/NoticeDialogs.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace gm {

namespace dlgid {
// Slot k's name, choose, pick and clear controls: base + k.
inline constexpr std::uint32_t ProgramName = 2020;
inline constexpr std::uint32_t ProgramChoose = 2030;
inline constexpr std::uint32_t ProgramPick = 2040;
inline constexpr std::uint32_t ProgramClear = 2050;
inline constexpr std::uint32_t ProgramStatus = 2060;
} // namespace dlgid

inline constexpr std::size_t kProgramLinkSlots = 3;

class CProgramLinksDlg : public CFramedNoticeDlg {
public:
    struct Hooks {
        // The program of a slot, as stored (UTF-8); empty when unused.
        std::function<std::string(std::size_t slot)> programOf;
        // Puts a program into a slot; the refusal to show, empty when done.
        std::function<std::u16string(std::size_t slot, const std::string& program)> link;
        std::function<void(std::size_t slot)> clear;
        // A file chosen in a file dialog; none when the user cancelled.
        std::function<std::optional<std::string>()> chooseFile;
        // Waits for a click on any window and tells its program ("" when it
        // cannot be told, none when the pick was given up); false when no
        // window can be picked here.
        std::function<bool(std::function<void(std::optional<std::string>)>)> pickWindow;
        std::function<void()> cancelPick;
        // A notice over the dialog.
        std::function<void(QWidget*, const std::u16string& title, const std::u16string& text)>
            notice;
    };

    // `offReason`, when not empty, says why programs cannot be followed on
    // this desktop; the links can still be made for another.
    CProgramLinksDlg(QWidget* parent, std::u16string profileName, Hooks hooks,
                     std::u16string offReason = {});
    ~CProgramLinksDlg() override;

    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;

    // What the slots show now.
    std::u16string SlotText(std::size_t slot) const;
    std::u16string StatusText() const;
    bool Picking() const { return m_pickingSlot.has_value(); }

protected:
    void OnKeyEscape() override;
    void OnKeyEnter() override;

private:
    void Choose(std::size_t slot);
    void Pick(std::size_t slot);
    void Clear(std::size_t slot);
    void Link(std::size_t slot, const std::string& program);
    void Refresh();
    void SetStatus(const std::u16string& text);
    void Leave();

    std::u16string m_profileName;
    Hooks m_hooks;
    std::u16string m_offReason;
    std::optional<std::size_t> m_pickingSlot;
    std::u16string m_status;
};

} // namespace gm

#pragma once

#include "macro/MacroItemLocation.h"
#include "pages/PageSection.h"

#include <cstdint>
#include <memory>

namespace gm {

class CFunctionPopups;
struct ChosenFunction;
struct MacroKey;
namespace layout {
class CLayoutBuilder;
}

// The button assignment of the left column: the function list under each
// button's selector, the dialogs that complete a shortcut, a fire key or a
// macro, and storing what was chosen under the rule that one button keeps
// the left click.
class CButtonsSection final : public CPageSection {
public:
    // The notice that a button got its left click back waits this long, so
    // that the menu that chose the function has gone.
    static constexpr int kTimerLeftButtonNotice = 20;
    static constexpr int kLeftButtonNoticeDelayMs = 100;
    // A shortcut or fire key chosen for a button combo: first the combo id,
    // second the address of a PopupResult (name and code), read during the
    // call only.
    static constexpr std::uint32_t kMsgShortcutChosen = 1036;
    static constexpr std::uint32_t kMsgShortcutChosenAlt = 1063;

    explicit CButtonsSection(CSectionHost& host);
    ~CButtonsSection() override;

    // The numbered selectors and the macro manager button, in list 1.
    static void Build(layout::CLayoutBuilder& b);

    void Refresh() override;
    void ReadControls(ProfileRecord& /*profile*/) const override {}
    // The function lists' messages.
    bool OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) override;
    bool OnTimer(int id) override;

    // A shortcut message: second the address of the PopupResult, or 0.
    void StoreChosenShortcut(std::uint32_t comboId, std::intptr_t result);
    // The macro at the selection the macro dialog left, for the button's selector.
    void StoreChosenMacro(std::uint32_t selectorId);
    // Closes the function lists for good.
    void ReleasePopups();

private:
    CFunctionPopups& FunctionPopups();
    void RunShortcutDialog(std::uint32_t selectorId);
    void RunFireKeyDialog(std::uint32_t selectorId);
    void RunMacroSelection(std::uint32_t selectorId);
    void StoreButtonFunction(std::uint32_t comboId, const ChosenFunction& chosen,
                             const MacroKey* macro = nullptr);

    std::unique_ptr<CFunctionPopups> m_functionPopups;
    // Where the macro selection dialog leaves its choice.
    MacroSelection m_macroSelection;
};

} // namespace gm

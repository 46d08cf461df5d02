/*
 * Clicks through the program link dialog with its hooks replaced by lambdas over a small array, so
 * no file chooser, window pick or profile store takes part. A click on a button leads the dialog
 * to the matching hook, and the test then compares the array with the text the slot shows. A
 * window pick is answered later: the test keeps the callback it was given and calls it with the
 * outcome. The hooks go in through the constructor, so a test sets them before it builds the
 * dialog.
 */
#include "pages/ProgramLinksDialog.h"

#include "SkinTestSupport.h"
#include "settings/Language.h"

#include <QTest>
#include <array>

namespace gm {
namespace {

// Three programs kept here, with one program another profile already has.
class ProgramLinksDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The first pair spells out its type so that the list can be deduced. The numbers are
        // indexes into the text table.
        for (const auto& [index, text] : {std::pair<int, const char16_t*>{4, u"OK"},
                                          {150, u"Attention"},
                                          {282, u"(none)"},
                                          {286, u"Click the window"},
                                          {288, u"Off here:"},
                                          {289, u"Cannot tell"}}) {
            TextTable[static_cast<std::size_t>(index)] = text;
        }
        // The checked access throws for a slot beyond 2, so a wrong button offset cannot pass
        // unnoticed.
        m_hooks.programOf = [this](std::size_t slot) { return m_programs.at(slot); };
        // An empty return means the link was made. Other text is the reason for a refusal, and the
        // array then stays as it was.
        m_hooks.link = [this](std::size_t slot, const std::string& program) -> std::u16string {
            if (program == "taken.exe") {
                return u"already Shooter";
            }
            m_programs.at(slot) = program;
            return {};
        };
        m_hooks.clear = [this](std::size_t slot) { m_programs.at(slot).clear(); };
        m_hooks.notice = [this](QWidget*, const std::u16string&, const std::u16string& text) {
            m_notices.push_back(text);
        };
    }
    void TearDown() override { TextTable.fill(u""); }

    static void Click(CDlgBase& dlg, std::uint32_t id) {
        CControlBase* button = dlg.FindControl(id);
        // A failed assertion leaves this helper before the null button is used.
        ASSERT_NE(button, nullptr) << id;
        const QPoint centre = button->GetBounds().ToQRect().center();
        test::Move(&dlg, centre);
        test::Press(&dlg, centre);
        test::Release(&dlg, centre);
    }

    std::array<std::string, 3> m_programs{"/usr/games/racer", "", ""};
    std::vector<std::u16string> m_notices;
    CProgramLinksDlg::Hooks m_hooks;
};

TEST_F(ProgramLinksDialog, ChooseLinksClearEmptiesAndARefusalIsShown) {
    std::optional<std::string> chosen = "/opt/g/game";
    // Captured by reference, so the changes to chosen below alter what the next click gets
    // although the dialog already holds the hook.
    m_hooks.chooseFile = [&] { return chosen; };
    CProgramLinksDlg dlg(nullptr, u"Racing", m_hooks);
    dlg.ShowModeless();
    // The file name comes first and its folder follows in brackets.
    EXPECT_EQ(dlg.SlotText(0), u"racer  (/usr/games/)");
    EXPECT_EQ(dlg.SlotText(1), u"(none)");

    // The button ids run on from a base by slot, so + 1 is the button of slot 1.
    Click(dlg, dlgid::ProgramChoose + 1);
    EXPECT_EQ(m_programs[1], "/opt/g/game");
    EXPECT_EQ(dlg.SlotText(1), u"game  (/opt/g/)");
    chosen.reset(); // cancelled: nothing changes
    Click(dlg, dlgid::ProgramChoose + 2);
    EXPECT_EQ(m_programs[2], "");

    chosen = "taken.exe";
    Click(dlg, dlgid::ProgramChoose + 2);
    EXPECT_EQ(m_notices, std::vector<std::u16string>{u"already Shooter"});
    EXPECT_EQ(dlg.SlotText(2), u"(none)");

    Click(dlg, dlgid::ProgramClear + 0);
    EXPECT_EQ(m_programs[0], "");
    EXPECT_EQ(dlg.SlotText(0), u"(none)");
}

TEST_F(ProgramLinksDialog, PickTakesTheClickedWindowsProgramOrGivesUp) {
    std::function<void(std::optional<std::string>)> pending;
    bool cancelled = false;
    m_hooks.pickWindow = [&](std::function<void(std::optional<std::string>)> picked) {
        // Returning true says that the pick has begun. The answer comes when the test calls the
        // stored function.
        pending = std::move(picked);
        return true;
    };
    m_hooks.cancelPick = [&] { cancelled = true; };
    CProgramLinksDlg dlg(nullptr, u"Racing", m_hooks);
    dlg.ShowModeless();

    Click(dlg, dlgid::ProgramPick + 2);
    ASSERT_TRUE(dlg.Picking());
    EXPECT_EQ(dlg.StatusText(), u"Click the window");
    // The exchange empties pending before the call. If the next click failed to start a new pick,
    // calling the empty function would throw instead of reusing the old callback.
    std::exchange(pending, nullptr)("Game.exe");
    EXPECT_EQ(m_programs[2], "Game.exe");
    EXPECT_FALSE(dlg.Picking());
    EXPECT_EQ(dlg.StatusText(), u"");

    Click(dlg, dlgid::ProgramPick + 1);
    std::exchange(pending, nullptr)(std::nullopt); // Escape
    EXPECT_EQ(m_programs[1], "");
    Click(dlg, dlgid::ProgramPick + 1);
    // A missing value and an empty string both leave the slot alone, but they are different
    // answers: after the empty one the dialog has to tell the user.
    std::exchange(pending, nullptr)(std::string()); // a window nobody can name
    EXPECT_EQ(dlg.StatusText(), u"Cannot tell");
    EXPECT_EQ(m_programs[1], "");

    // Leaving while a pick waits lets the pointer go.
    Click(dlg, dlgid::ProgramPick + 1);
    Click(dlg, dlgid::Confirm);
    EXPECT_TRUE(cancelled);
}

TEST_F(ProgramLinksDialog, WhereNoWindowCanBePickedItSaysWhy) {
    // Returning false says that no pick began, so the dialog must not go on waiting for one.
    m_hooks.pickWindow = [](auto) { return false; };
    // The last argument is the reason, which the status line shows after text 288.
    CProgramLinksDlg dlg(nullptr, u"Racing", m_hooks, u"no X server");
    dlg.ShowModeless();
    EXPECT_EQ(dlg.StatusText(), u"Off here: no X server");
    Click(dlg, dlgid::ProgramPick + 0);
    EXPECT_FALSE(dlg.Picking());
    EXPECT_EQ(dlg.StatusText(), u"Off here: no X server");
}

} // namespace
} // namespace gm

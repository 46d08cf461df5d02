#include "focus/AutoProfileSwitcher.h"

#include <gtest/gtest.h>
#include <map>

namespace gm::focus {
namespace {

// A desktop in miniature: programs by pid, the profile each one links, and
// the profile in effect, moved by whatever the switcher asks for.
class FakeDesktop {
public:
    std::map<int, int> linked{{100, 2}, {200, 3}}; // game 100 -> profile 2, game 200 -> 3
    int current = 0;
    int switches = 0;
    AutoProfileSwitcher switcher;

    void Focus(int pid) {
        const auto it = linked.find(pid);
        if (auto to = switcher.FocusChanged(pid, it == linked.end() ? -1 : it->second, current)) {
            current = *to;
            ++switches;
        }
    }
    void UserSwitches(int profile) { current = profile; }
};

constexpr int kGame = 100, kOtherGame = 200, kBrowser = 300, kNoWindow = 0;

TEST(AutoProfileSwitcherTest, FollowsTheGameAndComesBack) {
    FakeDesktop desk;
    desk.current = 1;
    desk.Focus(kBrowser);
    EXPECT_EQ(desk.current, 1);
    EXPECT_FALSE(desk.switcher.ChosenProfile());

    desk.Focus(kGame);
    EXPECT_EQ(desk.current, 2);
    EXPECT_EQ(desk.switcher.ChosenProfile(), 1);

    desk.Focus(kBrowser);
    EXPECT_EQ(desk.current, 1);
    EXPECT_FALSE(desk.switcher.ChosenProfile());

    desk.Focus(kGame);
    EXPECT_EQ(desk.current, 2);
    // Game to game keeps the first profile to return to.
    desk.Focus(kOtherGame);
    EXPECT_EQ(desk.current, 3);
    EXPECT_EQ(desk.switcher.ChosenProfile(), 1);
    desk.Focus(kBrowser);
    EXPECT_EQ(desk.current, 1);
    EXPECT_EQ(desk.switches, 5);
}

TEST(AutoProfileSwitcherTest, ManualSwitchWhileInGameHoldsUntilFocusMoves) {
    FakeDesktop desk;
    desk.Focus(kGame);
    EXPECT_EQ(desk.current, 2);
    desk.UserSwitches(4);
    // Another window of the game, or the same one reported again: no move.
    desk.Focus(kGame);
    EXPECT_EQ(desk.current, 4);
    desk.Focus(kBrowser);
    EXPECT_EQ(desk.current, 0);
    desk.Focus(kGame);
    EXPECT_EQ(desk.current, 2);
}

TEST(AutoProfileSwitcherTest, ProgramQuitGoesBack) {
    FakeDesktop desk;
    desk.current = 3;
    desk.Focus(kGame);
    ASSERT_EQ(desk.current, 2);
    desk.Focus(kNoWindow); // the game's window went with it
    EXPECT_EQ(desk.current, 3);
    // Focus on nothing twice is still nothing to do.
    desk.Focus(kNoWindow);
    EXPECT_EQ(desk.current, 3);
    EXPECT_EQ(desk.switches, 2);
}

TEST(AutoProfileSwitcherTest, GameOfTheCurrentProfileAndOwnWindowSwitchNothing) {
    FakeDesktop desk;
    desk.current = 2;
    desk.Focus(kGame);
    EXPECT_EQ(desk.switches, 0);
    desk.Focus(kBrowser);
    EXPECT_EQ(desk.switches, 0);

    desk.switcher.SetOwnPid(500);
    desk.Focus(kOtherGame);
    ASSERT_EQ(desk.current, 3);
    desk.Focus(500); // the user looks at the game profile's settings
    EXPECT_EQ(desk.current, 3);
    desk.Focus(kBrowser);
    EXPECT_EQ(desk.current, 2);
}

TEST(AutoProfileSwitcherTest, ResetReturnsAndForgetsTheFocusedProgram) {
    FakeDesktop desk;
    desk.Focus(kGame);
    EXPECT_EQ(desk.switcher.Reset(desk.current), 0);
    EXPECT_FALSE(desk.switcher.ChosenProfile());
    desk.current = 0;
    desk.Focus(kGame); // judged afresh after the links changed
    EXPECT_EQ(desk.current, 2);
    EXPECT_FALSE(AutoProfileSwitcher{}.Reset(1));
}

} // namespace
} // namespace gm::focus

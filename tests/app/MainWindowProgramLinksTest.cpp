/*
 * Tests how the main window follows the program in front: focus on a linked program switches to
 * its profile, and leaving it brings the user's own profile back. FakeFocusSource plays the
 * desktop and calls the window's observer with a process id, while Process starts real programs so
 * that such an id leads to a real name and path. The fixture links "sleep" to profile 2 and then
 * attaches the source, so the tests start on profile 0 with a watch running. Whatever source a
 * test attaches has to be detached before it is destroyed.
 */
#include "MainWindowFixture.h"
#include "app/ProgramFocusSource.h"
#include "focus/ProgramLinks.h"
#include "pages/MainWindowIds.h"
#include "pages/ProgramLinksDialog.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; posix_spawnp needs it to hand the test's
// environment, PATH included, to the child.
extern char** environ;

namespace gm {
namespace {

// The program in front as the test says it is.
class FakeFocusSource final : public CProgramFocusSource {
public:
    // Counts refused calls too. A new observer is told the current front before Watch returns, and
    // an empty one replaces the old, which is how watching ends and Watching() turns false.
    bool Watch(std::function<void(int)> observer, std::string* why) override {
        ++watchCalls;
        if (!available) {
            if (why) {
                *why = "there is no X server for X11 programs (DISPLAY is not set)";
            }
            return false;
        }
        m_observer = std::move(observer);
        if (m_observer) {
            m_observer(front);
        }
        return true;
    }
    bool PickWindow(std::function<void(int)> picked) override {
        m_picked = std::move(picked);
        return true;
    }
    void CancelPick() override { m_picked = nullptr; }
    // The user clicks a window of the process `pid`.
    void ClickWindowOf(int pid) {
        // The callback is taken out before it runs, so one pick reports at most one click and the
        // callback may start another pick. Without a pick under way the click does nothing.
        if (auto picked = std::exchange(m_picked, nullptr)) {
            picked(pid);
        }
    }

    // The pid is kept even when nobody watches, so a later Watch reports it at once. 0 stands for
    // no program in front.
    void Focus(int pid) {
        front = pid;
        if (m_observer) {
            m_observer(pid);
        }
    }
    bool Watching() const { return static_cast<bool>(m_observer); }

    bool available = true;
    int front = 0;
    int watchCalls = 0;

private:
    std::function<void(int)> m_observer;
    std::function<void(int)> m_picked;
};

// A real process of a known program, for /proc to describe.
class Process {
public:
    // A null `more` simply ends argv early: "sleep", "60" gives {sleep, 60, null, null}.
    Process(const char* program, const char* argument, const char* more = nullptr) {
        char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument),
                        const_cast<char*>(more), nullptr};
        if (posix_spawnp(&m_pid, program, nullptr, nullptr, argv, environ) != 0) {
            // Keeps the destructor's check false: kill() with -1 would signal every process the
            // user may signal.
            m_pid = -1;
        }
    }
    // Waiting after the kill reaps the child, so that no zombie outlives the test.
    ~Process() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    int Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

class MainWindowProgramLinksTest : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Start();
        ASSERT_GT(m_game.Pid(), 0);
        ASSERT_GT(m_other.Pid(), 0);
        Profile(2).ProfileSettingPairs[kPairProfileName].value = u"Shooter";
        // Linked before the source is attached, because the window watches only while some profile
        // has a link.
        ASSERT_TRUE(m_window->LinkProgramFromOutside(2, "sleep", std::nullopt));
        m_window->SetProgramFocusSource(&m_source);
    }
    void TearDown() override {
        // The window was given the address of m_source, a member of this fixture, so it has to let
        // go while both still exist.
        m_window->SetProgramFocusSource(nullptr);
        MainWindowTest::TearDown();
    }
    int Current() { return GetCurrentProfile(m_window->Store().AppConfig); }
    // Forces a save and reads config.ini into a fresh table, so the result is what a save writes
    // and not what the window holds in memory.
    int CurrentOnDisk() {
        m_window->SaveSettings();
        Settle();
        AppConfigTable config;
        EXPECT_TRUE(LoadAppConfig(config, m_folder / "config" / "config.ini"));
        return GetCurrentProfile(config);
    }

    FakeFocusSource m_source;
    Process m_game{"sleep", "60"};
    Process m_other{"tail", "-f", "/dev/null"};
};

TEST_F(MainWindowProgramLinksTest, FocusOnTheGameSwitchesAndLeavingItComesBack) {
    ASSERT_TRUE(m_source.Watching());
    ASSERT_EQ(Current(), 0);
    m_source.Focus(m_game.Pid());
    EXPECT_EQ(Current(), 2);
    // The tab click's path: the pass is requested and the tab follows.
    EXPECT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerApply));
    EXPECT_EQ(SharedSkinState().ProfileTabIndex, 2);
    ASSERT_NE(m_window->Osd().Window(), nullptr);
    EXPECT_EQ(m_window->Osd().Window()->OsdLine2(), u"Shooter");
    EXPECT_EQ(m_window->Osd().Window()->OsdLine1(), u"sleep");
    RunApplyTimer();
    // The mouse holds the game's profile; the files keep the user's.
    EXPECT_EQ(CurrentOnDisk(), 0);

    m_source.Focus(m_other.Pid());
    EXPECT_EQ(Current(), 0);
    m_source.Focus(m_game.Pid());
    EXPECT_EQ(Current(), 2);
    m_source.Focus(0); // the game quit and took its window along
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(CurrentOnDisk(), 0);
}

TEST_F(MainWindowProgramLinksTest, AManualSwitchInTheGameHoldsUntilFocusMoves) {
    m_source.Focus(m_game.Pid());
    ASSERT_EQ(Current(), 2);
    Click(mainid::FirstProfileTab + 1);
    EXPECT_EQ(Current(), 1);
    m_source.Focus(m_game.Pid()); // the same program reported again
    EXPECT_EQ(Current(), 1);
    // Leaving goes to 0, the user's profile from before the game, and not to the hand-picked 1.
    m_source.Focus(m_other.Pid());
    EXPECT_EQ(Current(), 0);
}

TEST_F(MainWindowProgramLinksTest, UnlinkingTheGameReturnsAndStopsWatching) {
    m_source.Focus(m_game.Pid());
    ASSERT_EQ(Current(), 2);
    // Another profile cannot take the same program.
    EXPECT_EQ(m_window->LinkProgramFromOutside(1, "sleep", 0).otherProfile, 2);
    // A deleted profile takes none.
    EXPECT_EQ(m_window->LinkProgramFromOutside(4, "tail", 0).refusal,
              focus::LinkRefusal::HiddenProfile);

    ASSERT_TRUE(m_window->UnlinkProgramFromOutside(2, std::nullopt));
    EXPECT_EQ(Current(), 0);
    EXPECT_FALSE(m_source.Watching());
    EXPECT_EQ(focus::LinkedProgram(Profile(2), 0), "");
}

TEST_F(MainWindowProgramLinksTest, TheDialogPicksAWindowsProgramAndTheProfileFollowsIt) {
    // Runs in place of the user while the dialog is open; returning kResultOk is what lets the
    // picked program become a link.
    m_prompts.answer = [this](CDlgBase& dialog) {
        auto* links = dynamic_cast<CProgramLinksDlg*>(&dialog);
        EXPECT_NE(links, nullptr);
        if (links == nullptr) {
            return kResultCancel;
        }
        const QPoint pick =
            dialog.FindControl(dlgid::ProgramPick + 1)->GetBounds().ToQRect().center();
        test::Move(&dialog, pick);
        test::Press(&dialog, pick);
        test::Release(&dialog, pick);
        // Comes after the release because the button has to start the pick first; otherwise the
        // click would be dropped and slot 1 would stay unchanged.
        m_source.ClickWindowOf(m_other.Pid());
        EXPECT_EQ(links->SlotText(1), u"tail  (/usr/bin/)");
        return kResultOk;
    };
    m_window->RunProgramLinksDialog(1);
    EXPECT_EQ(focus::LinkedProgram(Profile(1), 1), "/usr/bin/tail");
    m_source.Focus(m_other.Pid());
    EXPECT_EQ(Current(), 1);
}

TEST_F(MainWindowProgramLinksTest, WithoutAnXServerItSaysWhyOnceAndStaysOff) {
    m_window->SetProgramFocusSource(nullptr);
    FakeFocusSource none;
    none.available = false;
    m_window->SetProgramFocusSource(&none);
    EXPECT_FALSE(m_window->FollowingPrograms());
    EXPECT_NE(m_window->ProgramFollowingOffReason().find("no X server"), std::string::npos);
    // Nothing is watched while nothing is linked.
    ASSERT_TRUE(m_window->UnlinkProgramFromOutside(2, std::nullopt));
    // Attaching may already have called Watch, so the test compares with the count so far instead
    // of with 0.
    const int calls = none.watchCalls;
    m_window->RefreshFromModel();
    EXPECT_EQ(none.watchCalls, calls);
    // `none` is a local and dies before TearDown runs, so it is detached here.
    m_window->SetProgramFocusSource(nullptr);
}

} // namespace
} // namespace gm

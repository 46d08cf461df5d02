// The mouse, the window and the files agree: what a switch, the first
// connection, a reset and the end of the program leave in each of them.

#include "MainWindowFixture.h"
#include "pages/MainWindowIds.h"
#include "pages/NoticeDialogs.h"
#include "settings/ProfileFile.h"
#include "skin/StaticControls.h"

#include <algorithm>
#include <fstream>

namespace gm::test {
namespace {

using hid::EmulatedMouseState;

bool Contains(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

// Takes byte 2 of each report, the command, and keeps order and repeats so that callers can also
// count.
std::vector<std::uint8_t> CommandsOf(const std::vector<hid::FeatureReport>& reports) {
    std::vector<std::uint8_t> commands;
    for (const hid::FeatureReport& report : reports) {
        commands.push_back(report[2]);
    }
    return commands;
}

bool Has(const std::vector<std::uint8_t>& commands, std::uint8_t command) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// A failed read marks the test as failed but does not stop it; the caller then gets the record as
// the read left it.
ProfileRecord ReadProfile(const std::filesystem::path& path) {
    ProfileRecord record;
    EXPECT_TRUE(ReadProfileFile(record, path)) << path;
    return record;
}

// ---- A profile switch ---------------------------------------------------------------

TEST_F(MainWindowTest, ASwitchSendsThePowerAndWakeUpGroupsExactlyWhenTheProfilesDiffer) {
    // One row per combination: the values given to profile 1, then whether each group is expected
    // to be sent. With 3 minutes against 6 and wake-up 1 against 1, only the power group goes.
    struct Case {
        const char* name;
        int powerDownTime;
        int motionWakeup;
        bool power;
        bool wakeup;
    };
    // Profile 0 sleeps after 6 minutes, with motion wake-up on.
    const Case cases[] = {
        {"both agree", 6, 1, false, false},
        {"sleep time differs", 3, 1, true, false},
        {"wake-up differs", 6, 0, false, true},
        {"both differ", 9, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // The table is written against these two values of profile 0; if the defaults change, the
        // expected columns no longer hold.
        ASSERT_EQ(GetProfilePairNumber(Profile(0), kPairPowerDownTime), 6);
        ASSERT_EQ(GetProfilePairNumber(Profile(0), kPairMotionWakeup), 1);
        // Changed in memory before the switch, so the mouse still holds profile 0's values when
        // the pass compares.
        SetProfilePairNumber(Profile(1), kPairPowerDownTime, c.powerDownTime);
        SetProfilePairNumber(Profile(1), kPairMotionWakeup, c.motionWakeup);

        Click(mainid::FirstProfileTab + 1);
        RunApplyTimer();
        const std::vector<std::uint8_t> sent = Commands();
        EXPECT_EQ(Has(sent, device::command::kPowerSaving), c.power);
        EXPECT_EQ(Has(sent, device::command::kMotionWakeup), c.wakeup);
        // Checked in every row: a group that is left out must be one the mouse already holds.
        EXPECT_EQ(m_mouse->State().powerDownTime, c.powerDownTime);
        EXPECT_EQ(m_mouse->State().motionWakeup, c.motionWakeup);
        // Each row needs a fresh window and mouse. Ending with SetUp also leaves the fixture set
        // up for the TearDown that the framework runs last.
        TearDown();
        SetUp();
    }
}

// ---- The first connection -------------------------------------------------------------

TEST_F(MainWindowTest, TheFirstConnectionSendsTheWholeProfileQuietly) {
    // A profile the mouse does not hold: set up elsewhere, or before a crash.
    std::filesystem::create_directories(m_folder / "config");
    ProfileRecord mine;
    ResetProfileToDefaults(mine, 0, 0x3395);
    SetProfilePairNumber(mine, kPairPowerDownTime, 4);
    SetProfilePairNumber(mine, kPairMotionWakeup, 0);
    SetProfilePairNumber(mine, kPairKeyDebounce, 20);
    mine.Buttons[1].KeyValue = {0x10, 0x04, 0x00};
    // Has to be on disk before Start, which opens the window that loads it.
    ASSERT_TRUE(WriteProfileFile(mine, ProfilePath(0)));

    Start();
    const EmulatedMouseState held = m_mouse->State();
    EXPECT_EQ(held.powerDownTime, 4);
    EXPECT_EQ(held.motionWakeup, 0);
    EXPECT_EQ(held.debounce, 20);
    EXPECT_EQ(held.buttons[1], (std::array<std::uint8_t, 3>{0x10, 0x04, 0x00}));
    // Every group went, also those that happened to agree with the mouse.
    const std::vector<std::uint8_t> sent = CommandsOf(m_startReports);
    for (std::uint8_t command : {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C}) {
        // The cast makes a failure print a number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_TRUE(Has(sent, command)) << int{command};
    }
    // Has() is content with one report, so the count is what shows that none of the five button
    // reports is missing.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), device::command::kButtonFunction), 5);
    EXPECT_TRUE(m_prompts.Of("progress").empty()) << "the user changed nothing";

    // From then on only differences go.
    m_window->Link().Mark(device::ChangeMarks::All());
    // Everything is marked as changed and then applied, once through the timer and once directly.
    // Since the mouse already holds each value, the marks alone must not cause a report.
    RunApplyTimer();
    m_window->Link().ApplySettings();
    Settle();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MainWindowTest, AWindowWaitingForThePresenceFlagSendsTheProfileWhenItComes) {
    Start({.presenceFlag = false}, u"1");
    // Until the flag comes the window may ask for the status but send no settings: either there
    // are no reports, or each one is a status request, checked against a list of the same length
    // filled with that command.
    EXPECT_TRUE(
        m_startReports.empty() ||
        CommandsOf(m_startReports) ==
            std::vector<std::uint8_t>(m_startReports.size(), device::command::kStatusRequest));
    // Changed while the window waits, so a 5 in the mouse later proves that the profile is sent as
    // it stands when the flag comes.
    SetProfilePairNumber(Profile(0), kPairPowerDownTime, 5);

    m_mouse->SetPresenceFlag(true);
    m_window->SendMessage(CMainWindow::kMsgHandOver, 0, 0);
    Settle();
    ASSERT_TRUE(m_window->WindowActive());
    RunApplyTimer();
    EXPECT_EQ(m_mouse->State().powerDownTime, 5);
    // Wake-up was not touched by this test, so its command shows that more than the changed sleep
    // time went.
    EXPECT_TRUE(Has(Commands(), device::command::kMotionWakeup)) << "the whole profile";
}

// ---- Saving -------------------------------------------------------------------------------

TEST_F(MainWindowTest, AChangeIsOnDiskOnceItsPassHasEnded) {
    Start();
    Click(mainid::MotionWakeupCheck);
    ASSERT_EQ(GetProfilePairNumber(Profile(0), kPairMotionWakeup), 0);
    EXPECT_EQ(GetProfilePairNumber(ReadProfile(ProfilePath(0)), kPairMotionWakeup), 1)
        << "not before the pass has run";
    RunApplyTimer();
    EXPECT_EQ(m_mouse->State().motionWakeup, 0);
    // Compares the whole record, so a pass that saved only the changed pair would fail here.
    EXPECT_EQ(ReadProfile(ProfilePath(0)), Profile(0));
    EXPECT_FALSE(m_window->DeferredSavePending());

    // A switch is on disk too: config.ini names the new current profile.
    Click(mainid::FirstProfileTab + 2);
    RunApplyTimer();
    AppConfigTable config;
    ASSERT_TRUE(LoadAppConfig(config, m_folder / "config" / "config.ini"));
    EXPECT_EQ(GetCurrentProfile(config), 2);
}

TEST_F(MainWindowTest, AChangeOfTheMouseItselfIsOnDiskAtOnce) {
    Start();
    const int before = Profile(0).CurrentDPILevel;
    m_mouse->PressDpiButton();
    // The button press reaches the window through the event loop, so the test waits for the
    // profile to change before it looks at the file.
    ASSERT_TRUE(ProcessUntil([&] { return Profile(0).CurrentDPILevel != before; }));
    // One more turn of the loop lets queued work finish. No apply pass is run here, so the save
    // cannot depend on one.
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadProfile(ProfilePath(0)).CurrentDPILevel, Profile(0).CurrentDPILevel);
}

TEST_F(MainWindowTest, EndingWithAPassStillToComeLeavesEverythingOnDisk) {
    // Both ways of ending must save; the pass is never run, so the save has to come from
    // ExitProgram itself.
    for (const auto cause : {CMainWindow::ExitCause::User, CMainWindow::ExitCause::Signal}) {
        Start();
        Click(mainid::MotionWakeupCheck);
        ASSERT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerApply))
            << "the pass is still to come";
        // Makes sure that the file is still behind, as otherwise the comparison after the exit
        // would prove nothing.
        ASSERT_NE(ReadProfile(ProfilePath(0)), Profile(0));
        m_window->ExitProgram(cause);
        EXPECT_EQ(m_exits, 1);
        EXPECT_EQ(ReadProfile(ProfilePath(0)), Profile(0));
        TearDown();
        // Without this the second round would load the profile saved by the first. The exit
        // counter is cleared for the same reason: each round expects exactly 1.
        std::filesystem::remove_all(m_folder);
        m_exits = 0;
        SetUp();
    }
}

TEST_F(MainWindowTest, AFailedSaveIsRetriedAndTheEndGoesOnWhateverArrivesMeanwhile) {
    Start();
    const auto config = m_folder / "config" / "config.ini";
    // A directory of the same name makes the save fail whatever rights the test runs with, as a
    // file cannot take its place.
    std::filesystem::remove(config);
    std::filesystem::create_directory(config); // cannot be replaced by a file
    Click(mainid::MotionWakeupCheck);
    RunApplyTimer();
    ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
    EXPECT_TRUE(Contains(m_prompts.Of("notice")[0].text, config.u16string()));
    EXPECT_TRUE(m_window->DeferredSavePending());
    EXPECT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerDeferredSave)) << "the retry";

    // The end fails to save again (told again: the failure is new to the
    // user who asked to end); a second start meanwhile brings nothing back.
    Click(mainid::MotionWakeupCheck);
    // Both messages arrive while the notice of the failed save is open, in the middle of the exit.
    // Each would normally bring the window forward, and neither may do so now.
    m_prompts.whileNoticeIsUp = [this] {
        m_window->SendMessage(CMainWindow::kMsgHandOver, 0, 0);
        m_window->SendMessage(CMainWindow::kCmdTrayOpen, 0, 0);
    };
    m_prompts.shown.clear();
    // The notice is answered inside this call, so the exit has run to its end when it returns.
    m_window->SendMessage(CMainWindow::kCmdTrayExit, 0, 0);
    EXPECT_EQ(m_exits, 1);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_window->HasExited());
    // Asked again, the end does not run twice.
    m_window->ExitProgram(CMainWindow::ExitCause::Signal);
    EXPECT_EQ(m_exits, 1);
}

TEST_F(MainWindowTest, ASignalsEndShowsNoNotice) {
    Start();
    const auto config = m_folder / "config" / "config.ini";
    std::filesystem::remove(config);
    std::filesystem::create_directory(config);
    Click(mainid::MotionWakeupCheck);
    // The save fails just as in the test before, but a signal's end must not wait for an answer,
    // so the exit goes through without a notice.
    m_window->ExitProgram(CMainWindow::ExitCause::Signal);
    EXPECT_EQ(m_exits, 1);
    EXPECT_TRUE(m_prompts.Of("notice").empty());
}

// ---- Factory reset ------------------------------------------------------------------------

TEST_F(MainWindowTest, ARefusedFactoryResetIsToldAndChangesNothing) {
    Start({.refuseReset = true});
    // Moves the profile away from its defaults, wake-up from 1 to 0, so that a reset carried out
    // in spite of the refusal would show.
    Click(mainid::MotionWakeupCheck);
    RunApplyTimer();
    const ProfileRecord before = Profile(0);
    const auto fileBefore = ReadProfile(ProfilePath(0));
    // File and memory have to agree first; the checks below then compare both with one known
    // state.
    ASSERT_EQ(fileBefore, before);
    m_prompts.shown.clear();

    Click(mainid::FactoryReset);
    Settle();
    EXPECT_EQ(Profile(0), before);
    EXPECT_EQ(ReadProfile(ProfilePath(0)), fileBefore);
    EXPECT_TRUE(m_prompts.Of("progress").empty());
    ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
    EXPECT_TRUE(Contains(m_prompts.Of("notice")[0].text, u"not reset"))
        << QString::fromStdU16String(m_prompts.Of("notice")[0].text).toStdString();
    EXPECT_TRUE(Contains(m_prompts.Of("notice")[0].text, u"factory reset failed"))
        << QString::fromStdU16String(m_prompts.Of("notice")[0].text).toStdString();
}

// ---- Always visible or ended ------------------------------------------------------------

TEST_F(MainWindowTest, AnInactiveWindowIsFoundInTheTaskBarWithoutATray) {
    // Set before Start, so that the window opens without a tray to hide in.
    m_platform.tray = false;
    Start({.permissionDenied = true}, u"1");
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->isMinimized());
    // Shows the window and then fires the timer that hides an inactive one: without a tray it must
    // end up minimized, as a hidden window could not be reached.
    m_window->show();
    m_window->OnTimer(CMainWindow::kTimerHideInactive);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->isMinimized());

    // A second start tells why the window stays away.
    m_window->SendMessage(CMainWindow::kMsgHandOver, 0, 0);
    Settle();
    const std::vector<CAttentionDlg*> notices = m_window->OpenNotices();
    ASSERT_EQ(notices.size(), 1u);
    auto* message = dynamic_cast<CStaticText*>(notices[0]->FindControl(dlgid::Message));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(Contains(message->Caption(), u"udev rule"));
    // Its text fits its box.
    const QFontMetrics metrics(message->Font());
    const QRect box = message->GetBounds().ToQRect();
    // Wraps the caption at the width of the box. The height of 10000 is just room enough not to
    // limit the result, so the height that comes back is what the text really needs.
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap | Qt::AlignHCenter,
                             QString::fromStdU16String(message->Caption()));
    EXPECT_LE(needed.height(), box.height());
    // The message box must also end above the confirm button.
    EXPECT_LE(box.bottom(), notices[0]->FindControl(dlgid::Confirm)->GetBounds().top);
}

TEST_F(MainWindowTest, ASecondStartWithASleepingMouseSaysSo) {
    Start({.primaryPresent = false, .secondaryPresent = true, .presenceFlag = false}, u"1");
    m_window->SendMessage(CMainWindow::kMsgHandOver, 0, 0);
    Settle();
    ASSERT_EQ(m_window->OpenNotices().size(), 1u);
    EXPECT_FALSE(m_window->WindowActive());
}

// ---- A data folder that cannot be made ----------------------------------------------------

TEST_F(MainWindowTest, AFolderThatCannotBeMadeLeavesAWorkingWindowThatSavesNothing) {
    // A file where the data folder should be.
    std::filesystem::create_directories(m_folder.parent_path());
    { std::ofstream blocker(m_folder); }
    // At this point m_folder is an empty regular file, so no directory can be created under that
    // path.
    OpenWindow();
    EXPECT_TRUE(m_window->SavingDisabled());
    ASSERT_EQ(m_window->OpenNotices().size(), 1u);
    // With nothing to load, the window has to work on the defaults of profile 0, built here afresh
    // for the comparison.
    EXPECT_EQ(m_window->Store().CurrentProfile(), [] {
        ProfileRecord defaults;
        ResetProfileToDefaults(defaults, 0, 0x3395);
        return defaults;
    }());

    // A real change and a full pass, so that there would be something to save if saving were still
    // on.
    Click(mainid::MotionWakeupCheck);
    RunApplyTimer();
    m_window->ExitProgram();
    EXPECT_EQ(m_exits, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_folder)) << "nothing was written in its place";
    EXPECT_TRUE(m_prompts.Of("notice").empty()) << "no failure to tell: nothing was to be saved";
}

} // namespace
} // namespace gm::test

/*
 * Drives the main window against an emulated mouse and checks what reaches the mouse, the files on
 * disk, the prompts and the window itself. A test calls Start, acts through clicks, messages and
 * keys, and calls OnTimer with a timer id so that a timed step runs without waiting for it. Settle
 * then lets queued work finish before results are read. The command log, the prompts and the exit
 * count add up within a fixture, so tests that need several starts call TearDown and SetUp between
 * them.
 */
#include "MainWindowFixture.h"
#include "assign/ButtonFunctions.h"
#include "base/TextIds.h"
#include "pages/MainWindowLayout.h"
#include "pages/NoticeDialogs.h"
#include "pages/ProfilePopups.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileList.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/SkinImages.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <fstream>

namespace gm::test {
namespace {

using device::command::kButtonFunction;
using device::command::kDpiLevels;
using device::command::kFactoryReset;
using device::command::kStatusRequest;
using hid::EmulatedProduct;

// An empty part is found in any text, so an expected part has to hold some words to prove
// anything.
bool Contains(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

// Uses EXPECT rather than ASSERT, because ASSERT needs a function that returns nothing. When
// reading fails, the test is marked failed, the path is printed and the record is returned as it
// stands.
ProfileRecord ReadProfile(const std::filesystem::path& path) {
    ProfileRecord record;
    EXPECT_TRUE(ReadProfileFile(record, path)) << path;
    return record;
}

// ---- Profiles and buttons -----------------------------------------------------------

TEST_F(MainWindowTest, AProfileTabSendsThatProfilesChangedGroupsAndNothingElse) {
    Start();
    // Three groups of the second profile are edited before it becomes current: a button, a DPI
    // level and the power-down time. They are the source of the three commands expected below.
    ProfileRecord& second = Profile(1);
    // Makes sure that the edit is a real change; with the value already in place, no button
    // command could be expected.
    ASSERT_NE(second.Buttons[2].KeyValue, (ThreeBytes{0x10, 0x10, 0x00}));
    second.Buttons[2].KeyValue = {0x10, 0x10, 0x00};
    // Adding to the present value makes it differ whatever the default is. The cast is there
    // because the sum of a 16-bit value and an int is an int.
    second.XYSetting[0] = static_cast<std::uint16_t>(second.XYSetting[0] + 3);
    SetProfilePairNumber(second, kPairPowerDownTime, 9);

    // Control 2050 is the tab of profile index 1. The click switches the profile at once, while
    // the sending waits for the apply timer.
    Click(2050);
    EXPECT_EQ(GetCurrentProfile(m_window->Store().AppConfig), 1);
    EXPECT_EQ(SharedSkinState().ProfileTabIndex, 1);
    EXPECT_TRUE(Commands().empty()) << "nothing is sent before the apply timer";
    RunApplyTimer();

    // Comparing the whole list fixes the order of the commands as well as their number, so an
    // unchanged group that was sent would show up here.
    EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{kButtonFunction, kDpiLevels,
                                                     device::command::kPowerSaving}));
    const auto reports = m_mouse->FeatureReportsReceived();
    // Stops the test before the indexing below could reach past the end of the list.
    ASSERT_EQ(reports.size(), 3u);
    // The end of the range is not included, so this takes bytes 8, 9 and 10 of the first report,
    // where the new value of button 2 is expected.
    EXPECT_EQ((std::vector<std::uint8_t>(reports[0].begin() + 8, reports[0].begin() + 11)),
              (std::vector<std::uint8_t>{0x10, 0x10, 0x00}));
    // One progress prompt covers all three commands of the pass.
    EXPECT_EQ(m_prompts.Of("progress").size(), 1u);
}

TEST_F(MainWindowTest, TheLastLeftClickComesBackWithItsNoticeAndNothingIsSent) {
    Start();
    // A reference into the store, not a copy: the later checks of button 0 read what the message
    // handler left there.
    const ProfileRecord& profile = Profile(0);
    ASSERT_EQ(profile.Buttons[0].KeyValue, (ThreeBytes{0x10, 0x01, 0x00}));
    // Starts at 1 because button 0 was checked above. With a second left click elsewhere, button 0
    // could be changed and no notice would be due.
    for (std::size_t i = 1; i < ButtonCount; ++i) {
        ASSERT_NE(profile.Buttons[i].KeyValue[1], 0x01) << "only button 0 has the left click";
    }

    PopupResult right{u"Right click", {0x10, 0x02, 0x00}, 3};
    Click(2013); // the function list opens under the selector
    // The result travels as an address inside an integer parameter, so it must stay alive while
    // the message is handled.
    m_window->SendMessage(kMessageFunctionChosen, 2013, reinterpret_cast<std::intptr_t>(&right));

    EXPECT_EQ(profile.Buttons[0].KeyValue, (ThreeBytes{0x10, 0x01, 0x00}));
    // The cast gives null both for a missing control and for one of another type, so the check
    // after it covers both.
    auto* combo = dynamic_cast<CComboButton*>(m_window->FindControl(2013));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->ValueText(), u"Left click");
    // A refused choice must not start the apply timer; it starts the notice timer in its place.
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerApply));
    EXPECT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerLeftButtonNotice));
    EXPECT_TRUE(m_prompts.shown.empty()) << "the notice waits for its timer";

    m_window->OnTimer(CMainWindow::kTimerLeftButtonNotice);
    ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
    EXPECT_EQ(m_prompts.shown[0].title, u"Attention");
    EXPECT_EQ(m_prompts.shown[0].text, u"At least one button must keep the left click.");
    // The notice timer stops itself when it fires, or the same notice would come again.
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerLeftButtonNotice));
    Settle();
    EXPECT_TRUE(Commands().empty());
    // With no mark left behind, a later apply pass has nothing to pick up from the refused choice
    // either.
    EXPECT_FALSE(m_window->Link().Marks().Any());

    // Another button may change: it is sent by the apply timer.
    PopupResult middle{u"Middle click", {0x10, 0x04, 0x00}, 3};
    ASSERT_NE(profile.Buttons[1].KeyValue, (ThreeBytes{0x10, 0x04, 0x00}));
    Click(2014);
    m_window->SendMessage(kMessageFunctionChosen, 2014, reinterpret_cast<std::intptr_t>(&middle));
    // The combo of button 0 must not follow a choice made for button 1.
    EXPECT_EQ(combo->ValueText(), u"Left click");
    EXPECT_EQ(dynamic_cast<CComboButton*>(m_window->FindControl(2014))->ValueText(),
              u"Middle click");
    EXPECT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerApply));
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kButtonFunction});
}

TEST_F(MainWindowTest, FactoryResetSendsTheCommandAndResetsTheCurrentProfile) {
    Start();
    ProfileRecord defaults;
    // Builds the expected record for the same profile index and the sensor in use, so that it can
    // be compared as a whole after the reset.
    ResetProfileToDefaults(defaults, 0, m_window->Store().SensorId);
    // Two edits move the profile away from its defaults. Otherwise the refused reset and the
    // confirmed one would leave the same record.
    Profile(0).XYSetting[1] = static_cast<std::uint16_t>(Profile(0).XYSetting[1] + 5);
    SetProfilePairNumber(Profile(0), kPairPowerDownTime, 4);

    // First the question is answered with no: no command goes out and the edits stay.
    m_prompts.confirmReset = false;
    Click(2045);
    Settle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_NE(Profile(0), defaults);

    m_prompts.confirmReset = true;
    m_window->OnTimer(CMainWindow::kTimerStatusPoll); // the counter moves on
    Click(2045);
    Settle();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kFactoryReset});
    EXPECT_EQ(Profile(0), defaults);
    // The reset has to reach the profile's file too, not just the record in memory.
    EXPECT_EQ(ReadProfile(ProfilePath(0)), defaults);
    // Without the tick before the click the counter might have been 0 all along, and this check
    // would prove nothing.
    EXPECT_EQ(m_window->PollCounter(), 0);
    ASSERT_EQ(m_prompts.Of("progress").size(), 1u);
    EXPECT_EQ(m_prompts.Of("progress")[0].text, u"Sending the settings to the mouse...");

    // The mouse holds its factory settings: nothing is sent for them.
    m_mouse->ClearReportLog();
    // Marks alone must not lead to a command here. Unlike the password test, this one does not
    // call InvalidateShadows before applying.
    m_window->Link().Mark(device::ChangeMarks::All());
    m_window->Link().ApplySettings();
    Settle();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MainWindowTest, ProfilePopupsRunTheirOperationAfterTheyHaveClosed) {
    // Gives the refusal a known text, which is compared with the notice further down.
    TextTable[textid::DeleteCurrentProfile] = u"The current profile cannot be deleted.";
    Start();
    // Sends a move and then a right release at the centre of the control, with no press before it;
    // the menu has to open from these two alone.
    const auto rightClick = [this](std::uint32_t id) {
        const QPoint centre = m_window->FindControl(id)->GetBounds().ToQRect().center();
        Move(m_window.get(), centre);
        RightRelease(m_window.get(), centre);
    };
    // The value 3 in the first byte is the choice that deletes a profile. The same result serves
    // both attempts below.
    PopupResult remove{u"", {3, 0, 0}, 1};

    rightClick(2050);
    ASSERT_NE(dynamic_cast<CProfileRKeyPopup*>(m_window->Popup(8)), nullptr);
    m_window->SendMessage(profilemsg::MenuChoice, 2050, reinterpret_cast<std::intptr_t>(&remove));
    // The popup's slot is empty as soon as the choice is handled, while the deletion itself waits
    // for the timer.
    EXPECT_EQ(m_window->Popup(8), nullptr);
    EXPECT_EQ(VisibleProfiles(m_window->Store()), (std::vector<int>{0, 1, 2})) << "not yet";
    ASSERT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerProfileOperation));
    m_window->OnTimer(CMainWindow::kTimerProfileOperation);
    // The remaining profiles keep their numbers: after profile 1 is gone the list reads 0, 2 and
    // not 0, 1.
    EXPECT_EQ(VisibleProfiles(m_window->Store()), (std::vector<int>{0, 2}));
    EXPECT_FALSE(m_window->FindControl(2050)->IsShown());

    // The current profile stays, and the notice says why.
    rightClick(2049);
    // Control 2049 belongs to profile 0, which is still current because no tab has been chosen so
    // far.
    m_window->SendMessage(profilemsg::MenuChoice, 2049, reinterpret_cast<std::intptr_t>(&remove));
    m_window->OnTimer(CMainWindow::kTimerProfileOperation);
    EXPECT_EQ(VisibleProfiles(m_window->Store()), (std::vector<int>{0, 2}));
    ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
    EXPECT_EQ(m_prompts.Of("notice")[0].text, u"The current profile cannot be deleted.");

    // The list's second row is now profile 2: choosing it switches at once.
    Click(3502);
    ASSERT_NE(dynamic_cast<CComboProfilePopup*>(m_window->Popup(7)), nullptr);
    // The code counts rows, not profiles. With 0 and 2 visible, the first code plus 1 means the
    // second row, which is profile 2.
    m_window->SendMessage(profilemsg::ListChoice, profilemsg::kListLeftChoice,
                          kProfileListFirstCode + 1);
    EXPECT_EQ(m_window->Popup(7), nullptr);
    EXPECT_EQ(GetCurrentProfile(m_window->Store().AppConfig), 2);
    // Switching through the list starts the apply timer, so the new profile is sent in the same
    // way as after a click on its tab.
    EXPECT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerApply));
}

// ---- Showing the window ---------------------------------------------------------------

TEST_F(MainWindowTest, NeedPasswordDecidesWhetherTheWindowWorksFromTheStart) {
    struct Case {
        std::u16string value;
        bool active;
    };
    // Of these values, 1 keeps the window inactive. The text abc is no number and lets the window
    // work, just as 0 does.
    for (const Case& c : {Case{u"1", false}, Case{u"0", true}, Case{u"abc", true}}) {
        SCOPED_TRACE(QString::fromStdU16String(c.value).toStdString());
        // The mouse reports no presence, since an answer from it could activate the window and
        // hide what the setting decides.
        Start({.presenceFlag = false}, c.value);
        EXPECT_EQ(m_window->WindowActive(), c.active);
        EXPECT_EQ(m_window->isVisible(), c.active);

        // Whatever shows it, an inactive window goes again.
        m_window->show();
        // Showing an inactive window starts the hide timer; for an active one it must stay off.
        EXPECT_EQ(m_window->IsTimerActive(CMainWindow::kTimerHideInactive), !c.active);
        // Called for the active cases as well, where the timer's work must leave the window
        // visible.
        m_window->OnTimer(CMainWindow::kTimerHideInactive);
        EXPECT_EQ(m_window->isVisible(), c.active);

        // Inactive, nothing is sent and the status is not polled.
        m_window->Link().Mark(device::ChangeMarks::All());
        // Marked groups that match what was sent before may be skipped, so this makes sure that an
        // active window has something to send.
        m_window->Link().InvalidateShadows();
        m_window->Link().ApplySettings();
        // A status poll comes every 21 ticks, so 25 ticks contain at least one wherever the
        // counter starts.
        for (int tick = 0; tick < 25; ++tick) {
            m_window->OnTimer(CMainWindow::kTimerStatusPoll);
        }
        Settle();
        EXPECT_EQ(StatusRequests() > 0, c.active);
        // Status requests are in the command list too. The list is longer than their number just
        // when settings were sent as well.
        EXPECT_EQ(Commands().size() > static_cast<std::size_t>(StatusRequests()), c.active);
        // Gives the next case a fresh fixture. The SetUp after it also leaves one behind for the
        // TearDown that the test framework runs at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindowTest, HandOverShowsAnActiveWindowAndAsksTheMouseOtherwise) {
    Start();
    m_window->HideWindow();
    ASSERT_FALSE(m_window->isVisible());
    m_window->SendMessage(CMainWindow::kMsgHandOver, 0, 0);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_FALSE(m_window->isMinimized());
    Settle();
    // An active window is simply shown; the mouse need not be asked first.
    EXPECT_EQ(StatusRequests(), 0);
    TearDown();
    SetUp();

    Start({.presenceFlag = false}, u"1");
    m_window->SendMessage(CMainWindow::kMsgHandOver, 0, 0);
    Settle();
    // The inactive window answers the same message with one status request and stays hidden, since
    // the mouse does not report itself present.
    EXPECT_EQ(StatusRequests(), 1);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_window->WindowActive());

    // The tray's "open" is the same request; now the mouse is there.
    m_mouse->SetPresenceFlag(true);
    m_window->SendMessage(CMainWindow::kCmdTrayOpen, 0, 0);
    Settle();
    // The count includes the earlier request, so 2 means that one more was made.
    EXPECT_EQ(StatusRequests(), 2);
    EXPECT_TRUE(m_window->WindowActive());
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(MainWindowTest, HiddenInTheTrayItLetsGoOfItsPicturesAndPaintsTheSameWhenShown) {
    Start();
    // Kept for a comparison of the whole picture after the images have been dropped and loaded
    // again.
    const QImage before = m_window->RenderToImage();
    ASSERT_TRUE(m_window->HoldsFrameImages());
    ASSERT_TRUE(IsSkinImageCached(MainWindowFrameName()));

    m_window->HideWindow();
    // The pictures are let go from the event loop and not inside HideWindow, so the checks have to
    // come after this.
    Settle();
    EXPECT_FALSE(m_window->HoldsFrameImages());
    EXPECT_FALSE(IsSkinImageCached(MainWindowFrameName()));
    EXPECT_FALSE(
        m_window->testAttribute(Qt::WA_WState_Created)); // no native window, no backing store

    m_window->SendMessage(CMainWindow::kCmdTrayOpen, 0, 0);
    Settle();
    ASSERT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->testAttribute(Qt::WA_WState_Created));
    EXPECT_EQ(m_window->RenderToImage(), before);

    // Hidden and shown again before the event loop runs: nothing is let go.
    m_window->HideWindow();
    // Comes before the event loop has run, so it has to call off the release that hiding has put
    // in the queue.
    m_window->SendMessage(CMainWindow::kCmdTrayOpen, 0, 0);
    Settle();
    EXPECT_TRUE(IsSkinImageCached(MainWindowFrameName()));
    EXPECT_EQ(m_window->RenderToImage(), before);
}

TEST_F(MainWindowTest, MinimisedAtStartItKeepsItsFrameUntilShownOrAWhileLater) {
    // Minimised until the mouse reports in, which this one never does.
    m_platform.tray = false;
    Start({.presenceFlag = false}, u"1");
    Settle();
    ASSERT_TRUE(m_window->isMinimized() || !m_window->isVisible());
    // Shown a moment later, as usual, it would need everything again.
    EXPECT_TRUE(IsSkinImageCached(MainWindowFrameName()));
    EXPECT_FALSE(IsSkinImageDecoded(MainWindowFrameName())); // not looked at until drawn

    // This release is awaited in real time, for 10 seconds at most. The steady clock keeps a
    // change of the system time from shortening or stretching the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsSkinImageCached(MainWindowFrameName()) &&
           std::chrono::steady_clock::now() < deadline) {
        // Handles events for at most 50 ms a turn, so that both loop conditions are looked at
        // again soon.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The loop also ends at its deadline, so this check tells a release from a timeout.
    EXPECT_FALSE(IsSkinImageCached(MainWindowFrameName()));
}

TEST_F(MainWindowTest, MinimisedItLetsGoOfItsPicturesAndPaintsTheSameWhenRestored) {
    m_platform.tray = false;
    Start();
    const QImage before = m_window->RenderToImage();
    // Drawing the picture above has decoded the frame; without this the check after minimising
    // could pass for nothing.
    ASSERT_TRUE(IsSkinImageDecoded(MainWindowFrameName()));

    m_window->showMinimized();
    Settle();
    ASSERT_TRUE(m_window->isMinimized());
    EXPECT_FALSE(m_window->HoldsFrameImages());
    EXPECT_FALSE(IsSkinImageDecoded(MainWindowFrameName()));
    // Taken after the window is minimised, so a higher count later can come just from restoring
    // it.
    const std::size_t decodes = SkinImageDecodeCount();

    m_window->showNormal();
    Settle();
    EXPECT_EQ(m_window->RenderToImage(), before);
    EXPECT_GT(SkinImageDecodeCount(), decodes); // read again from the files
}

TEST_F(MainWindowTest, TheMainWindowIsANormalWindowThatCanBeMinimised) {
    Start();
    // A dialog kind would make window managers publish it as a dialog,
    // which they offer no minimising for.
    EXPECT_EQ(m_window->windowType(), Qt::Window);
    const Qt::WindowFlags flags = m_window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
    m_window->showMinimized();
    EXPECT_TRUE(m_window->isMinimized());
    m_window->showNormal();
}

TEST_F(MainWindowTest, HidingMinimisesWhenThereIsNoTray) {
    Start();
    // Changed after Start, so the window has to look for the tray when it hides and cannot rely on
    // what it found at the start.
    m_platform.tray = false;
    m_window->SendMessage(2002, 2002, ev::Click);
    // Qt counts a minimised window as visible, so the next check is the one that tells the two
    // states apart.
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->isMinimized());
    m_platform.tray = true;
    m_window->SendMessage(2048, 2048, ev::Click);
    EXPECT_FALSE(m_window->isVisible());
}

// ---- Connection notice ---------------------------------------------------------------

TEST_F(MainWindowTest, TheConnectionNoticeSaysWhatIsWrong) {
    struct Case {
        const char* name;
        hid::EmulatedMouseOptions options;
        // Parts of the message rather than all of it, so other wording around them may change
        // freely.
        std::vector<std::u16string> parts; // empty: no notice
    };
    // Options not named keep their defaults. The two receiver cases without a notice and with one
    // differ just in the presence flag.
    const Case cases[] = {
        {"connected", {}, {}},
        {"no mouse", {.primaryPresent = false}, {u"No mouse found.", u"gaming-mouse --simulate"}},
        {"receiver, mouse asleep",
         {.primaryPresent = false, .secondaryPresent = true, .presenceFlag = false},
         {u"The wireless mouse does not answer."}},
        {"receiver, mouse there", {.primaryPresent = false, .secondaryPresent = true}, {}},
        {"no udev rule", {.permissionDenied = true}, {u"udev rule", u"plug the mouse in again"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.options);
        m_window->OnTimer(CMainWindow::kTimerConnectionNotice);
        // The check is made once after the start, so the timer must not go on running.
        EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerConnectionNotice));
        // This notice is a window of its own that stays open, so it is looked up in the window and
        // not among the recorded prompts.
        const std::vector<CAttentionDlg*> notices = m_window->OpenNotices();
        if (c.parts.empty()) {
            EXPECT_TRUE(notices.empty());
        } else {
            ASSERT_EQ(notices.size(), 1u);
            auto* message = dynamic_cast<CStaticText*>(notices[0]->FindControl(dlgid::Message));
            ASSERT_NE(message, nullptr);
            for (const std::u16string& part : c.parts) {
                EXPECT_TRUE(Contains(message->Caption(), part))
                    << QString::fromStdU16String(message->Caption()).toStdString();
            }
            EXPECT_TRUE(notices[0]->windowFlags() & Qt::WindowStaysOnTopHint);
        }
        // Unlike the quiet start tested below, a missing mouse brings a notice here and the
        // program goes on.
        EXPECT_EQ(m_exits, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindowTest, StartedForAMouseThatIsNotThereItEndsQuietly) {
    Start({.primaryPresent = false});
    // Has to be set before the notice timer fires, because that is when the window chooses between
    // a notice and its end.
    m_window->SetQuietWithoutMouse(true);
    m_window->OnTimer(CMainWindow::kTimerConnectionNotice);
    EXPECT_TRUE(m_window->OpenNotices().empty());
    EXPECT_EQ(m_exits, 1);
}

// ---- On-screen display ----------------------------------------------------------------

TEST_F(MainWindowTest, TheOnScreenDisplayFollowsTheMouseAndClosesAfterTheLastChange) {
    Start();
    m_mouse->PressDpiButton();
    // The button press arrives through the event loop, so the display appears some time after the
    // call.
    ASSERT_TRUE(ProcessUntil([this] { return m_window->Osd().Window() != nullptr; }));
    // The address is kept so that later changes can be shown to reuse this display and not to open
    // another.
    const COSDDialog* display = m_window->Osd().Window();
    EXPECT_EQ(Profile(0).CurrentDPILevel, m_mouse->State().CurrentLevel());
    const std::u16string firstLevel = display->OsdLine1();
    EXPECT_EQ(firstLevel.substr(0, 4), u"DPI-");
    EXPECT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerOsdCountdown));
    m_window->OnTimer(CMainWindow::kTimerOsdCountdown);
    m_window->OnTimer(CMainWindow::kTimerOsdCountdown);
    // The countdown starts at 5, and two ticks bring it to 3. That makes the return to 5 below a
    // sign of the second press.
    ASSERT_EQ(m_window->Osd().Countdown(), 3);

    // A second press a moment later updates the same display.
    m_mouse->PressDpiButton();
    ASSERT_TRUE(ProcessUntil([this] { return m_window->Osd().Countdown() == 5; }));
    EXPECT_EQ(m_window->Osd().Window(), display) << "one display, updated";
    EXPECT_EQ(Profile(0).CurrentDPILevel, m_mouse->State().CurrentLevel());
    EXPECT_NE(display->OsdLine1(), firstLevel);

    // Levels 2, 3 and 5 enabled; the mouse reports the second of them at 500 Hz.
    ProfileRecord& profile = Profile(0);
    // Bits 1, 2 and 4 are set, and bit 0 stands for level 1. The second set bit is bit 2, hence
    // level 3 and the text DPI-3.
    profile.DPIOffOnFlag = 0b00010110;
    // Index 2 is level 3, the one that the report will select. Step 10 is turned into the expected
    // speed through the sensor's own table.
    profile.XYSetting[2] = 10;
    std::vector<std::uint8_t> report(33, 0);
    report[0] = hid::kInputReportId;
    report[1] = device::kInputEventDpiAndRate;
    report[3] = 2; // 2 ms: 500 Hz
    report[4] = 2; // the second enabled level
    // Takes the countdown from 5 to 4; otherwise the wait below would be satisfied before the
    // report had arrived.
    m_window->OnTimer(CMainWindow::kTimerOsdCountdown);
    m_mouse->SendInputReport(EmulatedProduct::Primary, report);
    ASSERT_TRUE(ProcessUntil([this] { return m_window->Osd().Countdown() == 5; }));
    EXPECT_EQ(m_window->Osd().Window(), display);
    EXPECT_EQ(display->OsdLine1(), u"DPI-3");
    EXPECT_EQ(display->OsdLine2(),
              QString::number(StepIndexToDpi(m_window->Store().DpiTable, 10)).toStdU16String());
    EXPECT_EQ(display->OsdLine3(), u"500Hz");

    // Five ticks of 300 ms count down; the sixth, 1.8 s after the last
    // change, closes it.
    for (int tick = 0; tick < 5; ++tick) {
        m_window->OnTimer(CMainWindow::kTimerOsdCountdown);
        // After the fifth tick the countdown stands at 0 and the display is still open; closing
        // takes one tick more.
        ASSERT_NE(m_window->Osd().Window(), nullptr) << tick;
    }
    m_window->OnTimer(CMainWindow::kTimerOsdCountdown);
    EXPECT_EQ(m_window->Osd().Window(), nullptr);
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerOsdCountdown));
    // Nothing goes back to the mouse for its own change.
    Settle();
    // Run by hand to show that a pass finds nothing to send, even though the test has written two
    // profile fields itself without marking them.
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{});
}

// ---- Status poll and battery -----------------------------------------------------------

TEST_F(MainWindowTest, TheStatusIsReadOnTheSecondTickAfterAConnectionThenEvery21) {
    Start({.primaryPresent = true, .secondaryPresent = false});
    // The second product is the new connection whose ticks are counted. The log is cleared
    // afterwards, so earlier requests do not mix in.
    m_mouse->Plug(EmulatedProduct::Secondary);
    Settle();
    m_mouse->ClearReportLog();

    std::vector<int> pollTicks;
    for (int tick = 1; tick <= 45; ++tick) {
        const int before = StatusRequests();
        m_window->OnTimer(CMainWindow::kTimerStatusPoll);
        // Waits for the request of this tick, so that it is not counted for the next one.
        m_window->Link().WaitUntilIdle();
        if (StatusRequests() > before) {
            pollTicks.push_back(tick);
        }
    }
    // The first poll comes at tick 2, then 2 + 21 = 23 and 23 + 21 = 44. The next would be tick
    // 65, past the end of the loop.
    EXPECT_EQ(pollTicks, (std::vector<int>{2, 23, 44}));
    EXPECT_EQ(m_window->StatusPollIntervalMs(), 1000);

    // Hidden, one wake-up stands for the seconds up to the next poll.
    m_window->HideWindow();
    // Tick 45 is one after the last poll, so the counter is 1 and the interval (20 - 1 + 1) * 1000
    // = 20000 ms.
    EXPECT_EQ(m_window->StatusPollIntervalMs(), (20 - m_window->PollCounter() + 1) * 1000);
    const int before = StatusRequests();
    m_window->OnTimer(CMainWindow::kTimerStatusPoll);
    m_window->Link().WaitUntilIdle();
    // A single wake-up while hidden has to poll at once, since it stands for all the ticks that
    // were left out.
    EXPECT_EQ(StatusRequests(), before + 1);
    // The poll has set the counter back to 0, which gives (20 - 0 + 1) * 1000.
    EXPECT_EQ(m_window->StatusPollIntervalMs(), 21000);
    // Shows the window again, which must also bring back the one-second tick.
    m_window->SendMessage(CMainWindow::kMsgHandOver, 0, 0);
    EXPECT_EQ(m_window->StatusPollIntervalMs(), 1000);
}

TEST_F(MainWindowTest, WhileChargingTheBatteryAnimatesAndItsTextHides) {
    Start();
    auto* battery = dynamic_cast<CBattery*>(m_window->FindControl(3406));
    auto* text = dynamic_cast<CStaticText*>(m_window->FindControl(3405));
    ASSERT_NE(battery, nullptr);
    ASSERT_NE(text, nullptr);

    m_mouse->SetBattery(60, 1);
    m_window->Link().QueryStatus();
    Settle();
    std::vector<int> steps;
    for (int tick = 0; tick < 5; ++tick) {
        m_window->OnTimer(CMainWindow::kTimerStatusPoll);
        steps.push_back(battery->ChargeLevel());
    }
    // The animation moves in steps of 25 and goes from 100 back to 25, without showing 0.
    EXPECT_EQ(steps, (std::vector<int>{50, 75, 100, 25, 50}));
    EXPECT_EQ(battery->Mode(), CBattery::Charging);
    // The animated value is separate from the measured level, which stays at 60.
    EXPECT_EQ(battery->Level(), 60);
    EXPECT_FALSE(text->IsVisible());

    m_mouse->SetBattery(70, 0);
    m_window->Link().QueryStatus();
    Settle();
    m_window->OnTimer(CMainWindow::kTimerStatusPoll);
    EXPECT_EQ(battery->Mode(), CBattery::Discharging);
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(text->Caption(), u"70%");
}

// Counts the paints a widget receives while it lives.
class PaintCounter : public QObject {
public:
    // Sees the events of this one widget; paints of its child widgets do not pass through the
    // filter.
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // False lets the event go on to the widget, so counting does not change what is painted.
        return false;
    }
    int paints = 0;

private:
    // Not owned. The widget must outlive the counter, whose destructor still uses it.
    QWidget* m_widget;
};

TEST_F(MainWindowTest, TheSecondTickPaintsOnlyWhatChanged) {
    Start();
    ASSERT_TRUE(m_window->isVisible());
    auto* text = dynamic_cast<CStaticText*>(m_window->FindControl(3405));
    ASSERT_NE(text, nullptr);
    // One tick in advance lets the window take in its first status, so that the first case really
    // starts with nothing changed.
    m_window->OnTimer(CMainWindow::kTimerStatusPoll);
    Settle();

    struct Case {
        const char* what;
        // A level of -1 leaves the mouse as the case before left it.
        int level;
        int charging;
        bool paints;
    };
    // The order matters, because the cases build on one another: "still charging" needs the
    // charging set just before it, and "idle again" the end of it.
    for (const Case c :
         {Case{"nothing changed", -1, -1, false}, Case{"a new level", 40, 0, true},
          Case{"the same level again", -1, -1, false}, Case{"charging animates", 40, 1, true},
          Case{"still charging", -1, -1, true}, Case{"charged off", 40, 0, true},
          Case{"idle again", -1, -1, false}}) {
        if (c.level >= 0) {
            m_mouse->SetBattery(static_cast<std::uint8_t>(c.level),
                                static_cast<std::uint8_t>(c.charging));
            m_window->Link().QueryStatus();
            Settle();
        }
        // Set up after the query has settled, so that just the paints caused by the tick are
        // counted.
        PaintCounter counter(m_window.get());
        int observed = 0;
        m_window->SetStateObserver([&observed] { ++observed; });
        m_window->OnTimer(CMainWindow::kTimerStatusPoll);
        m_window->Link().WaitUntilIdle();
        // An update merely queues a paint, so the event loop has to run before the counter can see
        // it.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, c.paints) << c.what;
        // The bus learns of the battery only when something changed.
        if (c.level < 0 && !c.paints) {
            EXPECT_EQ(observed, 0) << c.what;
        }
        // The observer holds a reference to a local of this loop turn and has to go before that
        // local does.
        m_window->SetStateObserver(nullptr);
    }
    EXPECT_EQ(text->Caption(), u"40%");
    EXPECT_TRUE(text->IsVisible());
}

TEST_F(MainWindowTest, AnotherSensorChangesTheDpiBarsAndTheLiftOffSection) {
    Start({.sensorCode = 18}); // a sensor without the lift-off choice
    // In both cases of this test the code is the low byte of the id: 18 is 0x12, and 149 further
    // down is 0x95.
    EXPECT_EQ(m_window->Store().SensorId, 0x3212);
    EXPECT_FALSE(m_window->FindControl(3011)->IsShown());
    auto* bar = dynamic_cast<CVerticalSliderControl*>(m_window->FindControl(3300));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->StepCount(), static_cast<int>(m_window->Store().DpiTable.DpiStepCount));
    EXPECT_TRUE(m_prompts.shown.empty());

    // The change is written at once; a file that cannot be is told.
    const auto config = m_folder / "config" / "config.ini";
    std::filesystem::remove(config);
    // A directory in the place of the file makes the write fail without touching permissions.
    std::filesystem::create_directory(config);
    m_mouse->SetSensorCode(149);
    m_window->Link().QueryStatus();
    Settle();
    EXPECT_EQ(m_window->Store().SensorId, 0x3395);
    EXPECT_TRUE(m_window->FindControl(3011)->IsShown());
    // The same control is asked again: it has to take over the new step count in place, without
    // being replaced.
    EXPECT_EQ(bar->StepCount(), static_cast<int>(m_window->Store().DpiTable.DpiStepCount));
    ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
    EXPECT_TRUE(Contains(m_prompts.Of("notice")[0].text, config.u16string()));
    // The failed write stays pending, so the change is not lost.
    EXPECT_TRUE(m_window->DeferredSavePending());
}

// ---- Saving ---------------------------------------------------------------------------

TEST_F(MainWindowTest, AFailedSaveIsToldOnceAndTriedAgain) {
    Start();
    const auto config = m_folder / "config" / "config.ini";
    std::filesystem::remove(config);
    std::filesystem::create_directory(config); // cannot be replaced by a file
    m_window->Link().Mark({.buttons = true});
    // The pass leads to a deferred save. That save has a timer of its own, which is fired
    // separately below.
    m_window->OnTimer(CMainWindow::kTimerApply);
    Settle();

    m_window->OnTimer(CMainWindow::kTimerDeferredSave);
    ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
    // Copied, so that the text does not depend on the list of prompts, which later steps may add
    // to.
    const std::u16string text = m_prompts.Of("notice")[0].text;
    EXPECT_TRUE(Contains(text, config.u16string()))
        << QString::fromStdU16String(text).toStdString();
    EXPECT_TRUE(m_window->DeferredSavePending());

    // The next pass tries again, without telling the same thing twice.
    m_window->Link().Mark({.buttons = true});
    m_window->OnTimer(CMainWindow::kTimerApply);
    Settle();
    m_window->OnTimer(CMainWindow::kTimerDeferredSave);
    // Still one notice after the second failure, while the save stays pending.
    EXPECT_EQ(m_prompts.Of("notice").size(), 1u);
    EXPECT_TRUE(m_window->DeferredSavePending());

    // Clears the way. The next save needs neither a new mark nor another apply pass, since the
    // pending state is enough.
    std::filesystem::remove(config);
    m_window->OnTimer(CMainWindow::kTimerDeferredSave);
    EXPECT_FALSE(m_window->DeferredSavePending());
    EXPECT_TRUE(std::filesystem::is_regular_file(config));
}

TEST_F(MainWindowTest, AProfileReplacedByDefaultsAtStartIsReported) {
    std::filesystem::create_directories(m_folder / "config");
    {
        // Written before Start, which reads the profiles. The inner block closes the stream, so
        // the text is in the file by then.
        std::ofstream damaged(ProfilePath(2), std::ios::binary);
        damaged << "not a profile";
    }
    Start();
    const std::vector<CAttentionDlg*> notices = m_window->OpenNotices();
    ASSERT_EQ(notices.size(), 1u);
    auto* message = dynamic_cast<CStaticText*>(notices[0]->FindControl(dlgid::Message));
    ASSERT_NE(message, nullptr);
    // The name carries the index of the damaged profile, 2, and tells the user which one was
    // replaced.
    EXPECT_TRUE(Contains(message->Caption(), u"default2.psf"))
        << QString::fromStdU16String(message->Caption()).toStdString();
}

// ---- Ending -----------------------------------------------------------------------------

TEST_F(MainWindowTest, RemovingTheLastInterfaceClosesTheDialogsSavesAndEnds) {
    Start();
    // Has no parent, so it cannot disappear merely as a child of the main window; the ending has
    // to close it itself.
    CAttentionDlg secondary(u"Open", u"a secondary window", nullptr);
    secondary.ShowModeless();
    ASSERT_TRUE(secondary.isVisible());
    // A change whose pass has not run yet.
    ProfileRecord& profile = Profile(0);
    profile.XYSetting[3] = static_cast<std::uint16_t>(profile.XYSetting[3] + 1);
    m_window->Link().Mark({.sensorGroup = true});
    // The file must still hold the old values here, or the last check could not show that the
    // ending saved them.
    ASSERT_NE(ReadProfile(ProfilePath(0)), profile);

    m_mouse->Unplug(EmulatedProduct::Primary);
    Settle();
    // Counted once, although unplugging closes several windows and saves on the way.
    EXPECT_EQ(m_exits, 1);
    EXPECT_TRUE(m_window->HasExited());
    EXPECT_FALSE(secondary.isVisible());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_window->DeferredSavePending());
    EXPECT_EQ(ReadProfile(ProfilePath(0)), profile);
}

TEST_F(MainWindowTest, TheCloseButtonEndsTheProgram) {
    Start();
    Click(2001);
    EXPECT_EQ(m_exits, 1);
    // A second request to end, from another source, must not be carried out again.
    m_window->SendMessage(CMainWindow::kCmdTrayExit, 0, 0);
    EXPECT_EQ(m_exits, 1) << "once";
}

// ---- Keys -----------------------------------------------------------------------------

TEST_F(MainWindowTest, EnterAndEscapeDoNothingAndTheHiddenSequenceShowsTheSupportLine) {
    Start();
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_exits, 0);

    for (int key : {Qt::Key_D, Qt::Key_E, Qt::Key_B, Qt::Key_U, Qt::Key_G}) {
        Key(key);
    }
    // Five letters are half of the sequence; the support line needs the word twice in a row.
    EXPECT_EQ(m_window->KeySequenceState(), 5);
    Key(Qt::Key_Escape);
    // Escape is a wrong key like any other and clears the progress, so the two rounds that follow
    // start from nothing.
    EXPECT_EQ(m_window->KeySequenceState(), 0);
    for (int round = 0; round < 2; ++round) {
        for (int key : {Qt::Key_D, Qt::Key_E, Qt::Key_B, Qt::Key_U, Qt::Key_G}) {
            Key(key);
        }
    }
    ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
    EXPECT_EQ(m_prompts.Of("notice")[0].text, CMainWindow::kSupportLine);
    // Completing the sequence sets it back to 0, so it can be entered again from the start.
    EXPECT_EQ(m_window->KeySequenceState(), 0);

    // A wrong letter starts over.
    for (int key : {Qt::Key_D, Qt::Key_E, Qt::Key_X, Qt::Key_B, Qt::Key_U, Qt::Key_G, Qt::Key_D,
                    Qt::Key_E, Qt::Key_B, Qt::Key_U, Qt::Key_G}) {
        Key(key);
    }
    // After X the letters B, U and G do not count, and the full word that follows brings the state
    // to 5 of 10. No second notice appears.
    EXPECT_EQ(m_prompts.Of("notice").size(), 1u);
}

} // namespace
} // namespace gm::test

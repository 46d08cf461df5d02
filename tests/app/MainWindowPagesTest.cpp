// The page controls of the main window, driven by clicks on the real window:
// what each one changes in the current profile and what the mouse receives.

#include "MainWindowFixture.h"
#include "assign_ui/FireKeyDlg.h"
#include "assign_ui/FunctionPopups.h"
#include "assign_ui/ShortcutDlg.h"
#include "base/TextIds.h"
#include "macro/MacroEvents.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroSelectDlg.h"
#include "pages/ColorPaletteDialog.h"
#include "pages/DpiValueDialog.h"
#include "pages/MainWindowIds.h"
#include "settings/ProfileFile.h"
#include "settings/SensorDpiTable.h"
#include "skin/ComboPopups.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QLineEdit>
#include <functional>

namespace gm::test {
namespace {

using namespace device::command;

// Drives the main window's page controls on an emulated mouse and checks three results of each
// action: the field in the current profile, what the window shows, and the reports sent. Changes
// collect in the profile until the apply timer's pass sends them, so the tests look at the timer
// first and then run it with `RunApplyTimer`. The report log is cleared before an action, because
// `Commands` lists whatever was received since then. Tests that write profile fields directly call
// `RefreshFromModel` so that the controls follow. Dialogs are played by `m_prompts.answer`, which
// has to be set before the dialog opens.
std::int32_t PairOf(const ProfileRecord& profile, ProfilePairPosition position) {
    return GetProfilePairNumber(profile, position);
}

// The payload of a setting report starts at byte 7.
std::vector<std::uint8_t> Payload(const hid::FeatureReport& report, std::size_t count) {
    // The report must hold at least 7 + `count` bytes.
    return {report.begin() + 7, report.begin() + 7 + static_cast<std::ptrdiff_t>(count)};
}

// Turns Qt's result into the code that `RunDialog` hands back to the window, so a script ends with
// the outcome its own clicks produced.
int DialogResult(CDlgBase& dialog) {
    return dialog.result() == QDialog::Accepted ? kResultOk : kResultCancel;
}

class MainWindowPagesTest : public MainWindowTest {
protected:
    // The cast checks the kind of control as well as its presence, and a failure names the id. It
    // uses `EXPECT_NE` because gtest's `ASSERT_` macros need a function returning void.
    template <class T> T& ControlOf(std::uint32_t id) {
        auto* control = dynamic_cast<T*>(m_window->FindControl(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }

    // A click on a slider where its stop lies.
    void ClickStop(std::uint32_t slider, int stop) {
        // The x comes from the slider's own list of stops, so the click stays right when the
        // layout or scale changes. A stop outside the list throws.
        auto& control = ControlOf<CSliderControl>(slider);
        ClickAt(QPoint(control.Stops().at(static_cast<std::size_t>(stop)),
                       control.GetBounds().ToQRect().center().y()));
    }

    // Clicks the radio of a pair that is not selected now.
    void ClickOtherRadio(std::uint32_t a, std::uint32_t b, bool aSelected) {
        Click(aSelected ? b : a);
    }

    std::u16string Caption(std::uint32_t id) { return ControlOf<CStaticText>(id).Caption(); }

    // The button keeps its value in units of 50 DPI, so 25 reads as 1250.
    int ShownDpi(std::uint32_t level) {
        return ControlOf<CDPIRadioButton>(mainid::FirstDpiButton + level).DpiValue() * 50;
    }
};

// ---- Every control to its field and its report ---------------------------------------

TEST_F(MainWindowPagesTest, EachControlReachesItsFieldAndItsReport) {
    Start();
    // A reference, not a copy: the checks below read the live profile after each action.
    const ProfileRecord& p = Profile(0);
    // The time choices around the fan are clicked by position, as an offset from this corner.
    const QPoint fan = m_window->FindControl(mainid::PowerFan)->GetBounds().ToQRect().topLeft();

    // One action with its expected effects. `act` runs first, then `stored` looks at profile and
    // window, and the report is compared after the timer's pass.
    struct Case {
        const char* what;
        std::uint32_t section; // 0: the control is always shown
        std::function<void()> act;
        std::function<bool()> stored;
        std::optional<std::uint8_t> command; // none: nothing may be sent
        std::vector<std::uint8_t> payload;   // checked when not empty
    };
    // The cases share one window and build on each other, so their order matters. The lighting
    // case expects {3, 0} because the 3 minutes were set just before it, and page scrolling
    // expects the scroll speed 7 left by an earlier case.
    const Case cases[] = {
        {"500 Hz",
         mainid::ReportRateHeader,
         [&] { Click(mainid::Rate500); },
         [&] {
             // Field and report use different codes. The profile keeps 2 for 500 Hz and 0 for 125
             // Hz, while the mouse gets 1000 / 500 = 2 and 1000 / 125 = 8.
             return p.PollingRateValue == ThreeBytes{2, 0, 0} && p.PollingRateName == u"500HZ";
         },
         kReportRate,
         {2}},
        {"125 Hz",
         mainid::ReportRateHeader,
         [&] { Click(mainid::Rate125); },
         [&] {
             return p.PollingRateValue == ThreeBytes{0, 0, 0} && p.PollingRateName == u"125HZ";
         },
         kReportRate,
         {8}},
        {"lift-off low",
         mainid::LiftOffHeader,
         [&] { Click(mainid::LiftOffLow); },
         [&] { return PairOf(p, kPairLiftDetectionHeight) == 1; },
         kLiftOff,
         {1, 0}},
        {"lift-off high",
         mainid::LiftOffHeader,
         [&] { Click(mainid::LiftOffHigh); },
         [&] { return PairOf(p, kPairLiftDetectionHeight) == 2; },
         kLiftOff,
         {2, 0}},
        {"debounce stop 3",
         mainid::DebounceHeader,
         [&] { ClickStop(mainid::DebounceSlider, 3); },
         [&] {
             // The value is twice the stop's index: stop 3 gives 6 ms and stop 6 gives 12 ms.
             return PairOf(p, kPairKeyDebounce) == 6 && Caption(mainid::DebounceValue) == u"6ms";
         },
         kDebounce,
         {6}},
        {"debounce stop 6",
         mainid::DebounceHeader,
         [&] { ClickStop(mainid::DebounceSlider, 6); },
         [&] {
             return PairOf(p, kPairKeyDebounce) == 12 && Caption(mainid::DebounceValue) == u"12ms";
         },
         kDebounce,
         {12}},
        {"power 3 minutes",
         0,
         [&] { ClickAt(fan + QPoint(20, 65)); },
         [&] {
             // The caption is put together from the texts " Sleep after " and " minutes" of the
             // fixture with the number between them.
             return PairOf(p, kPairPowerDownTime) == 3 &&
                    Caption(mainid::PowerTimeText) == u"Sleep after 3 minutes";
         },
         kPowerSaving,
         {3, 1}},
        {"lighting off on move",
         0,
         [&] { Click(mainid::MoveLightingCheck); },
         [&] { return PairOf(p, kPairMoveLightingOnOffMode) == 0; },
         kPowerSaving,
         {3, 0}},
        {"motion wake-up",
         0,
         [&] { Click(mainid::MotionWakeupCheck); },
         [&] { return PairOf(p, kPairMotionWakeup) == 0; },
         kMotionWakeup,
         {0}},
        {"lighting speed",
         mainid::LightingHeader,
         [&] { ClickStop(mainid::SpeedSlider, 0); },
         [&] { return p.Lighting.Lighting1Speed[1] == 0 && Caption(mainid::SpeedValue) == u"1"; },
         kLighting,
         {}},
        {"lighting direction",
         mainid::LightingHeader,
         [&] {
             // Picks the direction that is not set, so the case makes a change whatever the
             // default profile holds.
             ClickOtherRadio(mainid::DirectionUp, mainid::DirectionDown,
                             p.Lighting.Lighting1Direction[1] != 0);
         },
         [&, before = p.Lighting.Lighting1Direction[1]] {
             // `before` is copied while the table is built, ahead of every action, whereas `p` is
             // read when the check runs. That makes this a comparison of old against new.
             return (p.Lighting.Lighting1Direction[1] != 0) != (before != 0);
         },
         kLighting,
         {}},
        {"pointer speed",
         mainid::PointerHeader,
         [&] { ClickStop(mainid::PointerSpeedSlider, 9); },
         [&] {
             // The profile stores the stop counted from 0 and the caption counts from 1, so stop 9
             // shows as 10.
             return PairOf(p, kPairPointerSpeed) == 9 &&
                    Caption(mainid::PointerSpeedValue) == u"10";
         },
         std::nullopt,
         {}},
        {"double-click speed",
         mainid::PointerHeader,
         [&] { ClickStop(mainid::DoubleClickSlider, 0); },
         [&] { return PairOf(p, kPairDoubleClickSpeed) == 0; },
         std::nullopt,
         {}},
        {"scroll speed",
         mainid::PointerHeader,
         [&] { ClickStop(mainid::ScrollSpeedSlider, 7); },
         [&] { return PairOf(p, kPairScrollWheelSpeed) == 7 && PairOf(p, kPairTiltSpeed) == 7; },
         std::nullopt,
         {}},
        {"precision",
         mainid::PointerHeader,
         [&] { Click(mainid::PrecisionCheck); },
         [&] { return PairOf(p, kPairAccelerationEnable) == 0; },
         std::nullopt,
         {}},
        {"page scrolling",
         mainid::PointerHeader,
         [&] { Click(mainid::ScrollByPage); },
         [&] {
             // Turning on page scrolling locks the speed slider but must leave its stored value
             // alone, so that the 7 set two cases earlier is still there.
             return PairOf(p, kPairScrollWheelPageEnable) == 1 &&
                    m_window->FindControl(mainid::ScrollSpeedSlider)->IsLocked() &&
                    PairOf(p, kPairScrollWheelSpeed) == 7;
         },
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.section != 0) {
            OpenSection(c.section);
        }
        // Cleared after the section was opened, so that only the action itself can account for
        // what is logged.
        m_mouse->ClearReportLog();
        c.act();
        EXPECT_TRUE(c.stored());
        // The timer starts for the pointer settings too, although their pass then sends nothing.
        EXPECT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerApply));
        RunApplyTimer();
        if (!c.command) {
            EXPECT_TRUE(Commands().empty());
            continue;
        }
        // The whole list is compared, so a second report or one of another group fails the case as
        // well.
        EXPECT_EQ(Commands(), std::vector<std::uint8_t>{*c.command});
        // An empty payload in the table means that just the command is checked.
        if (const auto report = LastReport(*c.command); report && !c.payload.empty()) {
            EXPECT_EQ(Payload(*report, c.payload.size()), c.payload);
        }
    }

    // The pointer settings are kept with the profile even though the mouse got none of them.
    m_window->OnTimer(CMainWindow::kTimerDeferredSave);
    ProfileRecord saved;
    // Read into a fresh record from the file, so the values below show what was written and not
    // what the window holds in memory.
    ASSERT_TRUE(ReadProfileFile(saved, ProfilePath(0)));
    EXPECT_EQ(PairOf(saved, kPairPointerSpeed), 9);
    EXPECT_EQ(PairOf(saved, kPairScrollWheelPageEnable), 1);
    // 12 is from the later of the two debounce cases.
    EXPECT_EQ(PairOf(saved, kPairKeyDebounce), 12);
}

TEST_F(MainWindowPagesTest, ASliderDragShowsAtOnceAndSendsWhenItEnds) {
    Start();
    OpenSection(mainid::DebounceHeader);
    auto& slider = ControlOf<CSliderControl>(mainid::DebounceSlider);
    const int y = slider.GetBounds().ToQRect().center().y();
    // The drag has to begin on the thumb, so its place is taken before the pointer moves.
    const QPoint thumb = slider.ThumbRect().ToQRect().center();
    m_mouse->ClearReportLog();

    Move(m_window.get(), thumb);
    Press(m_window.get(), thumb);
    // The button is passed as held, which makes this move a drag. Stop 10 stands for 2 * 10 = 20
    // ms.
    Move(m_window.get(), QPoint(slider.Stops().at(10), y), Qt::LeftButton);
    EXPECT_EQ(Caption(mainid::DebounceValue), u"20ms");
    EXPECT_EQ(PairOf(Profile(0), kPairKeyDebounce), 20);
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerApply))
        << "nothing is sent while dragging";
    // The change is already marked as due for the mouse. What is held back until the release is
    // just the timer that would send it.
    EXPECT_TRUE(m_window->Link().Marks().sensorGroup);

    Release(m_window.get(), QPoint(slider.Stops().at(10), y));
    EXPECT_TRUE(m_window->IsTimerActive(CMainWindow::kTimerApply));
    RunApplyTimer();
    ASSERT_EQ(Commands(), std::vector<std::uint8_t>{kDebounce});
    // The mouse gets the value at which the drag ended.
    EXPECT_EQ(Payload(*LastReport(kDebounce), 1), std::vector<std::uint8_t>{20});
}

// ---- DPI -------------------------------------------------------------------------------

TEST_F(MainWindowPagesTest, SwitchingLevelsOffKeepsOrMovesTheActiveLevel) {
    Start();
    ProfileRecord& profile = Profile(0);
    // Levels 1, 2 and 4 on, level 4 active.
    profile.DPIOffOnFlag = 0b1011;
    // The active level is counted among the enabled ones, from 0. With levels 1, 2 and 4 on, index
    // 2 is level 4. Anything that changes the flags below the active level has to adjust this
    // index too.
    profile.CurrentDPILevel = 2;
    m_window->RefreshFromModel();
    OpenSection(mainid::DpiHeader);
    m_mouse->ClearReportLog();

    Click(mainid::FirstDpiCheck + 1); // level 2 off
    // Bit 1 is cleared. The enabled levels are now 1 and 4, so level 4 moves from index 2 to index
    // 1 without ceasing to be active.
    EXPECT_EQ(profile.DPIOffOnFlag, 0b1001);
    EXPECT_EQ(profile.CurrentDPILevel, 1) << "still level 4";
    // This text colour marks the button of the active level, and it has to stay on level 4
    // although the index changed.
    EXPECT_EQ(ControlOf<CDPIRadioButton>(mainid::FirstDpiButton + 3).TextColour(), 0x0000FFu);
    EXPECT_TRUE(ControlOf<CDPIRadioButton>(mainid::FirstDpiButton + 1).IsLocked());
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kDpiLevels});

    Click(mainid::FirstDpiCheck + 3); // the active level 4 off: level 1 takes over
    EXPECT_EQ(profile.DPIOffOnFlag, 0b0001);
    // Level 1 is the one level left on, so index 0 is the only valid one.
    EXPECT_EQ(profile.CurrentDPILevel, 0);
    EXPECT_EQ(ControlOf<CDPIRadioButton>(mainid::FirstDpiButton).TextColour(), 0x0000FFu);

    Click(mainid::FirstDpiCheck + 2); // level 3 on, above the active level 1
    // Bit 2 is added above the active level, so the levels before it stay the same and index 0
    // still means level 1.
    EXPECT_EQ(profile.DPIOffOnFlag, 0b0101);
    EXPECT_EQ(profile.CurrentDPILevel, 0);
    // Level 3 goes off again, leaving level 1 alone for the last part. The pass then sends what is
    // pending, so that it can't show up in the log checked below.
    Click(mainid::FirstDpiCheck + 2);
    RunApplyTimer();
    m_mouse->ClearReportLog();

    // The last enabled level stays on, and nothing is sent.
    Click(mainid::FirstDpiCheck);
    // The check box must show the level as on again, since a click by itself would have switched
    // it.
    EXPECT_TRUE(ControlOf<CCheckButton>(mainid::FirstDpiCheck).IsChecked());
    EXPECT_EQ(profile.DPIOffOnFlag, 0b0001);
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerApply));
    RunApplyTimer();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MainWindowPagesTest, TheLevelBarOpensTheDialogAndATypedValueSnapsToItsStep) {
    Start(); // sensor 0x3395: steps of 50 DPI
    ASSERT_EQ(m_window->Store().SensorId, 0x3395);
    OpenSection(mainid::DpiHeader);
    m_mouse->ClearReportLog();

    m_prompts.answer = [](CDlgBase& dialog) {
        auto& dpi = dynamic_cast<CDPIValueSettingDlg&>(dialog);
        // 1234 / 50 is 24.68, so the nearest step is 25 * 50 = 1250 DPI. Steps are indexed from 0
        // with 50 DPI first, which makes that index 24.
        dpi.ValueEdit()->setText(QStringLiteral("1234"));
        dpi.Confirm();
        return DialogResult(dialog);
    };
    Click(mainid::FirstDpiBar + 4);
    ASSERT_EQ(m_prompts.Of("dialog").size(), 1u);
    // Field, button and bar are checked apart: the first and last hold the step index 24, the
    // button shows the DPI.
    EXPECT_EQ(Profile(0).XYSetting[4], 24);
    EXPECT_EQ(ShownDpi(4), 1250);
    EXPECT_EQ(ControlOf<CVerticalSliderControl>(mainid::FirstDpiBar + 4).LevelValue(), 24);
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kDpiLevels});

    // Closed without OK: nothing changes.
    m_prompts.answer = {};
    // Without an answer the prompts report a cancel, so this runs the path where the dialog was
    // opened and left.
    Click(mainid::FirstDpiBar + 4);
    EXPECT_EQ(Profile(0).XYSetting[4], 24);
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerApply));
}

TEST_F(MainWindowPagesTest, ALevelSliderShowsTheDpiWhileDraggedAndSendsOnRelease) {
    Start();
    m_mouse->ClearReportLog();
    const std::uint32_t slider = mainid::FirstDpiSlider + 1;
    const SensorDpiTable& table = m_window->Store().DpiTable;

    // The slider's messages are sent directly. While it changes, the new step index travels in the
    // message itself.
    m_window->SendMessage(slider, 40, ev::Changing);
    EXPECT_EQ(Profile(0).XYSetting[1], 40);
    EXPECT_EQ(ShownDpi(1), static_cast<int>(StepIndexToDpi(table, 40)));
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerApply));
    // `Settle` carries out requests already made but does not run the apply timer, so a report
    // sent during the drag would be seen here.
    Settle();
    EXPECT_TRUE(Commands().empty());

    ControlOf<CVerticalSliderControl>(slider).SetLevel(41);
    // The closing message carries 0, yet 41 must be stored: at the end of the drag the level is
    // taken from the control.
    m_window->SendMessage(slider, 0, ev::Click);
    EXPECT_EQ(Profile(0).XYSetting[1], 41);
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kDpiLevels});
}

TEST_F(MainWindowPagesTest, ALevelBarFollowsADragAndSendsTheLevelOnRelease) {
    Start();
    OpenSection(mainid::DpiHeader);
    m_mouse->ClearReportLog();
    const SensorDpiTable& table = m_window->Store().DpiTable;
    constexpr std::uint32_t k = 2;
    // A live reference, so each pass of the loop reads the level the bar has just taken.
    const auto& bar = ControlOf<CVerticalSliderControl>(mainid::FirstDpiBar + k);
    const QRect r = bar.GetBounds().ToQRect();
    const int x = r.center().x();

    // Pressed low on the bar, then up in steps and on past its top.
    QPoint p(x, r.bottom() - 10);
    Move(m_window.get(), p);
    Press(m_window.get(), p);
    int last = -1;
    // The y values go up the bar and the last lies 40 pixels above it. The drag has to keep
    // following the pointer outside the control.
    for (const int y : {r.bottom() - 30, r.center().y(), r.top() + 20, r.top() - 40}) {
        p = QPoint(x, y);
        Move(m_window.get(), p, Qt::LeftButton);
        const int level = Profile(0).XYSetting[k];
        // Each step has to raise the level, and the start value -1 lets the first one be as low as
        // 0.
        EXPECT_GT(level, last) << "at y " << y;
        last = level;
        EXPECT_EQ(bar.LevelValue(), level);
        EXPECT_EQ(ShownDpi(k), static_cast<int>(StepIndexToDpi(table, level)));
        EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerApply));
    }
    // The limit is taken from the sensor's table, so the check holds for other step counts. With
    // 100 steps the level would have to exceed 90.
    EXPECT_GT(last, static_cast<int>(table.DpiStepCount) * 9 / 10)
        << "the top of the bar is near the last step";
    Settle();
    EXPECT_TRUE(Commands().empty()) << "nothing is sent while the bar is dragged";

    // The release happens outside the bar and must still end the drag with the last level kept.
    Release(m_window.get(), p);
    EXPECT_TRUE(m_prompts.Of("dialog").empty()) << "a drag is not a click";
    EXPECT_EQ(Profile(0).XYSetting[k], last);
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kDpiLevels});

    // A press and release where the pointer stays, or nearly, is still a click.
    m_mouse->ClearReportLog();
    // With no answer the dialog is cancelled but still recorded, so the click can be counted
    // without changing the level.
    m_prompts.answer = {};
    const QPoint still = r.center();
    Move(m_window.get(), still);
    Press(m_window.get(), still);
    // One pixel of movement must not count as a drag: the dialog opens, and the stored level does
    // not jump to the pointer.
    Move(m_window.get(), still + QPoint(0, 1), Qt::LeftButton);
    Release(m_window.get(), still + QPoint(0, 1));
    EXPECT_EQ(m_prompts.Of("dialog").size(), 1u);
    EXPECT_EQ(Profile(0).XYSetting[k], last);
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerApply));
}

TEST_F(MainWindowPagesTest, ALevelColourComesFromThePalette) {
    Start();
    OpenSection(mainid::DpiHeader);
    m_mouse->ClearReportLog();
    RgbColor picked = 0;
    // `picked` is filled in while the dialog runs, inside the click below, so the expected colour
    // is whatever lies at the pressed point and no fixed value is needed.
    m_prompts.answer = [&picked](CDlgBase& dialog) {
        auto& palette = dynamic_cast<CColorPaletteDlg&>(dialog);
        Press(&palette, QPoint(120, 150));
        Release(&palette, QPoint(120, 150));
        picked = palette.PickedColour();
        palette.Confirm();
        return DialogResult(dialog);
    };
    Click(mainid::FirstDpiColour + 2);
    // Shows that the press landed on a colour. On the background the comparisons after it would
    // prove little.
    EXPECT_NE(picked, kPaletteBackground);
    EXPECT_EQ(Profile(0).DPILevelIndication[2], picked);
    EXPECT_EQ(ControlOf<CColorSelectButton>(mainid::FirstDpiColour + 2).Colour(), picked);
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kDpiColours});
}

// ---- Lighting --------------------------------------------------------------------------

TEST_F(MainWindowPagesTest, AColourSlotClickWaitsForADoubleClickThatOpensThePaletteInstead) {
    Start();
    ProfileRecord& profile = Profile(0);
    profile.Lighting.Lighting1ModeValue = {6, 0, 0};
    // Mode 6 has to keep two colours, so the slots all start checked and unchecking one is
    // allowed.
    profile.Lighting.Lighting1ColorSelected[6].fill(1);
    m_window->RefreshFromModel();
    OpenSection(mainid::LightingHeader);
    m_mouse->ClearReportLog();
    const std::uint32_t slot = mainid::FirstColourSlot + 3;

    Click(slot);
    // Slot 3 uses timer 4 and slot 2 uses timer 3. The click just starts the timer, because a
    // second click may still turn it into a double click.
    EXPECT_TRUE(m_window->IsTimerActive(4));
    EXPECT_EQ(profile.Lighting.Lighting1ColorSelected[6][3], 1) << "not before the timer";
    // The handler is called directly, as if the waiting time had passed without a second click.
    m_window->OnTimer(4);
    EXPECT_FALSE(m_window->IsTimerActive(4));
    EXPECT_EQ(profile.Lighting.Lighting1ColorSelected[6][3], 0);
    EXPECT_FALSE(ControlOf<CColorSelectCheckButton>(slot).IsChecked());
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kLighting});
    m_mouse->ClearReportLog();

    // A double click on a checked slot: the palette, and the slot is not toggled.
    const std::uint32_t other = mainid::FirstColourSlot + 2;
    // A value the palette can't return, so any colour picked there shows up as a change.
    profile.Lighting.Lighting1FixedColor[6][2] = 0x000001; // no colour of the palette
    m_window->RefreshFromModel();
    m_prompts.answer = [](CDlgBase& dialog) {
        auto& palette = dynamic_cast<CColorPaletteDlg&>(dialog);
        Press(&palette, QPoint(120, 150));
        Release(&palette, QPoint(120, 150));
        palette.Confirm();
        return DialogResult(dialog);
    };
    const QPoint centre = m_window->FindControl(other)->GetBounds().ToQRect().center();
    // The order in which Qt delivers a double click: a full single click first, then the
    // double-click event in place of a second press, then its release. The first click has started
    // the slot's timer by then.
    Move(m_window.get(), centre);
    Press(m_window.get(), centre);
    Release(m_window.get(), centre);
    DoubleClick(m_window.get(), centre);
    Release(m_window.get(), centre);
    EXPECT_EQ(m_prompts.Of("dialog").size(), 1u);
    // The timer started by the first click has to be stopped, or it would uncheck the slot after
    // the palette closed.
    EXPECT_FALSE(m_window->IsTimerActive(3));
    EXPECT_EQ(profile.Lighting.Lighting1ColorSelected[6][2], 1);
    EXPECT_NE(profile.Lighting.Lighting1FixedColor[6][2], 0x000001u);
    EXPECT_EQ(ControlOf<CColorSelectCheckButton>(other).Colour(),
              profile.Lighting.Lighting1FixedColor[6][2]);
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kLighting});

    // The next single click counts again.
    Click(other);
    // Any state left over from the double click must not swallow the next single click.
    EXPECT_TRUE(m_window->IsTimerActive(3));
}

TEST_F(MainWindowPagesTest, UncheckingTheLastColoursIsRefusedWithTheModesNotice) {
    TextTable[textid::KeepOneColour] = u"Keep one colour.";
    TextTable[textid::KeepTwoColours] = u"Keep two colours.";
    // `checked` lists the slots on before the click and `slot` the one to uncheck. In mode 6 with
    // 1 and 7 on, unchecking 7 would leave one colour and is refused. With 1, 6 and 7 on it leaves
    // two and is allowed. Modes 2, 3 and 7 need one colour, though in mode 7 the case with 0 and 1
    // on is refused as well.
    struct Case {
        int mode;
        std::vector<int> checked; // the slots checked before
        int slot;                 // the one clicked
        const char16_t* notice;   // null: the slot is unchecked
    };
    const Case cases[] = {
        {2, {4}, 4, u"Keep one colour."}, {2, {0, 4}, 4, nullptr},
        {3, {0}, 0, u"Keep one colour."}, {6, {1, 7}, 7, u"Keep two colours."},
        {6, {1, 6, 7}, 7, nullptr},       {7, {0, 1}, 0, u"Keep one colour."},
    };
    Start();
    OpenSection(mainid::LightingHeader);
    ProfileRecord& profile = Profile(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto& selected = profile.Lighting.Lighting1ColorSelected[static_cast<std::size_t>(c.mode)];
        // Cleared first so that a case starts from exactly its own slots. The refresh below then
        // puts them into the check boxes.
        selected.fill(0);
        for (int s : c.checked) {
            selected[static_cast<std::size_t>(s)] = 1;
        }
        profile.Lighting.Lighting1ModeValue = {static_cast<std::uint8_t>(c.mode), 0, 0};
        m_window->RefreshFromModel();
        // The notices are counted for each case, so those of the one before have to go.
        m_prompts.shown.clear();

        Click(mainid::FirstColourSlot + static_cast<std::uint32_t>(c.slot));
        // The rule is applied when the slot's timer fires, not on the click itself.
        m_window->OnTimer(CMainWindow::kFirstColourSlotTimer + c.slot);
        const bool stays = c.notice != nullptr;
        EXPECT_EQ(selected[static_cast<std::size_t>(c.slot)], stays ? 1 : 0);
        // Profile and check box are compared separately, because a refusal has to undo what the
        // click shows as well as keep the stored value.
        EXPECT_EQ(ControlOf<CColorSelectCheckButton>(mainid::FirstColourSlot +
                                                     static_cast<std::uint32_t>(c.slot))
                      .IsChecked(),
                  stays);
        if (stays) {
            ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
            EXPECT_EQ(m_prompts.Of("notice")[0].title, u"Attention");
            EXPECT_EQ(m_prompts.Of("notice")[0].text, c.notice);
        } else {
            EXPECT_TRUE(m_prompts.Of("notice").empty());
        }
        // Carries out a pass that may be waiting, so that the next case doesn't start with it.
        RunApplyTimer();
    }
}

TEST_F(MainWindowPagesTest, AModeFromTheListShowsThatModesOwnSettings) {
    Start();
    ProfileRecord& profile = Profile(0);
    // Speed and brightness are kept for each mode, indexed by its number. Giving modes 1 and 3
    // values of their own shows which mode the sliders are reading.
    profile.Lighting.Lighting1Speed[1] = 2;
    profile.Lighting.Lighting1Brightness[3] = 1;
    m_window->RefreshFromModel();
    OpenSection(mainid::LightingHeader);
    // In the starting mode the speed slider is shown and the brightness slider is not. Mode 3
    // reverses this below.
    EXPECT_TRUE(m_window->FindControl(mainid::SpeedSlider)->IsDrawn());
    EXPECT_FALSE(m_window->FindControl(mainid::BrightnessSlider)->IsDrawn());
    m_mouse->ClearReportLog();

    Click(mainid::LightingCombo);
    auto* list = dynamic_cast<CComboLightingPopup*>(m_window->Popup(9));
    ASSERT_NE(list, nullptr);
    // The row of mode 3.
    const auto& items = list->Items();
    // The row is found by its mode number, so the test doesn't depend on the order of the list.
    const auto steady = std::find_if(items.begin(), items.end(),
                                     [](const PopupItem& item) { return item.ItemCode == 3; });
    ASSERT_NE(steady, items.end());
    // The pointer events go to the list itself, in its own coordinates. The row has to be hovered
    // and pressed before the release chooses it.
    list->HandleMouseMove(steady->rect.ToQRect().center());
    list->HandleLButtonDown(steady->rect.ToQRect().center());
    list->HandleLButtonUp(steady->rect.ToQRect().center());
    QCoreApplication::processEvents();

    EXPECT_EQ(profile.Lighting.Lighting1ModeValue, (ThreeBytes{3, 0, 0}));
    EXPECT_EQ(profile.Lighting.Lighting1Name, steady->label);
    EXPECT_EQ(ControlOf<CComboButton>(mainid::LightingCombo).ValueText(), steady->label);
    EXPECT_EQ(m_window->Popup(9), nullptr);
    EXPECT_FALSE(m_window->FindControl(mainid::SpeedSlider)->IsDrawn());
    EXPECT_TRUE(m_window->FindControl(mainid::BrightnessSlider)->IsDrawn());
    // Stop 1 is the value stored for mode 3 above, and it is shown as 50%.
    EXPECT_EQ(ControlOf<CSliderControl>(mainid::BrightnessSlider).StopIndex(), 1);
    EXPECT_EQ(Caption(mainid::BrightnessValue), u"50%");
    EXPECT_TRUE(m_window->FindControl(mainid::FirstColourSlot)->IsDrawn());
    // This mode shows a single colour slot, so the second one has to disappear while the first
    // stays.
    EXPECT_FALSE(m_window->FindControl(mainid::FirstColourSlot + 1)->IsDrawn());
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kLighting});
}

// ---- Button functions ------------------------------------------------------------------

TEST_F(MainWindowPagesTest, AFunctionFromTheListIsStoredAndSent) {
    Start();
    m_mouse->ClearReportLog();
    Click(mainid::FirstButtonCombo + 2);
    // The list must be open before a choice is sent in its name.
    ASSERT_NE(m_window->Popup(1), nullptr) << "the function list opened under the selector";

    PopupResult chosen{u"Forward", {0x10, 0x10, 0x00}, 3};
    // The result is passed as the address of a local. That works because the message is sent, not
    // posted, so it is handled while `chosen` still exists.
    m_window->SendMessage(kMessageFunctionChosen, mainid::FirstButtonCombo + 2,
                          reinterpret_cast<std::intptr_t>(&chosen));
    EXPECT_EQ(Profile(0).Buttons[2].KeyValue, (ThreeBytes{0x10, 0x10, 0x00}));
    EXPECT_EQ(Profile(0).Buttons[2].KeyName, u"Forward");
    EXPECT_EQ(ControlOf<CComboButton>(mainid::FirstButtonCombo + 2).ValueText(), u"Forward");
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kButtonFunction});
}

TEST_F(MainWindowPagesTest, TheShortcutAndFireKeyDialogsCompleteTheirEntries) {
    TextTable[textid::FireKey] = u"Fire";
    Start();
    m_mouse->ClearReportLog();
    const std::uint32_t selector = mainid::FirstButtonCombo + 3;

    Click(selector);
    // The list hands over to the dialog, which is then opened by a posted message. The answer can
    // therefore be set after this line, as long as it is in place before events are processed.
    m_window->SendMessage(functionmsg::ShortcutHandOver, selector, 0);
    m_prompts.answer = [](CDlgBase& dialog) {
        auto& shortcut = dynamic_cast<CShortcutDlg&>(dialog);
        shortcut.SendMessage(kMessageKeyboardHook, 0x7C, 0); // F13
        shortcut.Confirm();
        return DialogResult(dialog);
    };
    QCoreApplication::processEvents(); // the posted run message
    ASSERT_EQ(m_prompts.Of("dialog").size(), 1u);
    // F13 has a name but no usage the mouse could send.
    EXPECT_EQ(Profile(0).Buttons[3].KeyValue, (ThreeBytes{0x70, 0x00, 0x00}));
    EXPECT_EQ(Profile(0).Buttons[3].KeyName, u"F13");
    // The name reaches the selector even though the code holds no key to send.
    EXPECT_EQ(ControlOf<CComboButton>(selector).ValueText(), u"F13");
    RunApplyTimer();
    EXPECT_EQ(Commands(), std::vector<std::uint8_t>{kButtonFunction});

    Click(selector);
    m_window->SendMessage(functionmsg::FireKeyHandOver, selector, 0);
    m_prompts.answer = [](CDlgBase& dialog) {
        // Confirmed without touching a field, so the code checked below comes from the dialog's
        // starting values.
        dynamic_cast<CFireKeyDlg&>(dialog).Confirm();
        return DialogResult(dialog);
    };
    QCoreApplication::processEvents();
    EXPECT_EQ(Profile(0).Buttons[3].KeyValue, (ThreeBytes{0x30, 50, 0}));
    EXPECT_EQ(Profile(0).Buttons[3].KeyName, u"Fire");

    // A cancelled dialog stores nothing.
    Click(selector);
    m_window->SendMessage(functionmsg::ShortcutHandOver, selector, 0);
    m_prompts.answer = {};
    QCoreApplication::processEvents();
    // The code of the fire key is still there: opening the shortcut dialog must not clear the old
    // function before the new one is confirmed.
    EXPECT_EQ(Profile(0).Buttons[3].KeyValue, (ThreeBytes{0x30, 50, 0}));
}

TEST_F(MainWindowPagesTest, AChosenMacroIsAssignedAndTheNextPassPutsItIntoTheMouse) {
    TextTable[textid::MacroPrefix] = u"Macro-";
    TextTable[textid::ChooseAMacro] = u"Choose a macro.";
    Start();
    MacroLibraryTree& library = m_window->Library();
    MacroSelection where;
    ASSERT_EQ(library.CreateFolderItem(u"Games", where), CreateItemResult::Created);
    where = MacroSelection::None();
    // The selection is reset first so that the macro isn't created from the folder's position. The
    // list then shows the folder in row 0 and the macro in row 1.
    ASSERT_EQ(library.CreateMacroItem(u"Reload", where), CreateItemResult::Created);
    MacroKey& macro = *library.MacroAt(where);
    for (const MacroAction& action :
         {MakeKeyAction(0x52, false), MakePauseAction(30), MakeKeyAction(0x52, true)}) {
        // Inserting at the current count appends, which keeps the order R down, 30 ms, R up.
        macro.InsertAction(macro.actionCount, action);
    }
    // Counts the two key actions without the pause, while `actionCount` is 3.
    macro.commandActionCount = 2;
    m_mouse->ClearReportLog();

    const std::uint32_t selector = mainid::FirstButtonCombo + 4;
    Click(selector);
    m_window->SendMessage(functionmsg::MacroHandOver, selector, 0);
    int okOnFolder = 0;
    m_prompts.answer = [&okOnFolder](CDlgBase& dialog) {
        auto& select = dynamic_cast<CMacroSelectDlg&>(dialog);
        const SkinRect list = select.FindControl(selectid::TreeList)->GetBounds();
        // Gives the middle of row n: 20 * 0 + 10 = 10 units below the top for the folder and 20 *
        // 1 + 10 = 30 for the macro, before scaling.
        const auto row = [&list](int n) {
            return QPoint(list.left + geometry::Scaled(120, UiScale),
                          list.top + geometry::Scaled(20 * n + 10, UiScale));
        };
        // The folder first: refused, the dialog stays.
        Move(&select, row(0));
        Press(&select, row(0));
        Release(&select, row(0));
        select.Confirm();
        // Noted here because the dialog has closed by the time the checks run.
        okOnFolder = select.isVisible() ? 1 : 0;
        Move(&select, row(1));
        Press(&select, row(1));
        Release(&select, row(1));
        select.Confirm();
        return DialogResult(dialog);
    };
    QCoreApplication::processEvents(); // the posted run message
    EXPECT_EQ(okOnFolder, 1);
    ASSERT_EQ(m_prompts.Of("notice").size(), 1u);
    EXPECT_EQ(m_prompts.Of("notice")[0].text, u"Choose a macro.");

    const ProfileRecord& profile = Profile(0);
    EXPECT_EQ(profile.Buttons[4].KeyName, u"Macro-Reload");
    EXPECT_EQ(ControlOf<CComboButton>(selector).ValueText(), u"Macro-Reload");
    // The button carries the macro's three actions itself and also the index that links it to the
    // library entry.
    EXPECT_EQ(profile.Buttons[4].ButtonMacro.actionCount, 3u);
    EXPECT_EQ(profile.Buttons[4].MacroKeyIndex, macro.macroKeyIndex);

    RunApplyTimer();
    // The button points at the slot the macro was uploaded into.
    const ThreeBytes code = profile.Buttons[4].KeyValue;
    ASSERT_EQ(code[0], 0x90);
    const int slot = code[1] & 0x0F;
    const hid::EmulatedMouseState state = m_mouse->State();
    const std::array<std::uint8_t, 3> sent{code[0], code[1], code[2]};
    // Searched for among the mouse's buttons, so the test doesn't assume at which position the
    // mouse keeps button 4.
    EXPECT_NE(std::find(state.buttons.begin(), state.buttons.end(), sent), state.buttons.end());
    std::vector<std::uint8_t> events;
    // The expected bytes are built from the library's macro, event by event, in the flat form in
    // which the slot holds them.
    for (const MacroEvent& event : BuildMacroEvents(macro)) {
        events.insert(events.end(), event.begin(), event.end());
    }
    // Checked apart from the bytes: the mouse must have seen the upload through to its end.
    EXPECT_TRUE(state.macroSlots.at(static_cast<std::size_t>(slot)).complete);
    EXPECT_EQ(state.macroSlots.at(static_cast<std::size_t>(slot)).eventBytes, events);
}

} // namespace
} // namespace gm::test

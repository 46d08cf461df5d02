/*
 * Runs the tool's device commands through test::RunCli, mostly against a simulated mouse, and
 * checks exit codes, printed text and the settings left on disk. A fixture gives each test its own
 * temporary folder: Run points the tool at the data subfolder, and Load reads that folder into a
 * new SettingsStore afterwards, so tests see what a command stored as well as what it said. With
 * --trace the tool writes the reports it sends to stderr; SentReports turns that text back into
 * bytes, which one test replays into its own EmulatedMouse to compare the resulting state with the
 * profile.
 */
#include "CliRun.h"
#include "device/hid/EmulatedMouse.h"
#include "device/link/GroupImages.h"
#include "macro/MacroEvents.h"
#include "macro/MacroLibraryFile.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <sstream>

namespace gm {
namespace {

namespace fs = std::filesystem;

class DeviceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders. The removal below clears what an earlier process with the same id may
        // have left.
        m_folder = fs::temp_directory_path() /
                   ("gm-cli-device-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "data");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The data folder goes at the end of the command line, so args needs just the command and its
    // own options. It is taken by value because it grows here.
    test::CliResult Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back((m_folder / "data").string());
        return test::RunCli(args, m_folder);
    }

    // The data folder's settings as the tool left them.
    SettingsStore Load() {
        // A new store filled by the startup routine holds what is on disk, not values a test still
        // has in memory.
        SettingsStore store(m_folder / "data");
        RunSettingsStartup(store);
        return store;
    }

    // The feature reports a --trace run sent, in order.
    static std::vector<hid::FeatureReport> SentReports(const std::string& trace) {
        std::vector<hid::FeatureReport> reports;
        std::istringstream lines(trace);
        std::string line;
        while (std::getline(lines, line)) {
            // Searching backwards from position 0 can match there alone, so this is a "starts
            // with" test. Lines without the "> " prefix are skipped.
            if (line.rfind("> ", 0) != 0) {
                continue;
            }
            hid::FeatureReport report{};
            std::istringstream bytes(line.substr(2));
            std::string hex;
            std::size_t i = 0;
            // The bound stops a long line from writing past the report; the check after the loop
            // fails for a line with too few bytes. "0c 01" becomes 0x0C in byte 0 and 0x01 in byte
            // 1.
            while (bytes >> hex && i < report.size()) {
                report[i++] = static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16));
            }
            EXPECT_EQ(i, report.size()) << line;
            reports.push_back(report);
        }
        return reports;
    }

    fs::path m_folder;
};

TEST_F(DeviceCommandsTest, SimulatedApplyLeavesTheMouseHoldingTheProfile) {
    ASSERT_EQ(Run({"settings", "init"}).exitCode, 0);
    // Profile 2 gets a macro on button 1 and a few changed settings.
    SettingsStore store = Load();
    MacroLibraryTree library;
    MacroSelection selection;
    ASSERT_EQ(library.CreateMacroItem(u"Combo", selection), CreateItemResult::Created);
    MacroKey& macro = *library.MacroAt(selection);
    macro.actions[0] = MakeKeyAction(0x41, false);
    macro.actions[1] = MakePauseAction(40);
    macro.actions[2] = MakeKeyAction(0x41, true);
    macro.actionCount = 3;
    // The pause between the two key actions counts as an action but not as a command, hence 3 and
    // 2. The mouse is later expected to hold two events, so the pause does not travel as an event
    // of its own.
    macro.commandActionCount = 2;
    ASSERT_TRUE(
        WriteMacroLibraryFile(m_folder / "data/config/MacroLibraryFile.mlf", library, selection));
    ProfileRecord& record = store.Profiles[2];
    record.Buttons[1].KeyValue = {0x90, 0x21, 0x01}; // slot 1, loop type 2, once
    record.Buttons[1].MacroKeyIndex = macro.macroKeyIndex;
    record.Buttons[1].ButtonMacro.CopyMacroFrom(macro);
    record.PollingRateValue = {1, 0, 0};
    record.DPILevelIndication[0] = MakeRgb(9, 8, 7);
    record.Lighting.Lighting1ModeValue = {3, 0, 0};
    // The change must reach the file: the tool builds its settings from the data folder and knows
    // nothing of this store.
    ASSERT_TRUE(WriteProfileFile(record, ProfileSlotPath(store.AppConfig, 2)));

    const test::CliResult result = Run({"apply", "--simulate", "--trace", "--profile", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("reports sent"), std::string::npos);

    const std::vector<hid::FeatureReport> reports = SentReports(result.err);
    ASSERT_FALSE(reports.empty());
    // Byte 4 is the sequence number, so a 1 in the first traced report means that the numbering
    // started with it.
    EXPECT_EQ(reports[0][4], 1); // no status request first

    // Replay what crossed the wire into a factory-fresh mouse.
    hid::EmulatedMouse mouse;
    auto backend = mouse.MakeBackend();
    auto device = backend->Open(mouse.FeaturePath(hid::EmulatedProduct::Primary));
    ASSERT_TRUE(device);
    for (const auto& report : reports) {
        ASSERT_TRUE(device->SetFeature(report));
    }
    const hid::EmulatedMouseState state = mouse.State();
    // The expected images come from the profile as it stands after the run, so they include
    // anything the tool itself wrote back to it.
    const SettingsStore after = Load();
    const ProfileRecord& sentProfile = after.Profiles[2];
    const device::GroupImages images = device::BuildGroupImages(sentProfile, store.DpiTable);
    // The button image is flat, three bytes to a button: button 2 is compared with bytes 6, 7 and
    // 8.
    for (std::size_t d = 0; d < 5; ++d) {
        const hid::EmulatedMouseState& s = state;
        EXPECT_EQ(s.buttons[d][0], images.buttons[3 * d]) << d;
        EXPECT_EQ(s.buttons[d][1], images.buttons[3 * d + 1]) << d;
        EXPECT_EQ(s.buttons[d][2], images.buttons[3 * d + 2]) << d;
    }
    EXPECT_EQ(state.buttons[1], (std::array<std::uint8_t, 3>{0x90, 0x21, 0x01}));
    EXPECT_EQ(state.dpiImage, images.dpiLevels);
    EXPECT_EQ(state.dpiColours[0], (std::array<std::uint8_t, 3>{9, 8, 7}));
    // The profile's rate value 1 arrives as an interval of 4, which is 1000 / 4 = 250 Hz.
    EXPECT_EQ(state.reportInterval, 4);
    EXPECT_EQ(state.liftOff, images.liftOff);
    EXPECT_EQ(state.debounce, images.debounce);
    EXPECT_EQ(state.lighting, images.lighting);
    EXPECT_EQ(state.powerDownTime, images.power[0]);
    EXPECT_EQ(state.movingLighting, images.power[1]);
    EXPECT_EQ(state.motionWakeup, images.motionWakeup);
    const auto events = BuildMacroEvents(macro);
    ASSERT_EQ(state.macroSlots[1].EventCount(), 2);
    // The slot keeps its events back to back, three bytes each, so two events make the six bytes
    // listed here.
    EXPECT_EQ(state.macroSlots[1].eventBytes,
              (std::vector<std::uint8_t>{events[0][0], events[0][1], events[0][2], events[1][0],
                                         events[1][1], events[1][2]}));
}

// Code 4 must come out as sensor 0x3104 and be stored. With charge=2 the tool prints 100 and
// "fully charged", although the simulated mouse reports 37.
TEST_F(DeviceCommandsTest, StatusReportsAndAppliesASensorChange) {
    test::CliResult result = Run({"status", "--simulate=sensor=4,battery=37,charge=2", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"sensor\":\"0x3104\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"battery\":100"), std::string::npos);
    EXPECT_NE(result.out.find("\"charge\":\"fully charged\""), std::string::npos);
    EXPECT_NE(result.out.find("\"sensorChanged\":true"), std::string::npos);
    EXPECT_EQ(Load().SensorId, 0x3104);

    // The first run stored this sensor, so meeting it again is no change and must not be
    // announced. No battery value is given here; the 80% comes from the simulation's defaults.
    result = Run({"status", "--simulate=sensor=4"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("battery: 80%"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("sensor change"), std::string::npos);
}

// The first run makes 0x3104 the stored sensor, and a level is then altered in the profile files.
// Code 200 must leave both alone, and the run still exits with 0, because an unknown sensor is
// reported and not treated as a failure.
TEST_F(DeviceCommandsTest, StatusWithAnUnknownSensorKeepsTheSettings) {
    test::CliResult result = Run({"status", "--simulate=sensor=4"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    SettingsStore chosen = Load();
    chosen.Profiles[0].XYSetting[0] = 30; // the user's own level
    ASSERT_TRUE(WriteAllProfileFiles(chosen));
    result = Run({"status", "--simulate=sensor=200"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("not a known sensor"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("the sensor is unknown; the settings were kept"), std::string::npos)
        << result.out;
    EXPECT_EQ(Load().SensorId, 0x3104);
    EXPECT_EQ(Load().Profiles[0].XYSetting[0], 30);

    result = Run({"status", "--simulate=sensor=200", "--json"});
    EXPECT_NE(result.out.find("\"settingsKept\":true"), std::string::npos) << result.out;
}

TEST_F(DeviceCommandsTest, ListShowsBothProducts) {
    const test::CliResult result = Run({"list", "--simulate=products=both"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* role : {"primary input", "primary feature", "secondary input",
                             "secondary feature", "not the mouse", "commands go to the primary"}) {
        EXPECT_NE(result.out.find(role), std::string::npos) << role << "\n" << result.out;
    }
}

TEST_F(DeviceCommandsTest, ResetNeedsConfirmationAndSendsTheCommand) {
    // Without --yes the command ends with 2, the code for a wrong command line; a mouse that
    // refuses the reset, further down, gives 1.
    EXPECT_EQ(Run({"reset", "--simulate"}).exitCode, 2);
    const test::CliResult result = Run({"reset", "--yes", "--simulate", "--trace"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Eight bytes print as 2 + 8 * 2 + 7 = 25 characters with the prefix and the spaces. The last
    // one, ff, is the payload that the emulated mouse demands before it resets.
    EXPECT_EQ(result.err.substr(0, 25), "> 0c 01 0f 00 01 01 01 ff");

    // A mouse that refuses it: the tool says so and why.
    const test::CliResult refused = Run({"reset", "--yes", "--simulate=refuse=reset"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("did not take the factory reset command: "), std::string::npos)
        << refused.err;
}

TEST_F(DeviceCommandsTest, SwitchWithoutTheWindowStoresTheProfileAndSendsIt) {
    ASSERT_EQ(Run({"settings", "init"}).exitCode, 0);
    // Profile 4 is hidden in a new folder: the switch shows it.
    const test::CliResult result = Run({"profile", "switch", "4", "--simulate", "--trace"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("reports sent"), std::string::npos) << result.out;
    EXPECT_FALSE(SentReports(result.err).empty());
    const SettingsStore after = Load();
    EXPECT_EQ(GetCurrentProfile(after.AppConfig), 4);
    // A new folder shows three profiles, 0 to 2; showing profile 4 makes four.
    EXPECT_EQ(GetProfileShowCount(after.AppConfig), 4);

    const test::CliResult list = Run({"profile", "list", "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("\"current\":4"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("{\"index\":4,\"name\":"), std::string::npos) << list.out;
    // The first and the last match are at the same place, so the text occurs no more than once.
    EXPECT_EQ(list.out.find("\"shown\":false"), list.out.rfind("\"shown\":false"))
        << "only profile 3 stays hidden\n"
        << list.out;

    // A wrong number changes nothing; no mouse leaves the switch on disk and says so.
    EXPECT_EQ(Run({"profile", "switch", "7", "--simulate"}).exitCode, 1);
    // Without --simulate no mouse is found, so the run fails with 1, yet profile 1 is already the
    // current one on disk.
    const test::CliResult noMouse = Run({"profile", "switch", "1"});
    EXPECT_EQ(noMouse.exitCode, 1);
    EXPECT_NE(noMouse.err.find("no mouse found"), std::string::npos) << noMouse.err;
    EXPECT_EQ(GetCurrentProfile(Load().AppConfig), 1);
}

TEST_F(DeviceCommandsTest, ButtonsOfTheEmulatedMouse) {
    test::CliResult result = Run({"rate-button", "--simulate"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("event: DPI level 3, report rate 125 Hz"), std::string::npos)
        << result.out;
    // 1000 Hz is the fastest rate, so the next press wraps round to the slowest, 125 Hz.
    EXPECT_NE(result.out.find("report rate 1000HZ -> 125Hz"), std::string::npos) << result.out;

    result = Run({"dpi-button", "--simulate"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("active DPI level 3 -> 4"), std::string::npos) << result.out;

    // Without --simulate the button command is refused as a wrong command line, not as a missing
    // mouse.
    EXPECT_EQ(Run({"dpi-button"}).exitCode, 2);
}

TEST_F(DeviceCommandsTest, NoMouseFound) {
    // Without --simulate the tool looks at hidraw, where a build machine has
    // no such mouse.
    const test::CliResult result = Run({"status"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no mouse found"), std::string::npos) << result.err;
}

// Without the udev rule the mouse is seen but cannot be opened: the one line
// gives the system's reason and the step that mends it.
TEST_F(DeviceCommandsTest, PermissionProblemNamesTheReasonAndTheUdevStep) {
    for (const char* command : {"status", "list", "apply"}) {
        const test::CliResult result = Run({command, "--simulate=access=denied"});
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_NE(result.err.find("permission denied"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("udev rule: see 'Device access' in the README"),
                  std::string::npos)
            << result.err;
    }
}

} // namespace
} // namespace gm

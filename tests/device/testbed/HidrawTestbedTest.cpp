// The real hidraw backend over a faked kernel: which node gets which role in
// every layout the mouse's collections may come in, and what a pass and a
// status query do with each way a request can fail.

#include "KernelTestbed.h"
#include "base/AtomicFile.h"
#include "device/hid/HidrawBackend.h"
#include "device/hid/TracingBackend.h"
#include "link/LinkFixture.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace gm::testbed {
namespace {

using device::Product;
using device::testing::RecordingHost;
using ::testing::HasSubstr;

constexpr std::uint16_t kPrimary = hid::kPrimaryProductId;
constexpr std::uint16_t kSecondary = hid::kSecondaryProductId;

NodeSpec Keyboard(unsigned hidraw) {
    return {hidraw, "1-1", 0, 0x1209, 0x0001, "keyboard.bin", NodeRole::None};
}

class HidrawTestbedTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = TestbedUnavailable(); !why.empty()) {
            GTEST_SKIP() << "no kernel test bed: " << why;
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() /
                   ("gm-testbed-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "config");
        store.UserDataFolder = m_folder;
        ResetAppConfigToDefaults(store.AppConfig, m_folder);
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            ResetProfileToDefaults(store.Profiles[i], static_cast<int>(i), 0x3395);
        }
        store.SensorId = 0x3395;
        SelectSensorDpiTable(store.DpiTable, 0x3395);
    }

    void TearDown() override {
        stop();
        std::filesystem::remove_all(m_folder);
    }

    void stop() {
        link.reset();
        backend.reset();
        bed.reset();
        clearTrace();
    }

    void clearTrace() {
        std::lock_guard lock(traceMutex);
        trace.clear();
    }

    // A new kernel with these nodes, the real backend over it (traced) and
    // the link enumerating it.
    void start(const std::vector<NodeSpec>& nodes, const hid::EmulatedMouseOptions& mouse = {}) {
        stop();
        bed = std::make_unique<KernelTestbed>(mouse);
        for (const NodeSpec& node : nodes) {
            bed->addNode(node);
        }
        backend = hid::MakeTracingBackend(hid::MakeHidrawBackend(), [this](const std::string& l) {
            std::lock_guard lock(traceMutex);
            trace.push_back(l);
        });
        link = std::make_unique<device::DeviceLink>(*backend, store, library, host, pacer);
        link->RegisterForDeviceEvents();
        link->setWindowActive(true);
        link->EnumerateDevices();
        link->WaitUntilIdle();
    }

    std::map<std::string, std::string> roles() const {
        std::map<std::string, std::string> byPath;
        for (const device::ProbedInterface& probed : link->connection().probe) {
            byPath[probed.info.path] = probed.role;
        }
        return byPath;
    }

    std::vector<std::string> traceLines() {
        std::lock_guard lock(traceMutex);
        return trace;
    }

    // Waits until the device thread saw what udev announced and did it; the
    // readers' events collect in `events`.
    // Generous: udev events and the device thread run on their own time,
    // slower still on a loaded machine; the predicate ends the wait early.
    template <typename Predicate> bool eventually(Predicate predicate) {
        for (int i = 0; i < 15000; ++i) {
            auto more = link->ProcessNotifications();
            events.insert(events.end(), more.begin(), more.end());
            if (predicate()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return predicate();
    }

    std::filesystem::path m_folder;
    SettingsStore store;
    MacroLibraryTree library;
    RecordingHost host;
    device::RecordingPacer pacer;
    std::unique_ptr<KernelTestbed> bed;
    std::unique_ptr<hid::HidBackend> backend;
    std::unique_ptr<device::DeviceLink> link;
    std::mutex traceMutex;
    std::vector<std::string> trace;
    std::vector<device::DeviceEvent> events;
};

// Every layout the mouse's collections can come in is found by the reports
// each node declares; a DPI press travels through the node the reader holds.
TEST_F(HidrawTestbedTest, EveryLayoutIsFoundByItsReportIds) {
    struct Layout {
        const char* name;
        std::vector<NodeSpec> nodes;
        Product product;
        const char* input;   // expected input node, "" for none
        const char* feature; // expected feature node, "" when not connected
        std::map<std::string, std::string> roles;
    };
    const Layout layouts[] = {
        {"input and command report in one interface",
         {Keyboard(0), {1, "1-2", 0, 0x248A, kPrimary, "vendor_interface.bin", NodeRole::Both}},
         Product::Primary,
         "/dev/hidraw1",
         "/dev/hidraw1",
         {{"/dev/hidraw0", "not the mouse"}, {"/dev/hidraw1", "primary input, feature"}}},
        {"split over two interfaces",
         {Keyboard(0),
          {1, "1-2", 0, 0x248A, kPrimary, "vendor_input.bin", NodeRole::Input},
          {2, "1-2", 1, 0x248A, kPrimary, "numbered_pointer.bin", NodeRole::Feature}},
         Product::Primary,
         "/dev/hidraw1",
         "/dev/hidraw2",
         {{"/dev/hidraw1", "primary input"}, {"/dev/hidraw2", "primary feature"}}},
        {"report 5 beside a larger vendor input report",
         {Keyboard(0),
          {1, "1-2", 0, 0x248A, kPrimary, "vendor_input_beside_larger.bin", NodeRole::Input},
          {2, "1-2", 1, 0x248A, kPrimary, "numbered_pointer.bin", NodeRole::Feature}},
         Product::Primary,
         "/dev/hidraw1",
         "/dev/hidraw2",
         {{"/dev/hidraw1", "primary input"}}},
        {"two receivers: the input comes from the device that takes the commands",
         {{1, "1-3", 1, 0x248A, kSecondary, "numbered_pointer.bin", NodeRole::Feature},
          {2, "1-4", 0, 0x248A, kSecondary, "vendor_input.bin", NodeRole::Input},
          {3, "1-4", 1, 0x248A, kSecondary, "numbered_pointer.bin", NodeRole::Feature},
          {4, "1-3", 0, 0x248A, kSecondary, "vendor_input.bin", NodeRole::Input}},
         Product::Secondary,
         "/dev/hidraw4",
         "/dev/hidraw1",
         {{"/dev/hidraw2", "secondary input of another device, ignored"},
          {"/dev/hidraw3", "secondary feature at another path, ignored"}}},
        {"a report 12 of another length is not the mouse's command report",
         {{1, "1-2", 0, 0x248A, kPrimary, "vendor_input.bin", NodeRole::Input},
          {2, "1-2", 1, 0x248A, kPrimary, "vendor_feature_long.bin", NodeRole::None}},
         Product::Primary,
         "/dev/hidraw1",
         "",
         {{"/dev/hidraw2", "primary: other interface"}}},
        {"a command interface alone: no reader, least of all on the keyboard at index 0",
         {Keyboard(0), {1, "1-2", 1, 0x248A, kPrimary, "numbered_pointer.bin", NodeRole::Feature}},
         Product::Primary,
         "",
         "/dev/hidraw1",
         {{"/dev/hidraw1", "primary feature"}}},
        {"an input interface alone",
         {Keyboard(0), {1, "1-2", 0, 0x248A, kPrimary, "vendor_input.bin", NodeRole::Input}},
         Product::Primary,
         "/dev/hidraw1",
         "",
         {}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        start(layout.nodes);
        const device::ConnectionState& found = link->connection();
        const bool connected = *layout.feature != '\0';
        EXPECT_EQ(found.deviceConnected, connected);
        for (const auto& [path, role] : layout.roles) {
            EXPECT_EQ(roles()[path], role) << path;
        }
        if (!connected) {
            // No reader on a node that is not the mouse's input, nor anywhere
            // while no feature interface makes the mouse present.
            EXPECT_FALSE(link->readerRunning(Product::Primary));
            EXPECT_EQ(found.failure, "no mouse found");
            continue;
        }
        const device::ProductConnection& p = found.product(layout.product);
        EXPECT_EQ(p.featurePath, layout.feature);
        EXPECT_EQ(p.inputPath, layout.input);
        EXPECT_TRUE(p.featureHandleOpen);
        EXPECT_EQ(p.readerRunning, *layout.input != '\0');

        // The status answer comes back through the node's ioctls...
        link->QueryStatus();
        link->WaitUntilIdle();
        EXPECT_TRUE(link->lastStatus().answered) << link->lastStatus().failure;
        if (!p.readerRunning) {
            continue;
        }
        // ...and the mouse's DPI button through the reader's node.
        bed->mouse().pressDpiButton(layout.product == Product::Primary
                                        ? hid::EmulatedProduct::Primary
                                        : hid::EmulatedProduct::Secondary);
        events.clear();
        EXPECT_TRUE(eventually([&] { return !events.empty(); }));
        ASSERT_EQ(events.size(), 1u) << ::testing::PrintToString(traceLines());
        EXPECT_EQ(events[0].dpiLevel, bed->mouse().state().currentLevel());
    }
}

TEST_F(HidrawTestbedTest, PlugAndUnplugComeAsUdevEvents) {
    start({Keyboard(0)});
    EXPECT_FALSE(link->connection().deviceConnected);
    bed->addNode({1, "1-2", 0, 0x248A, kPrimary, "vendor_input.bin", NodeRole::Input});
    bed->addNode({2, "1-2", 1, 0x248A, kPrimary, "numbered_pointer.bin", NodeRole::Feature});
    ASSERT_TRUE(eventually([&] { return link->connection().deviceConnected; }));
    EXPECT_TRUE(eventually([&] { return link->readerRunning(Product::Primary); }));

    bed->unplugUsbDevice("1-2");
    EXPECT_TRUE(eventually([&] { return host.count("quit") == 1; }));
    EXPECT_FALSE(link->connection().deviceConnected);
    EXPECT_TRUE(eventually([&] { return !link->readerRunning(Product::Primary); }));
}

std::vector<NodeSpec> SplitMouse() {
    return {Keyboard(0),
            {1, "1-2", 0, 0x248A, kPrimary, "vendor_input.bin", NodeRole::Input},
            {2, "1-2", 1, 0x248A, kPrimary, "numbered_pointer.bin", NodeRole::Feature}};
}

// The first report of a pass fails at the kernel: what goes out next, what
// stays marked, and what the trace and the result say.
TEST_F(HidrawTestbedTest, APassGoesOnAfterARefusalAndEndsAfterATimeoutOrAnUnplug) {
    struct Case {
        const char* name;
        Fault fault;
        bool restSent;
        bool gone;
        const char* failure;
    };
    const Case cases[] = {
        {"stalled (EPIPE)", {EPIPE}, true, false, "refused by the device, broken pipe"},
        {"I/O error, node present", {EIO}, true, false, "refused by the device, input/output"},
        {"short write", {0, 20}, true, false, "only 20 of 33 bytes moved (write)"},
        {"time-out", {ETIMEDOUT}, false, false, "timed out (write)"},
        {"gone (ENODEV)", {ENODEV}, false, true, "the device is gone (write)"},
        {"I/O error, node hung up", {EIO, -1, true}, false, true, "the device is gone (write)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(SplitMouse());
        ASSERT_TRUE(link->connection().deviceConnected);
        link->SyncShadowsToProfile();
        link->WaitUntilIdle();
        link->clearMarks();
        bed->mouse().clearReportLog();
        // Both differ from what the mouse holds, whatever the last case left.
        ProfileRecord& profile = store.CurrentProfile();
        const std::uint8_t rate = profile.PollingRateValue[0] == 0 ? 1 : 0;
        const std::int32_t wakeup = GetProfilePairNumber(profile, kPairMotionWakeup) == 0 ? 1 : 0;
        profile.PollingRateValue = {rate, 0, 0};
        SetProfilePairNumber(profile, kPairMotionWakeup, wakeup);
        bed->failNextWrite(2, c.fault);
        clearTrace();
        link->mark({.sensorGroup = true, .motionWakeup = true});
        link->ApplySettings();
        link->WaitUntilIdle();

        const device::PassResult& pass = link->lastPass();
        const auto received = bed->mouse().featureReportsReceived();
        // The rate report failed; motion wake-up goes out only after a refusal.
        ASSERT_EQ(received.size(), c.restSent ? 1u : 0u)
            << pass.failure << " " << ::testing::PrintToString(traceLines());
        if (c.restSent) {
            EXPECT_EQ(received[0][2], 0x0C);
        }
        EXPECT_THAT(pass.failure, HasSubstr(c.failure));
        EXPECT_EQ(pass.deviceGone, c.gone);
        EXPECT_TRUE(link->marks().sensorGroup);
        EXPECT_EQ(link->marks().motionWakeup, !c.restSent);
        // The trace shows what moved and nothing else.
        const auto lines = traceLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().rfind(c.fault.bytes > 0 ? "> 0c 01 07" : "! ", 0), 0u)
            << lines.front();
        if (c.fault.bytes > 0) {
            EXPECT_EQ(lines.front().size(), 2u + 3u * 20u - 1u);
        }

        if (!c.gone) {
            // The next pass sends what is still marked.
            link->ApplySettings();
            link->WaitUntilIdle();
            EXPECT_FALSE(link->marks().sensorGroup || link->marks().motionWakeup);
            EXPECT_EQ(bed->mouse().state().reportInterval, rate == 0 ? 8 : 4);
            EXPECT_EQ(bed->mouse().state().motionWakeup, wakeup);
        }
    }
}

// A status answer the mouse did not send in full is no answer: nothing of it
// is decoded, and the trace shows only the bytes that came.
TEST_F(HidrawTestbedTest, AShortOrFailedStatusAnswerIsNotDecoded) {
    struct Case {
        const char* name;
        Fault fault;
        const char* failure;
        std::size_t tracedBytes;
    };
    const Case cases[] = {
        {"short answer", {0, 20}, "only 20 of 33 bytes moved (read)", 20},
        {"zero answer", {0, 0}, "only 0 of 33 bytes moved (read)", 0},
        {"stalled", {EPIPE}, "refused by the device, broken pipe (read)", 0},
        {"time-out", {ETIMEDOUT}, "timed out (read)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unsent bytes of a short answer would read as presence flag set
        // and battery 255 if they were decoded.
        start(SplitMouse(), {.batteryLevel = 55, .presenceFlag = false});
        link->setWindowActive(false);
        bed->failNextRead(2, c.fault);
        clearTrace();
        link->QueryStatus();
        link->WaitUntilIdle();
        const device::StatusResult& status = link->lastStatus();
        EXPECT_FALSE(status.answered);
        EXPECT_EQ(status.failure, std::string("the status answer failed: ") + c.failure);
        EXPECT_EQ(link->batteryLevel(), 10);
        EXPECT_FALSE(link->windowActive());
        EXPECT_EQ(host.count("front"), 0);
        std::size_t answerLines = 0;
        for (const std::string& line : traceLines()) {
            if (line.rfind("< ", 0) == 0) {
                ++answerLines;
                EXPECT_EQ(line.size(), 3u * c.tracedBytes + 1u) << line;
            }
        }
        EXPECT_EQ(answerLines, c.tracedBytes > 0 ? 1u : 0u);

        // The next poll reads the whole answer.
        link->QueryStatus();
        link->WaitUntilIdle();
        EXPECT_TRUE(link->lastStatus().answered);
        EXPECT_EQ(link->batteryLevel(), 55);
    }
}

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs gaming-mouse-ctl straight, without a shell: a ThreadSanitizer build
// preloads its runtime, which a shell not built with it cannot carry.
ToolResult RunTool(std::vector<std::string> args, const std::filesystem::path& scratch) {
    const std::string out = (scratch / "tool.out").string();
    const std::string err = (scratch / "tool.err").string();
    args.insert(args.begin(), GM_CTL_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ToolResult result;
    pid_t child = 0;
    if (posix_spawn(&child, GM_CTL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFileBytes(out).value_or("");
    result.err = ReadFileBytes(err).value_or("");
    return result;
}

// The command-line tool in the same kernel: what the user is told.
TEST_F(HidrawTestbedTest, TheToolListsRolesAndDescriptorsAndSaysWhatTheMouseRefused) {
    start({Keyboard(0), {1, "1-2", 0, 0x248A, kPrimary, "vendor_interface.bin", NodeRole::Both}});
    link.reset(); // the tool opens the nodes on its own
    const auto list = RunTool({"list", "--descriptors"}, m_folder);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_THAT(list.out, HasSubstr("1  /dev/hidraw1  248A:5B2E  input 33  feature 33  primary "
                                    "input, feature"));
    EXPECT_THAT(list.out, HasSubstr("descriptor 06 00 ff 09 01 a1 01 85 05"));
    EXPECT_THAT(list.out, HasSubstr("reports: input 5 (33 bytes), feature 12 (33 bytes)"));

    bed->failNextWrite(1, {EPIPE});
    const auto apply = RunTool({"--data-dir", m_folder.string(), "apply"}, m_folder);
    EXPECT_NE(apply.exitCode, 0);
    EXPECT_THAT(apply.err, HasSubstr("refused by the device, broken pipe"));
    EXPECT_THAT(apply.out, HasSubstr("reports sent"));
}

} // namespace
} // namespace gm::testbed

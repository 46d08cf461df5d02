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
        m_store.UserDataFolder = m_folder;
        ResetAppConfigToDefaults(m_store.AppConfig, m_folder);
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            ResetProfileToDefaults(m_store.Profiles[i], static_cast<int>(i), 0x3395);
        }
        m_store.SensorId = 0x3395;
        SelectSensorDpiTable(m_store.DpiTable, 0x3395);
    }

    void TearDown() override {
        Stop();
        std::filesystem::remove_all(m_folder);
    }

    void Stop() {
        m_link.reset();
        m_backend.reset();
        m_bed.reset();
        ClearTrace();
    }

    void ClearTrace() {
        std::lock_guard lock(m_traceMutex);
        m_trace.clear();
    }

    // A new kernel with these nodes, the real backend over it (traced) and
    // the link enumerating it.
    void Start(const std::vector<NodeSpec>& nodes, const hid::EmulatedMouseOptions& mouse = {}) {
        Stop();
        m_bed = std::make_unique<KernelTestbed>(mouse);
        for (const NodeSpec& node : nodes) {
            m_bed->AddNode(node);
        }
        m_backend = hid::MakeTracingBackend(hid::MakeHidrawBackend(), [this](const std::string& l) {
            std::lock_guard lock(m_traceMutex);
            m_trace.push_back(l);
        });
        m_link =
            std::make_unique<device::DeviceLink>(*m_backend, m_store, m_library, m_host, m_pacer);
        m_link->RegisterForDeviceEvents();
        m_link->SetWindowActive(true);
        m_link->EnumerateDevices();
        m_link->WaitUntilIdle();
    }

    std::map<std::string, std::string> Roles() const {
        std::map<std::string, std::string> byPath;
        for (const device::ProbedInterface& probed : m_link->Connection().probe) {
            byPath[probed.info.path] = probed.role;
        }
        return byPath;
    }

    std::vector<std::string> TraceLines() {
        std::lock_guard lock(m_traceMutex);
        return m_trace;
    }

    // Waits until the device thread saw what udev announced and did it; the
    // readers' events collect in `events`.
    // Generous: udev events and the device thread run on their own time,
    // slower still on a loaded machine; the predicate ends the wait early.
    template <typename Predicate> bool Eventually(Predicate predicate) {
        for (int i = 0; i < 15000; ++i) {
            auto more = m_link->ProcessNotifications();
            m_events.insert(m_events.end(), more.begin(), more.end());
            if (predicate()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return predicate();
    }

    std::filesystem::path m_folder;
    SettingsStore m_store;
    MacroLibraryTree m_library;
    RecordingHost m_host;
    device::RecordingPacer m_pacer;
    std::unique_ptr<KernelTestbed> m_bed;
    std::unique_ptr<hid::HidBackend> m_backend;
    std::unique_ptr<device::DeviceLink> m_link;
    std::mutex m_traceMutex;
    std::vector<std::string> m_trace;
    std::vector<device::DeviceEvent> m_events;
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
        Start(layout.nodes);
        const device::ConnectionState& found = m_link->Connection();
        const bool connected = *layout.feature != '\0';
        EXPECT_EQ(found.deviceConnected, connected);
        for (const auto& [path, role] : layout.roles) {
            EXPECT_EQ(Roles()[path], role) << path;
        }
        if (!connected) {
            // No reader on a node that is not the mouse's input, nor anywhere
            // while no feature interface makes the mouse present.
            EXPECT_FALSE(m_link->ReaderRunning(Product::Primary));
            EXPECT_EQ(found.failure, "no mouse found");
            continue;
        }
        const device::ProductConnection& p = found.Product(layout.product);
        EXPECT_EQ(p.featurePath, layout.feature);
        EXPECT_EQ(p.inputPath, layout.input);
        EXPECT_TRUE(p.featureHandleOpen);
        EXPECT_EQ(p.readerRunning, *layout.input != '\0');

        // The status answer comes back through the node's ioctls...
        m_link->QueryStatus();
        m_link->WaitUntilIdle();
        EXPECT_TRUE(m_link->LastStatus().answered) << m_link->LastStatus().failure;
        if (!p.readerRunning) {
            continue;
        }
        // ...and the mouse's DPI button through the reader's node.
        m_bed->Mouse().PressDpiButton(layout.product == Product::Primary
                                          ? hid::EmulatedProduct::Primary
                                          : hid::EmulatedProduct::Secondary);
        m_events.clear();
        EXPECT_TRUE(Eventually([&] { return !m_events.empty(); }));
        ASSERT_EQ(m_events.size(), 1u) << ::testing::PrintToString(TraceLines());
        EXPECT_EQ(m_events[0].dpiLevel, m_bed->Mouse().State().CurrentLevel());
    }
}

TEST_F(HidrawTestbedTest, PlugAndUnplugComeAsUdevEvents) {
    Start({Keyboard(0)});
    EXPECT_FALSE(m_link->Connection().deviceConnected);
    m_bed->AddNode({1, "1-2", 0, 0x248A, kPrimary, "vendor_input.bin", NodeRole::Input});
    m_bed->AddNode({2, "1-2", 1, 0x248A, kPrimary, "numbered_pointer.bin", NodeRole::Feature});
    ASSERT_TRUE(Eventually([&] { return m_link->Connection().deviceConnected; }));
    EXPECT_TRUE(Eventually([&] { return m_link->ReaderRunning(Product::Primary); }));

    m_bed->UnplugUsbDevice("1-2");
    EXPECT_TRUE(Eventually([&] { return m_host.Count("quit") == 1; }));
    EXPECT_FALSE(m_link->Connection().deviceConnected);
    EXPECT_TRUE(Eventually([&] { return !m_link->ReaderRunning(Product::Primary); }));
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
        Start(SplitMouse());
        ASSERT_TRUE(m_link->Connection().deviceConnected);
        m_link->SyncShadowsToProfile();
        m_link->WaitUntilIdle();
        m_link->ClearMarks();
        m_bed->Mouse().ClearReportLog();
        // Both differ from what the mouse holds, whatever the last case left.
        ProfileRecord& profile = m_store.CurrentProfile();
        const std::uint8_t rate = profile.PollingRateValue[0] == 0 ? 1 : 0;
        const std::int32_t wakeup = GetProfilePairNumber(profile, kPairMotionWakeup) == 0 ? 1 : 0;
        profile.PollingRateValue = {rate, 0, 0};
        SetProfilePairNumber(profile, kPairMotionWakeup, wakeup);
        m_bed->FailNextWrite(2, c.fault);
        ClearTrace();
        m_link->Mark({.sensorGroup = true, .motionWakeup = true});
        m_link->ApplySettings();
        m_link->WaitUntilIdle();

        const device::PassResult& pass = m_link->LastPass();
        const auto received = m_bed->Mouse().FeatureReportsReceived();
        // The rate report failed; motion wake-up goes out only after a refusal.
        ASSERT_EQ(received.size(), c.restSent ? 1u : 0u)
            << pass.failure << " " << ::testing::PrintToString(TraceLines());
        if (c.restSent) {
            EXPECT_EQ(received[0][2], 0x0C);
        }
        EXPECT_THAT(pass.failure, HasSubstr(c.failure));
        EXPECT_EQ(pass.deviceGone, c.gone);
        EXPECT_TRUE(m_link->Marks().sensorGroup);
        EXPECT_EQ(m_link->Marks().motionWakeup, !c.restSent);
        // The trace shows what moved and nothing else.
        const auto lines = TraceLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().rfind(c.fault.bytes > 0 ? "> 0c 01 07" : "! ", 0), 0u)
            << lines.front();
        if (c.fault.bytes > 0) {
            EXPECT_EQ(lines.front().size(), 2u + 3u * 20u - 1u);
        }

        if (!c.gone) {
            // The next pass sends what is still marked.
            m_link->ApplySettings();
            m_link->WaitUntilIdle();
            EXPECT_FALSE(m_link->Marks().sensorGroup || m_link->Marks().motionWakeup);
            EXPECT_EQ(m_bed->Mouse().State().reportInterval, rate == 0 ? 8 : 4);
            EXPECT_EQ(m_bed->Mouse().State().motionWakeup, wakeup);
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
        Start(SplitMouse(), {.batteryLevel = 55, .presenceFlag = false});
        m_link->SetWindowActive(false);
        m_bed->FailNextRead(2, c.fault);
        ClearTrace();
        m_link->QueryStatus();
        m_link->WaitUntilIdle();
        const device::StatusResult& status = m_link->LastStatus();
        EXPECT_FALSE(status.answered);
        EXPECT_EQ(status.failure, std::string("the status answer failed: ") + c.failure);
        EXPECT_EQ(m_link->BatteryLevel(), 10);
        EXPECT_FALSE(m_link->WindowActive());
        EXPECT_EQ(m_host.Count("front"), 0);
        std::size_t answerLines = 0;
        for (const std::string& line : TraceLines()) {
            if (line.rfind("< ", 0) == 0) {
                ++answerLines;
                EXPECT_EQ(line.size(), 3u * c.tracedBytes + 1u) << line;
            }
        }
        EXPECT_EQ(answerLines, c.tracedBytes > 0 ? 1u : 0u);

        // The next poll reads the whole answer.
        m_link->QueryStatus();
        m_link->WaitUntilIdle();
        EXPECT_TRUE(m_link->LastStatus().answered);
        EXPECT_EQ(m_link->BatteryLevel(), 55);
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
    Start({Keyboard(0), {1, "1-2", 0, 0x248A, kPrimary, "vendor_interface.bin", NodeRole::Both}});
    m_link.reset(); // the tool opens the nodes on its own
    const auto list = RunTool({"list", "--descriptors"}, m_folder);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_THAT(list.out, HasSubstr("1  /dev/hidraw1  248A:5B2E  input 33  feature 33  primary "
                                    "input, feature"));
    EXPECT_THAT(list.out, HasSubstr("descriptor 06 00 ff 09 01 a1 01 85 05"));
    EXPECT_THAT(list.out, HasSubstr("reports: input 5 (33 bytes), feature 12 (33 bytes)"));

    m_bed->FailNextWrite(1, {EPIPE});
    const auto apply = RunTool({"--data-dir", m_folder.string(), "apply"}, m_folder);
    EXPECT_NE(apply.exitCode, 0);
    EXPECT_THAT(apply.err, HasSubstr("refused by the device, broken pipe"));
    EXPECT_THAT(apply.out, HasSubstr("reports sent"));
}

} // namespace
} // namespace gm::testbed

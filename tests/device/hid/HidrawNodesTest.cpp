/*
 * Checks the steps between udev and the rest of the program on plain values, with no udev and no
 * device. Strings go through the id and number parsers, HidrawNode values through
 * BuildInterfaceList, and a scripted callback takes the monitor's place for DrainMonitor. Report
 * descriptors come from fixture files, so the list tests also depend on the descriptor parser for
 * their lengths. Only the last test uses a real backend, on a path that does not exist.
 */
#include "device/hid/HidrawNodes.h"

#include "base/AtomicFile.h"
#include "device/hid/HidrawBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gm::hid {
namespace {

std::vector<std::uint8_t> Fixture(const std::string& name) {
    const auto bytes = ReadFileBytes(std::string(GM_FIXTURE_DIR) + "/hid/" + name);
    // ASSERT_TRUE needs a function returning void, so a missing file is recorded as a failure here
    // and the test goes on with an empty descriptor.
    EXPECT_TRUE(bytes) << name;
    return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end())
                 : std::vector<std::uint8_t>{};
}

TEST(HidrawNodes, ParsesTheHidIdProperty) {
    const auto ids = ParseHidId("0003:0000248A:00005B2E");
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->bus, 0x0003);
    EXPECT_EQ(ids->vendorId, 0x248A);
    EXPECT_EQ(ids->productId, 0x5B2E);
    EXPECT_EQ(ParseHidId("0005:0000248a:00005b2f")->productId, 0x5B2F);
    // Each text breaks one rule: empty, a field short, a blank field, a vendor above 16 bits, a
    // field too many, a digit that is not hex, a sign. 0001248A has to be rejected, since cutting
    // it to 16 bits would give 248A, the id of another vendor.
    for (const char* bad : {"", "0003:0000248A", "0003::00005B2E", "0003:0001248A:00005B2E",
                            "0003:0000248A:5B2E:1", "0003:0000248G:00005B2E", "0003:-248A:5B2E"}) {
        EXPECT_FALSE(ParseHidId(bad)) << bad;
    }
}

TEST(HidrawNodes, ReadsTheHidrawNumber) {
    EXPECT_EQ(HidrawNumber("hidraw0"), 0u);
    EXPECT_EQ(HidrawNumber("/dev/hidraw12"), 12u);
    // The digits must be there and run to the end of the name: no suffix, no sign, no other
    // prefix.
    for (const char* bad : {"hidraw", "hidraw1a", "hiddev0", "/dev/hidraw-1", ""}) {
        EXPECT_FALSE(HidrawNumber(bad)) << bad;
    }
}

HidrawNode Node(const std::string& name, std::uint16_t vendor, std::uint16_t product,
                std::vector<std::uint8_t> descriptor, bool denied = false) {
    // The initialized flag keeps its default, which counts as udev being done: a denied node built
    // here can be reported as denied, not as pending.
    HidrawNode node;
    node.devnode = "/dev/" + name;
    node.sysname = name;
    node.vendorId = vendor;
    node.productId = product;
    node.reportDescriptor = std::move(descriptor);
    node.accessDenied = denied;
    return node;
}

TEST(HidrawNodes, ListsNodesByHidrawNumberWithLengthsFromTheirDescriptors) {
    // As udev might hand them out: neither numeric nor stable.
    std::vector<HidrawNode> nodes{
        Node("hidraw10", 0x1209, 0x0001, Fixture("keyboard.bin")),
        Node("hidraw2", 0x248A, 0x5B2E, Fixture("vendor_interface.bin")),
        Node("hidraw1", 0x248A, 0x5B2E, Fixture("numbered_pointer.bin")),
        Node("hidraw9", 0x1209, 0x0003, {0xB4}), // a descriptor that does not parse
    };
    const auto list = BuildInterfaceList(nodes);
    ASSERT_EQ(list.size(), 4u);
    // Sorted as text, hidraw10 would come before hidraw2. The member index is the place in the
    // sorted list, not the hidraw number: hidraw10 gets 3.
    const char* order[] = {"/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw9", "/dev/hidraw10"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[static_cast<std::size_t>(i)].path, order[i]);
        EXPECT_EQ(list[static_cast<std::size_t>(i)].memberIndex, i);
    }
    // With numbered reports the length includes the id byte, 7 + 1 = 8 here; the keyboard's 8 has
    // none. The node whose descriptor does not parse stays in the list with length 0.
    EXPECT_EQ(list[0].inputReportByteLength, 8);
    EXPECT_EQ(list[0].featureReportByteLength, 33);
    EXPECT_EQ(list[1].inputReportByteLength, 33);
    EXPECT_EQ(list[1].productId, 0x5B2E);
    EXPECT_EQ(list[2].inputReportByteLength, 0);
    EXPECT_EQ(list[3].inputReportByteLength, 8);

    // Any other order of the same nodes gives the same list.
    std::reverse(nodes.begin(), nodes.end());
    const auto again = BuildInterfaceList(nodes);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(again[i].path, list[i].path);
    }
}

TEST(HidrawNodes, OnlyTheMouseIsReportedAsDenied) {
    // The first two nodes share vendor, descriptor and refusal, and only the product differs: 5B2F
    // is flagged, 5B30 is not.
    const auto list = BuildInterfaceList({
        Node("hidraw0", 0x248A, 0x5B2F, Fixture("vendor_interface.bin"), true),
        Node("hidraw1", 0x248A, 0x5B30, Fixture("vendor_interface.bin"), true),
        Node("hidraw2", 0x1209, 0x0001, Fixture("keyboard.bin"), true),
        Node("hidraw3", 0x248A, 0x5B2E, Fixture("vendor_interface.bin"), false),
    });
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[0].permissionDenied);
    EXPECT_FALSE(list[1].permissionDenied);
    EXPECT_FALSE(list[2].permissionDenied);
    EXPECT_FALSE(list[3].permissionDenied);
}

TEST(HidrawNodes, ARefusalBeforeUdevHasFinishedIsPendingNotDenied) {
    auto early = Node("hidraw0", 0x248A, 0x5B2E, Fixture("vendor_interface.bin"), true);
    early.initialized = false;
    auto settled = Node("hidraw1", 0x248A, 0x5B2E, Fixture("vendor_interface.bin"), true);
    auto open = Node("hidraw2", 0x248A, 0x5B2E, Fixture("vendor_interface.bin"), false);
    open.initialized = false; // usable already: nothing to wait for
    open.physicalDevice = "/sys/devices/usb1/1-2";
    const auto list = BuildInterfaceList({early, settled, open});
    ASSERT_EQ(list.size(), 3u);
    // A refusal counts as pending while udev is still at work and as denied once it is done. A
    // node that can be opened is neither, whatever its initialized flag says.
    EXPECT_TRUE(list[0].pending);
    EXPECT_FALSE(list[0].permissionDenied);
    EXPECT_FALSE(list[1].pending);
    EXPECT_TRUE(list[1].permissionDenied);
    EXPECT_FALSE(list[2].pending || list[2].permissionDenied);
    // The reports and the descriptor travel with the node.
    EXPECT_TRUE(list[2].DeclaresInputReport(5));
    EXPECT_EQ(list[2].FeatureReportLength(12), 33);
    // Id 5 exists here only as an input report, so its feature length is 0.
    EXPECT_EQ(list[2].FeatureReportLength(5), 0);
    EXPECT_EQ(list[2].reportDescriptor, Fixture("vendor_interface.bin"));
    EXPECT_EQ(list[2].physicalDevice, "/sys/devices/usb1/1-2");
}

TEST(HidrawNodes, LostNotificationsAskForAFreshLookAndTheDrainingGoesOn) {
    struct Step {
        std::optional<MonitorEvent> event;
        int error;
    };
    const std::vector<Step> script{
        {MonitorEvent{"add", "/dev/hidraw3"}, 0},
        {std::nullopt, ENOBUFS}, // the kernel dropped some: said once
        {MonitorEvent{"change", "/dev/hidraw3"}, 0},
        {MonitorEvent{"remove", ""}, 0}, // the parent, without a node
        {MonitorEvent{"remove", "/dev/hidraw1"}, 0},
        {std::nullopt, EAGAIN},
        {MonitorEvent{"add", "/dev/hidraw9"}, 0}, // not reached: drained
    };
    std::size_t at = 0;
    // The callback stands for one receive: an event, or none with the errno in *error. ENOBUFS
    // lets the draining go on, EAGAIN ends it. Reading past the script makes at() throw, which
    // fails the test.
    const auto changes = DrainMonitor([&](int* error) -> std::optional<MonitorEvent> {
        const Step& step = script.at(at++);
        *error = step.error;
        return step.event;
    });
    // Five steps before EAGAIN leave three changes: the "change" event and the removal without a
    // node add none, and Lost comes last although the loss was the second step.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, HidChangeKind::Arrival);
    EXPECT_EQ(changes[0].path, "/dev/hidraw3");
    EXPECT_EQ(changes[1].kind, HidChangeKind::Removal);
    EXPECT_EQ(changes[2].kind, HidChangeKind::Lost);
    EXPECT_EQ(at, 6u);

    // Without a loss, nothing asks for more.
    at = 5;
    EXPECT_TRUE(DrainMonitor([&](int* error) -> std::optional<MonitorEvent> {
                    const Step& step = script.at(at++);
                    *error = step.error;
                    return step.event;
                }).empty());
}

TEST(HidrawBackend, OpeningAMissingNodeFails) {
    auto backend = MakeHidrawBackend();
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->Open("/dev/hidraw-that-does-not-exist"), nullptr);
}

} // namespace
} // namespace gm::hid

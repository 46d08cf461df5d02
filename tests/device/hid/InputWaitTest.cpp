#include "device/hid/InputWait.h"

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace gm::hid {
namespace {

using ::testing::ElementsAre;

// A pipe stands in for the hidraw node: one write is one report, closing the
// write end is the unplug.
struct FakeNode {
    int device[2] = {-1, -1};
    int wake = -1;

    FakeNode() {
        EXPECT_EQ(::pipe2(device, O_NONBLOCK | O_CLOEXEC), 0);
        wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        EXPECT_GE(wake, 0);
    }
    ~FakeNode() {
        for (int fd : {device[0], device[1], wake}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    void Send(std::vector<std::uint8_t> bytes) const {
        ASSERT_EQ(::write(device[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    void Unplug() {
        ::close(device[1]);
        device[1] = -1;
    }
    ReadResult Read(std::vector<std::uint8_t>& report) const {
        return ReadInputReport(device[0], wake, report, 64);
    }
};

TEST(InputWait, ReturnsAReportAsItArrives) {
    FakeNode node;
    std::vector<std::uint8_t> report;
    auto reader = std::async(std::launch::async, [&] { return node.Read(report); });
    node.Send({0x05, 0x06, 0x00, 0x04, 0x03});
    ASSERT_EQ(reader.get(), ReadResult::Report);
    EXPECT_THAT(report, ElementsAre(0x05, 0x06, 0x00, 0x04, 0x03));
}

TEST(InputWait, WakeEndsABlockedReadAtOnceAndIsConsumed) {
    FakeNode node;
    std::vector<std::uint8_t> report;
    auto reader = std::async(std::launch::async, [&] { return node.Read(report); });
    SignalWake(node.wake);
    EXPECT_EQ(reader.get(), ReadResult::Woken);

    // The wake-up was consumed: the next read waits for data again.
    node.Send({1, 2});
    ASSERT_EQ(node.Read(report), ReadResult::Report);

    // Wake-ups given before the read: one answer for all of them, and it wins
    // over pending data, which the read after it still gets.
    node.Send({3, 4});
    SignalWake(node.wake);
    SignalWake(node.wake);
    EXPECT_EQ(node.Read(report), ReadResult::Woken);
    ASSERT_EQ(node.Read(report), ReadResult::Report);
    EXPECT_THAT(report, ElementsAre(3, 4));
}

TEST(InputWait, AHangUpIsGoneAndSaysSo) {
    FakeNode node;
    std::vector<std::uint8_t> report;
    HidError error;
    auto reader = std::async(std::launch::async, [&] {
        return ReadInputReport(node.device[0], node.wake, report, 64, &error);
    });
    node.Unplug();
    EXPECT_EQ(reader.get(), ReadResult::Gone);
    EXPECT_EQ(error.kind, HidErrorKind::Gone);
    EXPECT_EQ(error.operation, "read");

    // A read that succeeds clears the reason.
    SignalWake(node.wake);
    EXPECT_EQ(ReadInputReport(node.device[0], node.wake, report, 64, &error), ReadResult::Woken);
    EXPECT_FALSE(error);
}

TEST(InputWait, AFailedCallOnANodeThatHungUpIsGoneWhateverItsErrno) {
    FakeNode node;
    EXPECT_EQ(DeviceCallError(node.device[0], EIO, "write").kind, HidErrorKind::Refused);
    EXPECT_EQ(DeviceCallError(node.device[0], EPROTO, "write").kind, HidErrorKind::Other);
    EXPECT_EQ(DeviceCallError(node.device[0], ETIMEDOUT, "write").kind, HidErrorKind::TimedOut);
    node.Unplug();
    const HidError error = DeviceCallError(node.device[0], EIO, "write");
    EXPECT_EQ(error.kind, HidErrorKind::Gone);
    EXPECT_EQ(error.systemError, EIO);
    EXPECT_EQ(error.operation, "write");
}

} // namespace
} // namespace gm::hid

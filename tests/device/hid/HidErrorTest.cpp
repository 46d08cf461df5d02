/*
 * Checks how a failed HID call becomes a HidError and how that error reads as text. Two table
 * tests feed fixed values to the errno mapping and to the description. The others run the hidraw
 * backend on ordinary files in a temporary folder, where open, ioctl and read fail with the
 * system's own errno. Errors come back by two routes: Open fills the HidError it is handed, while
 * calls on an opened device leave theirs in LastError until the next call replaces or clears it.
 */
#include "device/hid/HidAccess.h"
#include "device/hid/HidrawBackend.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gm::hid {
namespace {

TEST(HidError, ErrnoValuesMapToTheKindsTheUserIsToldAbout) {
    const struct {
        int errnoValue;
        HidErrorKind kind;
    } cases[] = {
        {0, HidErrorKind::None},
        {EACCES, HidErrorKind::PermissionDenied},
        {EPERM, HidErrorKind::PermissionDenied},
        {ENODEV, HidErrorKind::Gone},
        {ENXIO, HidErrorKind::Gone},
        {ENOENT, HidErrorKind::Gone},
        {ESHUTDOWN, HidErrorKind::Gone},
        {EPIPE, HidErrorKind::Refused}, // a stalled transfer: present, saying no
        {ETIMEDOUT, HidErrorKind::TimedOut},
        {EAGAIN, HidErrorKind::TimedOut},
        {EIO, HidErrorKind::Refused}, // unless the node hung up, which its holder checks
        {EBUSY, HidErrorKind::Other},
        {EPROTO, HidErrorKind::Other},
        {ENOTTY, HidErrorKind::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HidErrorKindOfErrno(c.errnoValue), c.kind) << c.errnoValue;
    }
}

// An operation of "open " plus a path reads as "while opening" that path; anything else, a bare
// "open" included, goes in parentheses, and an empty one adds nothing. The errno's own text
// appears for Other and Refused only, and Other with errno 0 falls back to "failed".
TEST(HidError, DescriptionsNameTheReasonAndWhereItHappened) {
    const struct {
        HidError error;
        const char* text;
    } cases[] = {
        {{HidErrorKind::PermissionDenied, EACCES, "open /dev/hidraw3"},
         "permission denied while opening /dev/hidraw3"},
        {{HidErrorKind::Gone, ENODEV, "write"}, "the device is gone (write)"},
        {{HidErrorKind::TimedOut, ETIMEDOUT, "read"}, "timed out (read)"},
        {{HidErrorKind::Other, EIO, "write"}, "input/output error (write)"},
        {{HidErrorKind::Refused, EPIPE, "write"}, "refused by the device, broken pipe (write)"},
        {ShortTransferError(20, "read"), "only 20 of 33 bytes moved (read)"},
        {ShortTransferError(0, "read"), "only 0 of 33 bytes moved (read)"},
        {{HidErrorKind::Other, EBUSY, "open /dev/hidraw0"},
         "device or resource busy while opening /dev/hidraw0"},
        {{HidErrorKind::Other, 0, "read"}, "failed (read)"},
        {{HidErrorKind::Gone, 0, ""}, "the device is gone"},
        {{HidErrorKind::Gone, ENOENT, "open"}, "the device is gone (open)"},
        {{}, "no error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeHidError(c.error), c.text);
    }
    EXPECT_FALSE(HidError{});
    // The second pair of parentheses keeps the macro from splitting its argument at the commas
    // inside the braces.
    EXPECT_TRUE((HidError{HidErrorKind::TimedOut, ETIMEDOUT, "read"}));
}

// The hidraw backend on ordinary files: the system's own errors of open,
// ioctl and read, without a device.
class HidrawReasons : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder;
        // removing it first clears what an earlier process with the same id left behind.
        m_folder = std::filesystem::temp_directory_path() /
                   ("gm-hidraw-reasons-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string File(const std::string& name, const std::string& content, mode_t mode) const {
        const auto path = (m_folder / name).string();
        // The temporary stream closes at the end of this statement, so the content is on file
        // before chmod, which may take away the right to write it.
        std::ofstream(path, std::ios::binary) << content;
        ::chmod(path.c_str(), mode);
        return path;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<HidBackend> m_backend = MakeHidrawBackend();
};

TEST_F(HidrawReasons, AFailedOpenSaysWhy) {
    const std::string missing = (m_folder / "hidraw99").string();
    HidError error;
    EXPECT_EQ(m_backend->Open(missing, &error), nullptr);
    EXPECT_EQ(error.kind, HidErrorKind::Gone);
    EXPECT_EQ(error.systemError, ENOENT);
    EXPECT_EQ(error.operation, "open " + missing);

    // Opening a directory fails with EISDIR only when writing is asked for. The error stays set
    // for the next open to clear.
    EXPECT_EQ(m_backend->Open(m_folder.string(), &error), nullptr);
    EXPECT_EQ(error.kind, HidErrorKind::Other);
    EXPECT_EQ(error.systemError, EISDIR);

    // The reason is cleared by an open that succeeds.
    EXPECT_NE(m_backend->Open(File("node", "", 0600), &error), nullptr);
    EXPECT_FALSE(error);
}

TEST_F(HidrawReasons, AnOpenWithoutPermissionIsPermissionDenied) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root opens a file of any mode";
    }
    // Mode 0000 shuts out the file's owner too.
    const std::string closed = File("closed", "", 0000);
    HidError error;
    EXPECT_EQ(m_backend->Open(closed, &error), nullptr);
    EXPECT_EQ(error.kind, HidErrorKind::PermissionDenied);
    EXPECT_EQ(error.systemError, EACCES);
    EXPECT_EQ(DescribeHidError(error), "permission denied while opening " + closed);
}

TEST_F(HidrawReasons, EachCallKeepsItsOwnReason) {
    // A file is no hidraw node: the feature ioctls fail, reads see its bytes
    // and then its end, which is what a removed node looks like.
    auto device = m_backend->Open(File("node", "\x05\x06", 0600));
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->LastError());

    FeatureReport report{};
    report[0] = kCommandReportId;
    EXPECT_FALSE(device->SetFeature(report));
    HidError error = device->LastError();
    EXPECT_EQ(error.kind, HidErrorKind::Other);
    EXPECT_EQ(error.systemError, ENOTTY);
    EXPECT_EQ(error.operation, "write");

    // Both feature calls fail with ENOTTY, so the operation changing from "write" to "read" is
    // what shows that the reason was replaced.
    EXPECT_FALSE(device->GetFeature(report));
    EXPECT_EQ(device->LastError().operation, "read");
    EXPECT_EQ(device->LastError().systemError, ENOTTY);

    std::vector<std::uint8_t> input;
    // The first read takes both bytes as one report; the second finds the end of the file and
    // gives Gone.
    ASSERT_EQ(device->ReadInput(input), ReadResult::Report);
    EXPECT_FALSE(device->LastError());
    ASSERT_EQ(device->ReadInput(input), ReadResult::Gone);
    error = device->LastError();
    EXPECT_EQ(error.kind, HidErrorKind::Gone);
    EXPECT_EQ(error.operation, "read");
}

} // namespace
} // namespace gm::hid

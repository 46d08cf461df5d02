/*
 * Pins down how EmulatedMouse behaves for code that talks to it through HidBackend and HidDevice.
 * Tests work on it from two sides: feature frames go in through SetFeature on an opened handle,
 * while button presses, faults and unplugging are called on the mouse object itself. The outcome
 * is read from State, the report counters, the status answer or the input reports. Where a test
 * blocks a reader in ReadInput on a second thread, it must release that reader with Wake, Unplug
 * or a failed read before it collects the future, or it would wait for ever.
 */
#include "device/hid/EmulatedMouse.h"

#include <cerrno>
#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

namespace gm::hid {
namespace {

using ::testing::ElementsAre;

// Builds a command frame: report id, a constant 0x01, command, a zero, sequence number, packet
// byte, payload length, then the payload from byte 7. Frame(0x07, 4, 1, 1, {8}) gives 0C 01 07 00
// 04 01 01 08 and zeros after that. The length is passed apart from the payload and is not checked
// against it. The payload must fit into what the seven header bytes leave of the report.
FeatureReport Frame(std::uint8_t command, std::uint8_t sequence, std::uint8_t packets,
                    std::uint8_t length, std::initializer_list<std::uint8_t> payload) {
    FeatureReport r{};
    r[0] = 0x0C;
    r[1] = 0x01;
    r[2] = command;
    r[4] = sequence;
    r[5] = packets;
    r[6] = length;
    std::size_t i = 7;
    for (std::uint8_t b : payload) {
        r[i++] = b;
    }
    return r;
}

// An emulated mouse with one feature handle already open, on the primary product if present and
// otherwise on the secondary. The member order matters: the backend is made from the mouse and the
// handle from the backend, and they are destroyed in reverse, so the mouse outlives both.
struct Connected {
    EmulatedMouse mouse;
    std::unique_ptr<HidBackend> backend;
    std::unique_ptr<HidDevice> feature;

    explicit Connected(EmulatedMouseOptions options = {})
        : mouse(options), backend(mouse.MakeBackend()),
          feature(backend->Open(mouse.FeaturePath(
              options.primaryPresent ? EmulatedProduct::Primary : EmulatedProduct::Secondary))) {}
};

TEST(EmulatedMouse, StoresEverySettingCommandAsTheMouseHoldsIt) {
    struct Case {
        const char* what;
        FeatureReport frame;
        std::function<void(const EmulatedMouseState&)> check;
    };
    const std::vector<Case> cases{
        {"button 4", Frame(0x04, 1, 1, 4, {4, 0x90, 0x21, 0x00}),
         [](const EmulatedMouseState& s) {
             // The payload names the button first and then gives its three code bytes.
             EXPECT_THAT(s.buttons[4], ElementsAre(0x90, 0x21, 0x00));
             EXPECT_THAT(s.buttons[3], ElementsAre(0x10, 0x08, 0x00)); // untouched
         }},
        {"DPI levels",
         Frame(0x05, 2, 1, 0x12,
               {0x24, 0x0F, 15, 0, 31, 0, 47, 0, 63, 0, 127, 0, 255, 0, 0x3F, 0x01, 0x7B, 0x01}),
         [](const EmulatedMouseState& s) {
             // The second payload byte, 0x0F, is the mask of enabled levels; its four set bits
             // make the count of 4.
             EXPECT_EQ(s.EnabledMask(), 0x0F);
             EXPECT_EQ(s.EnabledLevelCount(), 4);
             // CurrentLevel counts from 0, so 1 is the second level.
             EXPECT_EQ(s.CurrentLevel(), 1);
             EXPECT_EQ(s.DpiCode(0), 15);
             // Level codes are two bytes each, low byte first: 0x3F, 0x01 reads as 0x013F. Two
             // leading bytes and eight codes make the length of 0x12, or 18.
             EXPECT_EQ(s.DpiCode(6), 0x013F);
             EXPECT_EQ(s.DpiCode(7), 0x017B);
         }},
        {"DPI colours", Frame(0x06, 3, 1, 0x18, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
         [](const EmulatedMouseState& s) {
             // Eight colours of three bytes fill the 24 bytes, so the last colour starts with 22.
             EXPECT_THAT(s.dpiColours[0], ElementsAre(1, 2, 3));
             EXPECT_THAT(s.dpiColours[7], ElementsAre(22, 23, 24));
         }},
        {"report rate", Frame(0x07, 4, 1, 1, {8}),
         [](const EmulatedMouseState& s) { EXPECT_EQ(s.reportInterval, 8); }},
        {"lighting mode 2, two colours", Frame(0x08, 5, 1, 9, {2, 0x22, 2, 0xFF, 0, 0, 0, 0, 0xFF}),
         [](const EmulatedMouseState& s) {
             // The stored image starts with the payload length, 9, followed by the nine payload
             // bytes; the eleventh byte checks that the rest stays zero.
             EXPECT_THAT(std::vector<std::uint8_t>(s.lighting.begin(), s.lighting.begin() + 11),
                         ElementsAre(9, 2, 0x22, 2, 0xFF, 0, 0, 0, 0, 0xFF, 0));
         }},
        {"lift-off", Frame(0x09, 6, 1, 2, {1, 0}),
         [](const EmulatedMouseState& s) { EXPECT_EQ(s.liftOff, 1); }},
        {"debounce", Frame(0x0A, 7, 1, 1, {20}),
         [](const EmulatedMouseState& s) { EXPECT_EQ(s.debounce, 20); }},
        {"power", Frame(0x0B, 8, 1, 2, {3, 0}),
         [](const EmulatedMouseState& s) {
             EXPECT_EQ(s.powerDownTime, 3);
             EXPECT_EQ(s.movingLighting, 0);
         }},
        {"motion wake-up", Frame(0x0C, 9, 1, 1, {0}),
         [](const EmulatedMouseState& s) { EXPECT_EQ(s.motionWakeup, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new mouse for each case, so a frame is judged against factory state and the report
        // count must be exactly 1.
        Connected link;
        ASSERT_TRUE(link.feature);
        ASSERT_TRUE(link.feature->SetFeature(c.frame));
        c.check(link.mouse.State());
        EXPECT_EQ(link.mouse.ReportsReceived(), 1);
    }
}

TEST(EmulatedMouse, IgnoresFramesItDoesNotKnowAndAFactoryResetRestoresDefaults) {
    Connected link;
    FeatureReport wrongConstant = Frame(0x07, 1, 1, 1, {8});
    // Byte 1 must be 0x01 for a frame to be obeyed. SetFeature still returns true for this one:
    // the transfer works, and the mouse merely takes no notice of the content.
    wrongConstant[1] = 0x02;
    ASSERT_TRUE(link.feature->SetFeature(wrongConstant));
    ASSERT_TRUE(link.feature->SetFeature(Frame(0x04, 2, 1, 4, {5, 1, 2, 3}))); // no button 5
    // An interval of 1 is the factory value, so the 8 in the frame with the wrong constant was not
    // stored.
    EXPECT_EQ(link.mouse.State().reportInterval, 1);
    EXPECT_EQ(link.mouse.State().buttons, FactoryMouseState().buttons);

    ASSERT_TRUE(link.feature->SetFeature(Frame(0x0A, 3, 1, 1, {30})));
    ASSERT_TRUE(link.feature->SetFeature(Frame(0x0F, 4, 1, 1, {0x00}))); // not confirmed
    EXPECT_EQ(link.mouse.State().debounce, 30);
    // The reset takes effect with the payload 0xFF, while 0x00 above left the debounce at 30.
    // Afterwards it is back at the factory value of 12.
    ASSERT_TRUE(link.feature->SetFeature(Frame(0x0F, 5, 1, 1, {0xFF})));
    EXPECT_EQ(link.mouse.State().debounce, 12);
    // The count covers what arrived, not what was obeyed: the three frames without effect are
    // among the five.
    EXPECT_EQ(link.mouse.ReportsReceived(), 5);
}

// Builds one packet of a macro upload. The length includes the slot byte, so a packet carries
// length - 1 event bytes, 25 at most. They start at byte 8 and count up from firstByte, which lets
// a test recognise where a byte came from. The packet byte holds the index in its high half and
// the count in its low half: MacroPacket(1, 1, 2, 3, 25) has 0x12 there and carries the two bytes
// 25 and 26.
FeatureReport MacroPacket(std::uint8_t slot, int index, int count, std::uint8_t length,
                          std::uint8_t firstByte) {
    FeatureReport r =
        Frame(0x0E, 0, static_cast<std::uint8_t>((index << 4) + (count & 0x0F)), length, {slot});
    for (int i = 0; i < 25 && i < length - 1; ++i) {
        r[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(firstByte + i);
    }
    return r;
}

TEST(EmulatedMouse, ReassemblesMacroSlotsFromTheirPackets) {
    Connected link;
    // Nine events: a full packet then two bytes.
    ASSERT_TRUE(link.feature->SetFeature(MacroPacket(1, 0, 2, 26, 0)));
    // The first packet announces two, so the slot must not pass for complete yet.
    EXPECT_FALSE(link.mouse.State().macroSlots[1].complete);
    ASSERT_TRUE(link.feature->SetFeature(MacroPacket(1, 1, 2, 3, 25)));
    // An empty macro: one packet that carries nothing.
    ASSERT_TRUE(link.feature->SetFeature(MacroPacket(2, 0, 1, 1, 0)));

    const EmulatedMouseState s = link.mouse.State();
    const EmulatedMacroSlot& nine = s.macroSlots[1];
    EXPECT_TRUE(nine.complete);
    EXPECT_EQ(nine.EventCount(), 9);
    EXPECT_EQ(nine.packetsReceived, 2);
    const auto image = nine.Image(1);
    EXPECT_THAT(std::vector<std::uint8_t>(image.begin(), image.begin() + 6),
                ElementsAre(0x09, 0x90, 1, 9, 0, 1));
    // Nine events are 27 bytes with the values 0 to 26. They begin at byte 4 of the image, so the
    // last one is at 4 + 26 = 30 and zeros follow.
    EXPECT_EQ(image[30], 26);
    EXPECT_EQ(image[31], 0);
    EXPECT_TRUE(s.macroSlots[2].complete);
    EXPECT_EQ(s.macroSlots[2].EventCount(), 0);
    // A slot that was never written stays distinct from slot 2, which was written with an empty
    // macro and is complete with 0 events.
    EXPECT_FALSE(s.macroSlots[3].written);
}

TEST(EmulatedMouse, ALongMacroWhosePacketNumberingWrapsIsKeptWhole) {
    Connected link;
    // 168 events = 504 bytes = 20 full packets and one of 4 bytes; the
    // index and the count share a byte and wrap at 16.
    for (int k = 0; k < 21; ++k) {
        // 26 stands for the slot byte and 25 event bytes, 5 for the slot byte and 4 event bytes:
        // 20 * 25 + 4 = 504.
        const std::uint8_t length = k < 20 ? 26 : 5;
        ASSERT_TRUE(link.feature->SetFeature(
            MacroPacket(3, k & 0x0F, 21, length, static_cast<std::uint8_t>(k))));
    }
    const EmulatedMacroSlot slot = link.mouse.State().macroSlots[3];
    EXPECT_TRUE(slot.complete);
    EXPECT_EQ(slot.EventCount(), 168);
    // Were index 0 taken for a new upload here, the first 400 bytes would be lost. While an upload
    // is unfinished, index 0 has to continue it; once the slot is complete, the same index starts
    // afresh, as the short upload below shows.
    EXPECT_EQ(slot.eventBytes[16 * 25], 16); // the 17th packet, numbered 0
    EXPECT_EQ(slot.eventBytes[500], 20);

    // A later short upload to the same slot replaces it; a stray middle
    // packet for another slot stores nothing.
    ASSERT_TRUE(link.feature->SetFeature(MacroPacket(3, 0, 1, 4, 0x40)));
    ASSERT_TRUE(link.feature->SetFeature(MacroPacket(4, 1, 2, 4, 0x40)));
    const EmulatedMouseState s = link.mouse.State();
    EXPECT_EQ(s.macroSlots[3].EventCount(), 1);
    EXPECT_EQ(s.macroSlots[3].packetsReceived, 1);
    EXPECT_FALSE(s.macroSlots[4].written);
}

// Reads the pending answer into a buffer filled with 0xFF, so a zero found in it was put there by
// the mouse. Pass ok where the read itself is under test; without it a failed read goes unnoticed
// here.
FeatureReport ReadAnswer(HidDevice& device, bool* ok = nullptr) {
    FeatureReport r;
    r.fill(0xFF);
    r[0] = 0x0C;
    const bool read = device.GetFeature(r).IsComplete();
    if (ok) {
        *ok = read;
    }
    return r;
}

TEST(EmulatedMouse, AnswersTheStatusRequest) {
    EmulatedMouseOptions options;
    options.sensorCode = 4;
    options.batteryLevel = 37;
    options.chargeState = 2;
    options.presenceFlag = false;
    Connected link(options);
    // The status request, command 0x20, carries no payload. It is sent with SetFeature, and the
    // answer is fetched by a separate read.
    ASSERT_TRUE(link.feature->SetFeature(Frame(0x20, 7, 0, 0, {})));
    const FeatureReport a = ReadAnswer(*link.feature);
    EXPECT_EQ(a[0], 0x0C);
    EXPECT_EQ(a[2], 0x20);
    EXPECT_EQ(a[3], 0x00);
    // The answer repeats the sequence number of its request, which lets a reader match the two.
    EXPECT_EQ(a[4], 7);
    // A length of zero would mean that there is no answer to read.
    EXPECT_NE(a[6], 0);
    EXPECT_THAT(std::vector<std::uint8_t>(a.begin() + 8, a.begin() + 12),
                ElementsAre('M', '2', '6', '5'));
    // The values sit at fixed places: sensor code in byte 15, battery level in 18, charge state in
    // 19 and presence flag in 21.
    EXPECT_EQ(a[15], 4);
    EXPECT_EQ(a[18], 37);
    EXPECT_EQ(a[19], 2);
    EXPECT_EQ(a[21], 0);

    // Changes made while the handle is open show in the answer to the next request.
    link.mouse.SetPresenceFlag(true);
    link.mouse.SetSensorCode(149);
    link.mouse.SetBattery(55, 1);
    ASSERT_TRUE(link.feature->SetFeature(Frame(0x20, 8, 0, 0, {})));
    const FeatureReport b = ReadAnswer(*link.feature);
    EXPECT_EQ(b[15], 149);
    EXPECT_EQ(b[18], 55);
    EXPECT_EQ(b[19], 1);
    EXPECT_EQ(b[21], 1);

    // A setting command replaces the answer: no stale status is read back.
    ASSERT_TRUE(link.feature->SetFeature(Frame(0x0A, 9, 1, 1, {12})));
    EXPECT_EQ(ReadAnswer(*link.feature)[6], 0);
}

// Each status request uses up one queued fault, in the order queued, so the fourth request gets a
// normal answer again. Failed writes and reads are counted down in the same way.
TEST(EmulatedMouse, InjectedFaultsAreConsumedInOrder) {
    Connected link;
    link.mouse.QueueStatusFault(StatusFault::EmptyAnswer);
    link.mouse.QueueStatusFault(StatusFault::Garbage);
    link.mouse.QueueStatusFault(StatusFault::MissingTag);

    ASSERT_TRUE(link.feature->SetFeature(Frame(0x20, 1, 0, 0, {})));
    FeatureReport a = ReadAnswer(*link.feature);
    EXPECT_EQ(a[2], 0x20);
    // The empty answer still names the command; its zero length is what gives it away.
    EXPECT_EQ(a[6], 0);

    ASSERT_TRUE(link.feature->SetFeature(Frame(0x20, 2, 0, 0, {})));
    a = ReadAnswer(*link.feature);
    EXPECT_NE(a[6], 0);
    // The garbage answer has a length, but its command byte or the byte after it does not match a
    // status answer.
    EXPECT_TRUE(a[2] != 0x20 || a[3] != 0x00);

    ASSERT_TRUE(link.feature->SetFeature(Frame(0x20, 3, 0, 0, {})));
    a = ReadAnswer(*link.feature);
    EXPECT_EQ(a[2], 0x20);
    EXPECT_NE(a[6], 0);
    // Here the tag is zero while the rest is in order: the sensor code, 149, is still in its
    // place.
    EXPECT_EQ(a[8], 0);
    EXPECT_EQ(a[15], 149);

    ASSERT_TRUE(link.feature->SetFeature(Frame(0x20, 4, 0, 0, {})));
    EXPECT_EQ(ReadAnswer(*link.feature)[8], 'M');

    // A failed write stores nothing and is not counted; a failed read fails.
    const int before = link.mouse.ReportsReceived();
    link.mouse.FailFeatureWrites(1);
    EXPECT_FALSE(link.feature->SetFeature(Frame(0x07, 5, 1, 1, {8})));
    EXPECT_EQ(link.mouse.State().reportInterval, 1);
    EXPECT_EQ(link.mouse.ReportsReceived(), before);
    EXPECT_TRUE(link.feature->SetFeature(Frame(0x07, 6, 1, 1, {8})));
    EXPECT_EQ(link.mouse.State().reportInterval, 8);
    link.mouse.FailFeatureReads(1);
    bool ok = true;
    ReadAnswer(*link.feature, &ok);
    EXPECT_FALSE(ok);
    ReadAnswer(*link.feature, &ok);
    EXPECT_TRUE(ok);

    const auto log = link.mouse.ReportLog();
    const auto dropped = std::count_if(log.begin(), log.end(), [](const EmulatedReport& e) {
        return e.kind == EmulatedReport::Kind::FeatureSent && !e.delivered;
    });
    // The log keeps the dropped write and marks it as not delivered, whereas
    // FeatureReportsReceived leaves it out and has before + 1 entries.
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(link.mouse.FeatureReportsReceived().size(), static_cast<std::size_t>(before + 1));
}

// The operation must match exactly, and for an open it includes the path. A mismatch in kind or
// errno prints the whole error, so the failure shows what was reported instead.
void ExpectReason(const HidError& error, HidErrorKind kind, int errnoValue,
                  const std::string& operation) {
    EXPECT_EQ(error.kind, kind) << DescribeHidError(error);
    EXPECT_EQ(error.systemError, errnoValue) << DescribeHidError(error);
    EXPECT_EQ(error.operation, operation);
}

TEST(EmulatedMouse, AFailedOpenSaysWhy) {
    EmulatedMouse mouse;
    auto backend = mouse.MakeBackend();
    const std::string feature = mouse.FeaturePath(EmulatedProduct::Primary);
    HidError error;

    mouse.SetPermissionDenied(true);
    EXPECT_EQ(backend->Open(feature, &error), nullptr);
    ExpectReason(error, HidErrorKind::PermissionDenied, EACCES, "open " + feature);
    mouse.SetPermissionDenied(false);
    EXPECT_NE(backend->Open(feature, &error), nullptr);
    // A successful open clears the error object, which still held the refusal from the call
    // before.
    EXPECT_FALSE(error);

    mouse.Unplug(EmulatedProduct::Primary);
    EXPECT_EQ(backend->Open(feature, &error), nullptr);
    // An unplugged product and a path that does not exist are both Gone; the errno tells them
    // apart, ENODEV for the first and ENOENT for the second.
    ExpectReason(error, HidErrorKind::Gone, ENODEV, "open " + feature);
    EXPECT_EQ(backend->Open("emulated:nowhere", &error), nullptr);
    ExpectReason(error, HidErrorKind::Gone, ENOENT, "open emulated:nowhere");
}

TEST(EmulatedMouse, FailedFeatureCallsKeepTheInjectedReasonUntilTheNextCall) {
    Connected link;
    const FeatureReport command = Frame(0x07, 1, 1, 1, {8});
    FeatureReport answer{};
    answer[0] = kCommandReportId;

    link.mouse.FailFeatureWrites(1);
    EXPECT_FALSE(link.feature->SetFeature(command));
    // Without an errno of its own the injected failure is EIO, which counts as Refused, while
    // ETIMEDOUT becomes TimedOut.
    ExpectReason(link.feature->LastError(), HidErrorKind::Refused, EIO, "write");
    EXPECT_TRUE(link.feature->SetFeature(command));
    // The next call that succeeds wipes the reason, so LastError has to be read before the handle
    // is used again.
    EXPECT_FALSE(link.feature->LastError());

    link.mouse.FailFeatureWrites(1, ETIMEDOUT);
    EXPECT_FALSE(link.feature->SetFeature(command));
    ExpectReason(link.feature->LastError(), HidErrorKind::TimedOut, ETIMEDOUT, "write");

    link.mouse.FailFeatureReads(2, ETIMEDOUT);
    EXPECT_FALSE(link.feature->GetFeature(answer));
    ExpectReason(link.feature->LastError(), HidErrorKind::TimedOut, ETIMEDOUT, "read");
    // The buffer serves as input and output of the read. Byte 0 names the wanted report, so it is
    // set again before the retry.
    answer[0] = kCommandReportId;
    EXPECT_FALSE(link.feature->GetFeature(answer));
    answer[0] = kCommandReportId;
    EXPECT_TRUE(link.feature->GetFeature(answer));
    EXPECT_FALSE(link.feature->LastError());

    // A handle that was open when the mouse went away fails in both directions with Gone and
    // ENODEV.
    link.mouse.Unplug(EmulatedProduct::Primary);
    EXPECT_FALSE(link.feature->SetFeature(command));
    ExpectReason(link.feature->LastError(), HidErrorKind::Gone, ENODEV, "write");
    EXPECT_FALSE(link.feature->GetFeature(answer));
    ExpectReason(link.feature->LastError(), HidErrorKind::Gone, ENODEV, "read");
}

TEST(EmulatedMouse, AnInputReadThatEndsSaysWhy) {
    EmulatedMouse mouse;
    auto backend = mouse.MakeBackend();
    auto input = backend->Open(mouse.InputPath(EmulatedProduct::Primary));
    ASSERT_TRUE(input);
    std::vector<std::uint8_t> report;

    mouse.FailInputRead(EmulatedProduct::Primary);
    // ReadInput returns Gone for any failed read, even with the mouse still plugged in; LastError
    // holds the difference. The fault is set before the read begins and must wait for it.
    EXPECT_EQ(input->ReadInput(report), ReadResult::Gone);
    ExpectReason(input->LastError(), HidErrorKind::Refused, EIO, "read");
    mouse.FailInputRead(EmulatedProduct::Primary, ETIMEDOUT);
    EXPECT_EQ(input->ReadInput(report), ReadResult::Gone);
    ExpectReason(input->LastError(), HidErrorKind::TimedOut, ETIMEDOUT, "read");
    input->Wake();
    EXPECT_EQ(input->ReadInput(report), ReadResult::Woken);
    // Being woken is not an error, so the timeout left by the read before must be cleared.
    EXPECT_FALSE(input->LastError());

    // The reader's own thread asks, as the link's readers do.
    auto blocked = std::async(std::launch::async, [&] {
        const ReadResult result = input->ReadInput(report);
        return std::pair{result, input->LastError()};
    });
    // The unplugging may come before or after the reader blocks, and both orders must give the
    // same result.
    mouse.Unplug(EmulatedProduct::Primary);
    const auto [result, error] = blocked.get();
    EXPECT_EQ(result, ReadResult::Gone);
    ExpectReason(error, HidErrorKind::Gone, ENODEV, "read");
}

TEST(EmulatedMouse, EnumeratesItsInterfacesAmongUnrelatedOnesAtTheChosenIndexes) {
    EmulatedMouseOptions options;
    options.secondaryPresent = true;
    EmulatedMouse mouse(options);
    auto backend = mouse.MakeBackend();
    const auto list = backend->Enumerate();
    // Two products with an input and a feature interface each, at 1, 2, 4 and 5, and three
    // unrelated devices at 0, 3 and 6.
    ASSERT_EQ(list.size(), 7u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].memberIndex, static_cast<int>(i));
    }
    EXPECT_EQ(list[1].path, mouse.InputPath(EmulatedProduct::Primary));
    EXPECT_EQ(list[1].productId, kPrimaryProductId);
    EXPECT_EQ(list[1].inputReportByteLength, 33);
    EXPECT_EQ(list[2].featureReportByteLength, 33);
    // The 33-byte input report belongs to the input interface, so its length can tell the two
    // interfaces of a product apart.
    EXPECT_NE(list[2].inputReportByteLength, 33);
    EXPECT_EQ(list[4].productId, kSecondaryProductId);
    EXPECT_EQ(list[5].path, mouse.FeaturePath(EmulatedProduct::Secondary));
    for (int unrelated : {0, 3, 6}) {
        // Vendor and product are compared together, since an unrelated device may share one of
        // them.
        EXPECT_FALSE(list[static_cast<std::size_t>(unrelated)].vendorId == kMouseVendorId &&
                     (list[static_cast<std::size_t>(unrelated)].productId == kPrimaryProductId ||
                      list[static_cast<std::size_t>(unrelated)].productId == kSecondaryProductId));
    }

    // Denied interfaces stay in the list with a mark, so a caller can tell a mouse it may not open
    // from one that is absent. Unrelated devices still open.
    mouse.SetPermissionDenied(true);
    const auto denied = backend->Enumerate();
    EXPECT_TRUE(denied[2].permissionDenied);
    EXPECT_FALSE(denied[0].permissionDenied);
    EXPECT_EQ(backend->Open(denied[2].path), nullptr);
    EXPECT_NE(backend->Open(denied[0].path), nullptr);
}

TEST(EmulatedMouse, ButtonsChangeTheStateAndSendInputReportFive) {
    Connected link;
    auto input = link.backend->Open(link.mouse.InputPath(EmulatedProduct::Primary));
    ASSERT_TRUE(input);
    // Four enabled levels, the fourth active: the DPI button wraps to the first.
    ASSERT_TRUE(link.feature->SetFeature(
        Frame(0x05, 1, 1, 0x12, {0x44, 0x0F, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0})));
    ASSERT_TRUE(link.feature->SetFeature(Frame(0x07, 2, 1, 1, {2})));

    link.mouse.PressDpiButton();
    std::vector<std::uint8_t> report;
    ASSERT_EQ(input->ReadInput(report), ReadResult::Report);
    ASSERT_EQ(report.size(), 33u);
    EXPECT_THAT(std::vector<std::uint8_t>(report.begin(), report.begin() + 6),
                ElementsAre(0x05, 0x06, 0x00, 2, 1, 0));
    // The report counts levels from 1 and the state from 0, so the 1 in byte 4 and the 0 here are
    // the same level.
    EXPECT_EQ(link.mouse.State().CurrentLevel(), 0);

    link.mouse.PressDpiButton();
    ASSERT_EQ(input->ReadInput(report), ReadResult::Report);
    EXPECT_EQ(report[4], 2);

    // 500 Hz -> 1000 Hz -> 125 Hz.
    link.mouse.PressReportRateButton();
    link.mouse.PressReportRateButton();
    // Both presses were made before this read, so their reports must have been queued and come out
    // in order: interval 1, then 8.
    ASSERT_EQ(input->ReadInput(report), ReadResult::Report);
    EXPECT_EQ(report[3], 1);
    ASSERT_EQ(input->ReadInput(report), ReadResult::Report);
    EXPECT_EQ(report[3], 8);
    EXPECT_EQ(report[4], 2);
    EXPECT_EQ(link.mouse.State().reportInterval, 8);
}

TEST(EmulatedMouse, UnplugEndsABlockedReadAndSignalsTheChange) {
    EmulatedMouseOptions options;
    options.secondaryPresent = true;
    EmulatedMouse mouse(options);
    auto backend = mouse.MakeBackend();
    auto input = backend->Open(mouse.InputPath(EmulatedProduct::Primary));
    auto otherInput = backend->Open(mouse.InputPath(EmulatedProduct::Secondary));
    auto feature = backend->Open(mouse.FeaturePath(EmulatedProduct::Primary));
    ASSERT_TRUE(input && otherInput && feature);

    auto blocked = std::async(std::launch::async, [&] {
        std::vector<std::uint8_t> report;
        return input->ReadInput(report);
    });
    mouse.Unplug(EmulatedProduct::Primary);
    EXPECT_EQ(blocked.get(), ReadResult::Gone);
    EXPECT_FALSE(feature->SetFeature(Frame(0x07, 1, 1, 1, {8})));

    pollfd p{backend->ChangeNotificationFd(), POLLIN, 0};
    // The timeout of 0 means that the notification must be pending by the time Unplug returns.
    ASSERT_EQ(::poll(&p, 1, 0), 1);
    const auto changes = backend->TakeChanges();
    // One removal for each interface of the product, the input interface first.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].kind, HidChangeKind::Removal);
    EXPECT_EQ(changes[0].path, mouse.InputPath(EmulatedProduct::Primary));
    EXPECT_EQ(changes[1].path, mouse.FeaturePath(EmulatedProduct::Primary));
    // TakeChanges empties the queue and must also quiet the descriptor, or a poll loop would spin.
    EXPECT_EQ(::poll(&p, 1, 0), 0);

    const auto list = backend->Enumerate();
    EXPECT_EQ(list.size(), 5u);
    for (const auto& info : list) {
        EXPECT_NE(info.productId, kPrimaryProductId);
    }

    // The secondary product goes on working and now carries the buttons.
    mouse.PressDpiButton();
    std::vector<std::uint8_t> report;
    ASSERT_EQ(otherInput->ReadInput(report), ReadResult::Report);
    EXPECT_EQ(report[0], 0x05);

    // Plugged again: the old handles stay dead, new ones work.
    mouse.Plug(EmulatedProduct::Primary);
    EXPECT_EQ(backend->TakeChanges().size(), 2u);
    EXPECT_EQ(input->ReadInput(report), ReadResult::Gone);
    auto reopened = backend->Open(mouse.FeaturePath(EmulatedProduct::Primary));
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->SetFeature(Frame(0x07, 2, 1, 1, {8})));

    // An unrelated device also signals its comings and goings.
    mouse.UnplugUnrelated(0);
    const auto unrelated = backend->TakeChanges();
    ASSERT_EQ(unrelated.size(), 1u);
    EXPECT_EQ(backend->Enumerate().size(), 6u);
}

TEST(EmulatedMouse, WakeAndAFailedReadEndABlockedRead) {
    EmulatedMouse mouse;
    auto backend = mouse.MakeBackend();
    auto input = backend->Open(mouse.InputPath(EmulatedProduct::Primary));
    ASSERT_TRUE(input);
    std::vector<std::uint8_t> report;

    auto woken = std::async(std::launch::async, [&] { return input->ReadInput(report); });
    // The wake-up may come before the reader has blocked. It is remembered for the next read, as
    // the end of this test shows, so the thread cannot miss it.
    input->Wake();
    EXPECT_EQ(woken.get(), ReadResult::Woken);

    auto failed = std::async(std::launch::async, [&] { return input->ReadInput(report); });
    // The fault must find the reader whether or not it is blocked already.
    std::this_thread::yield();
    mouse.FailInputRead(EmulatedProduct::Primary);
    EXPECT_EQ(failed.get(), ReadResult::Gone);

    // Woken before the read: the next read returns at once.
    input->Wake();
    EXPECT_EQ(input->ReadInput(report), ReadResult::Woken);
}

// Two readers collect input reports while this thread sends 200 feature frames and alternates
// presses between the products, 100 each. The exact totals show that no press is lost, doubled or
// handed to the other product's reader.
TEST(EmulatedMouse, ReadersOnTheirThreadsSeeEveryPressWhileFeaturesAreSent) {
    EmulatedMouseOptions options;
    options.secondaryPresent = true;
    EmulatedMouse mouse(options);
    auto backend = mouse.MakeBackend();
    auto feature = backend->Open(mouse.FeaturePath(EmulatedProduct::Primary));
    ASSERT_TRUE(feature);

    // The handles are opened before the presses start, so none is missed.
    std::shared_ptr<HidDevice> primaryInput =
        backend->Open(mouse.InputPath(EmulatedProduct::Primary));
    std::shared_ptr<HidDevice> secondaryInput =
        backend->Open(mouse.InputPath(EmulatedProduct::Secondary));
    ASSERT_TRUE(primaryInput && secondaryInput);
    const auto reader = [](std::shared_ptr<HidDevice> input) {
        std::vector<std::vector<std::uint8_t>> seen;
        std::vector<std::uint8_t> report;
        // The loop ends at the first result that is not a report, here the Gone caused by the
        // unplugging below.
        while (input->ReadInput(report) == ReadResult::Report) {
            seen.push_back(report);
        }
        return seen;
    };
    auto primary = std::async(std::launch::async, reader, primaryInput);
    auto secondary = std::async(std::launch::async, reader, secondaryInput);

    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(feature->SetFeature(
            Frame(0x0A, static_cast<std::uint8_t>(i), 1, 1, {static_cast<std::uint8_t>(i)})));
        if (i % 2 == 0) {
            mouse.PressDpiButton(EmulatedProduct::Primary);
        } else {
            mouse.PressReportRateButton(EmulatedProduct::Secondary);
        }
    }
    // Unplugging comes after the last press and ends both readers. Reports still queued at that
    // moment must be delivered before Gone, or the totals would fall short.
    mouse.Unplug(EmulatedProduct::Primary);
    mouse.Unplug(EmulatedProduct::Secondary);

    const auto fromPrimary = primary.get();
    const auto fromSecondary = secondary.get();
    ASSERT_EQ(fromPrimary.size(), 100u);
    ASSERT_EQ(fromSecondary.size(), 100u);
    // Eight enabled levels: the DPI presses walk them in order, from the third.
    for (std::size_t i = 0; i < fromPrimary.size(); ++i) {
        // The third level is active at the start, so the first press gives (3 + 0) % 8 + 1 = 4,
        // and the sixth, i = 5, wraps to 8 % 8 + 1 = 1.
        EXPECT_EQ(fromPrimary[i][4], static_cast<std::uint8_t>((3 + i) % 8 + 1)) << i;
    }
    // The last frame, i = 199, decides the debounce. The count of 200 covers the feature frames;
    // button presses are not part of it.
    EXPECT_EQ(mouse.State().debounce, 199);
    EXPECT_EQ(mouse.ReportsReceived(), 200);
}

} // namespace
} // namespace gm::hid

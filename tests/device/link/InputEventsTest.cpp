/*
 * Checks what the link does with reports the mouse sends on its own, and how the threads that read
 * them start and end. A report is built by hand or by pressing a button on the emulated mouse, a
 * reader queues it, and DrainAtLeast applies it on the test's thread; then the profile and the
 * recording host are examined. The end of a reader is polled where nothing in the test waits for
 * it. The last test wraps the backend and compares the traced lines.
 */
#include "LinkFixture.h"
#include "device/hid/TracingBackend.h"
#include "device/link/InputEvent.h"

namespace gm::device::testing {
namespace {

using hid::EmulatedProduct;

struct DecodeCase {
    std::vector<std::uint8_t> report;
    std::optional<DeviceEvent> expected;
};

TEST(InputDecodeTest, Cases) {
    // Byte 3 is the report interval and becomes the rate code: 8, 4, 2 and 1 give 0, 1, 2 and 3,
    // and 0xFF also gives 3. Byte 4 counts levels from one, so 3 becomes index 2, while 0 and 0xC8
    // are held to 0 and 7. A different first or second byte, or a report cut to four bytes or
    // none, gives no event.
    const std::vector<DecodeCase> cases{
        {{0x05, 0x06, 0x00, 0x04, 0x03}, DeviceEvent{2, 1}},
        {{0x05, 0x06, 0x00, 0x08, 0x01}, DeviceEvent{0, 0}},
        {{0x05, 0x06, 0x00, 0x02, 0x08}, DeviceEvent{7, 2}},
        {{0x05, 0x06, 0x00, 0x01, 0x02}, DeviceEvent{1, 3}},
        {{0x05, 0x06, 0x00, 0xFF, 0x02}, DeviceEvent{1, 3}},
        // A level byte outside 1..8 would index past the profile's levels.
        {{0x05, 0x06, 0x00, 0x08, 0x00}, DeviceEvent{0, 0}},
        {{0x05, 0x06, 0x00, 0x08, 0xC8}, DeviceEvent{7, 0}},
        {{0x05, 0x07, 0x00, 0x04, 0x03}, std::nullopt},
        {{0x04, 0x06, 0x00, 0x04, 0x03}, std::nullopt},
        {{0x05, 0x06, 0x00, 0x04}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(DecodeInputReport(c.report), c.expected) << ::testing::PrintToString(c.report);
    }
    EXPECT_EQ(std::u16string(RateNameOfCode(1)), u"250Hz");
    // Code 7 is outside the codes 0 to 3 that decoding yields, and still gets a name.
    EXPECT_EQ(std::u16string(RateNameOfCode(7)), u"1000Hz");
}

std::vector<std::uint8_t> EventReport(std::uint8_t kind, std::uint8_t interval,
                                      std::uint8_t level) {
    // Byte 2 and the tail stay zero; level is given as the mouse sends it, counted from one.
    std::vector<std::uint8_t> report(33, 0);
    report[0] = 0x05;
    report[1] = kind;
    report[3] = interval;
    report[4] = level;
    return report;
}

TEST_F(LinkTest, MouseEventUpdatesTheProfileAndSendsNothingBack) {
    Connect();
    m_link->SyncShadowsToProfile();
    m_link->WaitUntilIdle();
    ClearChangeFlags();
    m_mouse->ClearReportLog();
    m_mouse->SendInputReport(EmulatedProduct::Primary, EventReport(0x07, 0x08, 1)); // ignored
    // Interval 4 becomes rate code 1 and level 3 becomes index 2, which the expectations below
    // look for.
    m_mouse->SendInputReport(EmulatedProduct::Primary, EventReport(0x06, 0x04, 3));
    const auto events = DrainAtLeast(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Profile().PollingRateValue, (ThreeBytes{1, 0, 0}));
    EXPECT_EQ(Profile().PollingRateName, u"250Hz");
    EXPECT_EQ(Profile().CurrentDPILevel, 2);
    EXPECT_EQ(m_link->DeviceDpiLevel(), 2);
    EXPECT_EQ(m_host.Count("osd"), 1);
    EXPECT_GE(m_host.refreshes, 1);

    // The event has to update the shadows along with the profile, or this marked pass would send
    // the mouse its own values.
    m_link->Mark({.sensorGroup = true});
    ApplySettings();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(LinkTest, ButtonsOnTheMouseReachTheProfile) {
    Connect({.primaryPresent = false, .secondaryPresent = true});
    m_link->SyncShadowsToProfile();
    m_link->WaitUntilIdle();
    m_mouse->PressReportRateButton();
    DrainAtLeast(1);
    const hid::EmulatedMouseState state = m_mouse->State();
    EXPECT_EQ(BuildReportRateByte(Profile()), state.reportInterval);
    m_mouse->PressDpiButton();
    DrainAtLeast(1);
    EXPECT_EQ(Profile().CurrentDPILevel, m_mouse->State().CurrentLevel());
}

TEST_F(LinkTest, UnplugEndsBothReadersAndPlugStartsNewOnes) {
    Connect({.primaryPresent = true, .secondaryPresent = true});
    const ConnectionState& found = m_link->Connection();
    ASSERT_TRUE(found.Product(Product::Primary).readerRunning &&
                found.Product(Product::Secondary).readerRunning);
    m_mouse->Unplug(EmulatedProduct::Secondary);
    m_link->WaitUntilIdle();
    m_mouse->Unplug(EmulatedProduct::Primary);
    m_link->WaitUntilIdle();
    // The readers end on their own threads, so their end is polled.
    EXPECT_TRUE(Eventually([&] {
        return !m_link->ReaderRunning(Product::Primary) &&
               !m_link->ReaderRunning(Product::Secondary);
    }));
    EXPECT_TRUE(m_link->ReaderInputPath(Product::Primary).empty());
    EXPECT_TRUE(m_link->ReaderInputPath(Product::Secondary).empty());

    m_mouse->Plug(EmulatedProduct::Primary);
    m_mouse->Plug(EmulatedProduct::Secondary);
    m_link->WaitUntilIdle();
    EXPECT_TRUE(found.Product(Product::Primary).readerRunning);
    EXPECT_TRUE(found.Product(Product::Secondary).readerRunning);
    // Sent through the second product to show that its new reader delivers; interval 2 is rate
    // code 2.
    m_mouse->SendInputReport(EmulatedProduct::Secondary, EventReport(0x06, 0x02, 1));
    EXPECT_EQ(DrainAtLeast(1).size(), 1u);
    EXPECT_EQ(Profile().PollingRateValue[0], 2);
}

TEST_F(LinkTest, FailedReadEndsTheReaderAndTheNextEnumerationRestartsIt) {
    Connect();
    m_mouse->FailInputRead(EmulatedProduct::Primary);
    EXPECT_TRUE(Eventually([&] { return !m_link->ReaderRunning(Product::Primary); }));
    EXPECT_TRUE(m_link->ReaderInputPath(Product::Primary).empty());
    m_link->EnumerateDevices();
    m_link->WaitUntilIdle();
    EXPECT_TRUE(m_link->Connection().Product(Product::Primary).readerRunning);
    EXPECT_EQ(m_link->Connection().Product(Product::Primary).inputPath,
              m_mouse->InputPath(EmulatedProduct::Primary));
}

TEST_F(LinkTest, ShutdownStopsReadersBlockedInARead) {
    Connect({.primaryPresent = true, .secondaryPresent = true});
    m_link->Shutdown();
    // Not polled, unlike after an unplug: both readers must have ended by the time Shutdown
    // returns.
    EXPECT_FALSE(m_link->ReaderRunning(Product::Primary));
    EXPECT_FALSE(m_link->ReaderRunning(Product::Secondary));
    m_link->Shutdown(); // twice is harmless
}

TEST_F(LinkTest, TraceShowsEveryReportInHex) {
    m_mouse = std::make_unique<hid::EmulatedMouse>();
    std::vector<std::string> lines;
    std::mutex linesMutex;
    // The callback holds references to locals of this test, which are gone when TearDown destroys
    // the link, so the link is shut down within the body.
    m_backend = hid::MakeTracingBackend(m_mouse->MakeBackend(), [&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    m_link = std::make_unique<DeviceLink>(*m_backend, m_store, m_library, m_host, m_pacer);
    m_link->SetWindowActive(true);
    m_link->EnumerateDevices();
    QueryStatus();
    m_mouse->PressDpiButton();
    DrainAtLeast(1);
    m_link->Shutdown();
    std::lock_guard lock(linesMutex);
    // One request, one reply and one input report; the enumeration adds no line.
    ASSERT_EQ(lines.size(), 3u);
    std::string request = "> 0c 01 20 00 01 00 00";
    // Seven bytes are written out above, and 26 zeros fill the report to 33.
    for (int i = 7; i < 33; ++i) {
        request += " 00";
    }
    EXPECT_EQ(lines[0], request);
    EXPECT_EQ(lines[1].substr(0, 12), "< 0c 01 20 0");
    EXPECT_EQ(lines[2].substr(0, 10), "i 05 06 00");
    // Two characters of prefix, then 33 bytes of two digits and a space without the last space:
    // 100 characters.
    EXPECT_EQ(lines[2].size(), 2 + 33 * 3 - 1);
}

} // namespace
} // namespace gm::device::testing

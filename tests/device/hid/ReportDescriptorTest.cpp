#include "device/hid/ReportDescriptor.h"

#include "base/AtomicFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace gm::hid {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::uint8_t> Fixture(const std::string& name) {
    const auto bytes = ReadFileBytes(std::string(GM_FIXTURE_DIR) + "/hid/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end())
                 : std::vector<std::uint8_t>{};
}

TEST(ReportDescriptor, ReportLengthsOfRealDescriptors) {
    struct Case {
        const char* file;
        std::uint16_t input, output, feature;
        bool ids;
    };
    const Case cases[] = {
        // Four input bytes (buttons, x, y, wheel), nothing numbered.
        {"plain_mouse.bin", 4, 0, 0, false},
        // Boot keyboard: eight input bytes, one output byte for the LEDs.
        {"keyboard.bin", 8, 1, 0, false},
        // The mouse's vendor interface: 32 bytes after the id, both kinds.
        {"vendor_interface.bin", 33, 0, 33, true},
        // The largest of several numbered input reports (7 of 7 and 2 bytes)
        // decides, and the id byte is added once.
        {"numbered_pointer.bin", 8, 0, 33, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto layout = ParseReportDescriptor(Fixture(c.file));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->inputReportByteLength, c.input);
        EXPECT_EQ(layout->outputReportByteLength, c.output);
        EXPECT_EQ(layout->featureReportByteLength, c.feature);
        EXPECT_EQ(layout->usesReportIds, c.ids);
    }
}

TEST(ReportDescriptor, ListsTheReportIdsOfEachKind) {
    const auto vendor = ParseReportDescriptor(Fixture("vendor_interface.bin"));
    ASSERT_TRUE(vendor);
    EXPECT_THAT(vendor->inputReportIds, ElementsAre(5));
    EXPECT_THAT(vendor->featureReportIds, ElementsAre(12));
    EXPECT_THAT(vendor->outputReportIds, IsEmpty());

    const auto pointer = ParseReportDescriptor(Fixture("numbered_pointer.bin"));
    ASSERT_TRUE(pointer);
    EXPECT_THAT(pointer->inputReportIds, ElementsAre(1, 2));
    EXPECT_THAT(pointer->featureReportIds, ElementsAre(12));

    const auto keyboard = ParseReportDescriptor(Fixture("keyboard.bin"));
    ASSERT_TRUE(keyboard);
    EXPECT_THAT(keyboard->inputReportIds, ElementsAre(0));
    EXPECT_THAT(keyboard->outputReportIds, ElementsAre(0));
}

// Every report by id with its own length: what a hidraw node carries, as the
// fixtures' README describes each file.
TEST(ReportDescriptor, EveryReportHasItsOwnLength) {
    using R = ReportIdLength;
    struct Case {
        const char* file;
        std::vector<R> input, feature;
    };
    const Case cases[] = {
        {"vendor_interface.bin", {R{5, 33}}, {R{12, 33}}},
        {"vendor_input.bin", {R{5, 33}}, {}},
        {"vendor_input_beside_larger.bin", {R{5, 33}, R{6, 64}}, {}},
        {"vendor_feature_long.bin", {}, {R{12, 65}}},
        {"numbered_pointer.bin", {R{1, 8}, R{2, 3}}, {R{12, 33}}},
        {"plain_mouse.bin", {R{0, 4}}, {}},
        {"keyboard.bin", {R{0, 8}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto layout = ParseReportDescriptor(Fixture(c.file));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->inputReports, c.input);
        EXPECT_EQ(layout->featureReports, c.feature);
    }
}

TEST(ReportDescriptor, PushPopLongItemsAndBitPadding) {
    const std::vector<std::uint8_t> descriptor{
        0x85, 0x03,                   // report id 3
        0x75, 0x08, 0x95, 0x04,       // 4 x 8 bits
        0xA4,                         // push
        0x75, 0x01, 0x95, 0x03,       // 3 x 1 bit
        0xB1, 0x02,                   // feature: 3 bits
        0xB4,                         // pop: back to 4 x 8 bits
        0xFE, 0x02, 0x10, 0xAA, 0xBB, // a long item, skipped whole
        0x81, 0x02,                   // input: 32 bits
        0x81, 0x02,                   // input: 32 more bits in the same report
        0x27, 0x01, 0x00, 0x00, 0x00, // a four-byte item (logical maximum)
    };
    const auto layout = ParseReportDescriptor(descriptor);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->inputReportByteLength, 9);
    EXPECT_EQ(layout->featureReportByteLength, 2); // 3 bits round up to one byte
}

TEST(ReportDescriptor, RejectsMalformedDescriptors) {
    const std::vector<std::vector<std::uint8_t>> malformed{
        {0x75},                   // item data cut off
        {0x75, 0x08, 0x27, 0x01}, // four-byte item cut off
        {0xB4},                   // pop without push
        {0xFE, 0x05, 0x10, 0x00}, // long item longer than the descriptor
        {0xFE},
    };
    for (const auto& d : malformed) {
        EXPECT_FALSE(ParseReportDescriptor(d)) << d.size();
    }

    std::vector<std::uint8_t> deep(33, 0xA4); // pushes beyond any real nesting
    EXPECT_FALSE(ParseReportDescriptor(deep));
    EXPECT_TRUE(ParseReportDescriptor(std::vector<std::uint8_t>(32, 0xA4)));
}

TEST(ReportDescriptor, HugeSizesSaturateInsteadOfWrapping) {
    // 0xFFFFFFFF x 0xFFFFFFFF bits, many times over: the length pins at the
    // largest value a length can hold rather than wrapping to something small.
    std::vector<std::uint8_t> d{0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 1000; ++i) {
        d.insert(d.end(), {0x81, 0x02});
    }
    const auto layout = ParseReportDescriptor(d);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->inputReportByteLength, 0xFFFF);
    EXPECT_TRUE(ParseReportDescriptor({}));
    EXPECT_EQ(ParseReportDescriptor({})->inputReportByteLength, 0);
}

} // namespace
} // namespace gm::hid

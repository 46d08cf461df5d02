#include "LinkFixture.h"
#include "base/TextIds.h"
#include "device/link/MacroSlots.h"
#include "macro/MacroEvents.h"
#include "settings/Language.h"
#include "settings/ProfileFile.h"

#include <gmock/gmock.h>

namespace gm::device::testing {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;

class MacroUploadTest : public ConnectedLinkTest {
protected:
    // A top-level library macro of `events` key presses; returns its index.
    std::uint32_t addMacro(const std::u16string& name, int events, std::uint8_t key = 0x41) {
        MacroSelection selection;
        EXPECT_EQ(library.CreateMacroItem(name, selection), CreateItemResult::Created);
        MacroKey* macro = library.MacroAt(selection);
        for (int i = 0; i < events; ++i) {
            macro->actions[static_cast<std::size_t>(i)] = MakeKeyAction(key, i % 2 == 1);
        }
        macro->actionCount = static_cast<std::uint32_t>(events);
        macro->commandActionCount = static_cast<std::uint8_t>(events);
        return macro->macroKeyIndex;
    }

    MacroKey& libraryMacro(std::uint32_t index) {
        return *library.MacroAt(library.FindMacroByKeyIndex(index));
    }

    void assign(int button, std::uint32_t macroIndex) {
        ButtonAssignment& b = profile().Buttons[static_cast<std::size_t>(button)];
        b.KeyValue = {0x90, 0x00, 0x00};
        b.MacroKeyIndex = macroIndex;
        b.ButtonMacro.CopyMacroFrom(libraryMacro(macroIndex));
    }

    std::vector<hid::FeatureReport> macroPackets() const {
        std::vector<hid::FeatureReport> packets;
        for (const auto& report : sent()) {
            if (report[2] == 0x0E) {
                packets.push_back(report);
            }
        }
        return packets;
    }
};

TEST_F(MacroUploadTest, DistinctMacrosGetSlotsInOrderOfFirstUse) {
    const auto a = addMacro(u"A", 2);
    const auto b = addMacro(u"B", 4);
    libraryMacro(a).loopCount = 3;
    libraryMacro(b).loopType = 4;
    assign(1, a);
    assign(2, b);
    assign(3, a);
    link->mark({.buttons = true});
    applySettings();

    EXPECT_EQ(profile().Buttons[1].KeyValue, (ThreeBytes{0x90, 0x21, 3}));
    EXPECT_EQ(profile().Buttons[2].KeyValue, (ThreeBytes{0x90, 0x42, 0}));
    EXPECT_EQ(profile().Buttons[3].KeyValue, (ThreeBytes{0x90, 0x21, 3}));

    const auto packets = macroPackets();
    ASSERT_EQ(packets.size(), 2u); // the second button with A finds nothing new
    EXPECT_EQ(packets[0][7], 1);
    EXPECT_EQ(packets[1][7], 2);
    const auto state = mouse->state();
    EXPECT_EQ(state.macroSlots[1].eventCount(), 2);
    EXPECT_EQ(state.macroSlots[2].eventCount(), 4);
    EXPECT_EQ(state.buttons[4], (std::array<std::uint8_t, 3>{0x90, 0x21, 3})); // profile button 3
}

TEST_F(MacroUploadTest, NineEventsTakeTwoPackets) {
    assign(0, addMacro(u"nine", 9));
    applySettings();
    const auto packets = macroPackets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_THAT(Head(packets[0], 8), ElementsAre(0x0C, 0x01, 0x0E, 0x00, 1, 0x02, 26, 1));
    EXPECT_THAT(Head(packets[1], 8), ElementsAre(0x0C, 0x01, 0x0E, 0x00, 2, 0x12, 3, 1));

    const std::vector<MacroEvent> events = BuildMacroEvents(profile().Buttons[0].ButtonMacro);
    std::vector<std::uint8_t> expected;
    for (const auto& event : events) {
        expected.insert(expected.end(), event.begin(), event.end());
    }
    const auto slot = mouse->state().macroSlots[1];
    EXPECT_TRUE(slot.complete);
    EXPECT_EQ(slot.eventBytes, expected);
    EXPECT_EQ(packets[1][8], expected[25]);
    EXPECT_EQ(packets[1][9], expected[26]);
    EXPECT_EQ(packets[1][10], 0);
    // Each packet is followed by 60 ms, then 60 ms for the button.
    EXPECT_EQ(pacer.total(), milliseconds(180));
}

TEST_F(MacroUploadTest, EmptyMacroIsOnePacketOfLengthOne) {
    assign(4, addMacro(u"empty", 0));
    applySettings();
    const auto packets = macroPackets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_THAT(Head(packets[0], 9), ElementsAre(0x0C, 0x01, 0x0E, 0x00, 1, 0x01, 1, 1, 0));
}

TEST_F(MacroUploadTest, LongestMacroNumbersItsPacketsModuloSixteen) {
    assign(0, addMacro(u"long", 168));
    applySettings();
    const auto packets = macroPackets();
    ASSERT_EQ(packets.size(), 21u);
    EXPECT_EQ(packets[15][5], 0xF5);
    EXPECT_EQ(packets[16][5], 0x05); // index 16 wraps
    EXPECT_EQ(packets[20][5], 0x45);
    EXPECT_EQ(packets[20][6], 5); // 504 - 500 bytes remain
    for (std::size_t i = 8 + 4; i < packets[20].size(); ++i) {
        EXPECT_EQ(packets[20][i], 0) << i; // nothing read past the image
    }
}

TEST_F(MacroUploadTest, ThreeMacroButtonsWaitEvenWhenNothingChanged) {
    const auto a = addMacro(u"A", 1);
    assign(0, a);
    assign(1, addMacro(u"B", 1));
    assign(2, a);
    applySettings();
    mouse->clearReportLog();
    pacer.clear();
    applySettings();
    EXPECT_TRUE(sent().empty());
    EXPECT_GE(pacer.total(), milliseconds(180));
    EXPECT_EQ(host.count("progress"), 1); // from the first pass only
}

TEST_F(MacroUploadTest, EditedLibraryMacroIsUploadedAgainAfterTheManagerCloses) {
    const auto a = addMacro(u"A", 2);
    assign(0, a);
    applySettings();
    mouse->clearReportLog();

    libraryMacro(a).actions[2] = MakeKeyAction(0x42, false);
    libraryMacro(a).actionCount = 3;
    libraryMacro(a).commandActionCount = 3;
    applySettings(); // the button's copy is still the old one
    EXPECT_TRUE(macroPackets().empty());

    link->markMacroLibraryChanged();
    applySettings();
    EXPECT_EQ(profile().Buttons[0].ButtonMacro.commandActionCount, 3);
    ASSERT_EQ(macroPackets().size(), 1u);
    EXPECT_EQ(mouse->state().macroSlots[1].eventCount(), 3);
}

TEST_F(MacroUploadTest, ButtonWhoseMacroIsGoneLosesItsFunction) {
    TextTable[textid::Disabled] = u"Disabled";
    const auto a = addMacro(u"A", 2);
    assign(3, a);
    link->mark({.buttons = true});
    applySettings();
    library.DeleteItem(MacroItemLocation::at(0));
    mouse->clearReportLog();
    link->mark({.buttons = true});
    applySettings();
    EXPECT_EQ(profile().Buttons[3].KeyName, u"Disabled");
    EXPECT_EQ(profile().Buttons[3].KeyValue, (ThreeBytes{0, 0, 0}));
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(Head(reports[0], 11),
                ElementsAre(0x0C, 0x01, 0x04, 0x00, reports[0][4], 0x01, 0x04, 4, 0, 0, 0));
    TextTable[34].clear();
}

TEST_F(MacroUploadTest, MacroEditedWhileTheMouseWasAwayIsUploadedWhenItReturns) {
    const auto a = addMacro(u"A", 2);
    assign(0, a);
    applySettings();
    mouse->unplug(hid::EmulatedProduct::Primary);
    link->WaitUntilIdle();
    link->setWindowActive(true);

    libraryMacro(a).actionCount = 4;
    libraryMacro(a).commandActionCount = 4;
    for (std::size_t i = 2; i < 4; ++i) {
        libraryMacro(a).actions[i] = MakeKeyAction(0x43, i == 3);
    }
    link->markMacroLibraryChanged();
    applySettings(); // no handle: the upload waits for the mouse

    mouse->plug(hid::EmulatedProduct::Primary);
    link->WaitUntilIdle();
    mouse->clearReportLog();
    applySettings();
    ASSERT_EQ(macroPackets().size(), 1u);
    EXPECT_EQ(mouse->state().macroSlots[1].eventCount(), 4);
}

TEST_F(MacroUploadTest, AMouseNotSeenBeforeGetsEveryGroupAndMacroInOneQuietPass) {
    // What a mouse set up elsewhere holds is unknown, even if it looks like ours:
    // a new start connects to it.
    assign(0, addMacro(u"A", 3));
    connect();
    EXPECT_EQ(link->marks(), ChangeMarks::All());
    applySettings();
    EXPECT_EQ(macroPackets().size(), 1u);
    EXPECT_EQ(mouse->state().macroSlots[1].eventCount(), 3);
    EXPECT_EQ(sent().size(), 5u + 6u + 2u + 1u)
        << "buttons, the sensor group, power, wake-up, macro";
    EXPECT_EQ(host.count("progress"), 0);
}

TEST_F(MacroUploadTest, RefusedPacketLeavesTheShadowSoTheMacroIsSentAgain) {
    assign(0, addMacro(u"A", 9));
    mouse->failFeatureWrites(1);
    applySettings();
    EXPECT_FALSE(link->lastPass().somethingSent);
    applySettings();
    EXPECT_EQ(macroPackets().size(), 2u);
    EXPECT_TRUE(mouse->state().macroSlots[1].complete);
}

TEST_F(MacroUploadTest, SyncTakesTheMacrosWithoutSending) {
    assign(0, addMacro(u"A", 3));
    link->SyncShadowsToProfile();
    link->WaitUntilIdle();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(pacer.total(), milliseconds(60));
    applySettings();
    EXPECT_TRUE(macroPackets().empty());
}

} // namespace
} // namespace gm::device::testing

namespace gm::device::testing {
namespace {

// A profile file does not store the command action count: reading it back
// must recount the events, or the mouse would be told the macro is empty.
TEST(ProfileMacroCopyTest, ReadBackRecountsTheEvents) {
    ProfileRecord record;
    ResetProfileToDefaults(record, 0, 0x3395);
    MacroKey& macro = record.Buttons[1].ButtonMacro;
    macro.actions[0] = MakeKeyAction(0x41, false);
    macro.actions[1] = MakePauseAction(40);
    macro.actions[2] = MakeKeyAction(0x41, true);
    macro.actionCount = 3;
    MacroKey& longest = record.Buttons[2].ButtonMacro;
    for (std::size_t i = 0; i < 200; ++i) {
        longest.actions[i] = MakeKeyAction(0x42, i % 2 == 1);
    }
    longest.actionCount = 200;

    ProfileRecord readBack;
    ASSERT_TRUE(ParseProfile(SerializeProfile(record), readBack).ok);
    EXPECT_EQ(readBack.Buttons[1].ButtonMacro.commandActionCount, 2);
    EXPECT_EQ(readBack.Buttons[2].ButtonMacro.commandActionCount, 168);
    EXPECT_EQ(readBack.Buttons[0].ButtonMacro.commandActionCount, 0);
    EXPECT_EQ(BuildMacroImage(readBack.Buttons[1].ButtonMacro, 1)[3], 2);
}

} // namespace
} // namespace gm::device::testing

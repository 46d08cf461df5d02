/*
 * Checks how macros assigned to buttons reach the mouse's macro slots. A test puts a macro in the
 * library, Assign copies it into a profile button, and a pass compares that copy with the link's
 * shadow and uploads it in packets when it differs. The packets are read from the emulated mouse's
 * log and the result from its slots. Edits in the library reach a button's copy only once the
 * library is marked as changed. A separate test at the end covers the event count of macros read
 * back from a profile.
 */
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
    std::uint32_t AddMacro(const std::u16string& name, int events, std::uint8_t key = 0x41) {
        // CreateMacroItem fills in the selection, through which the new macro is then found. The
        // check is an EXPECT because gtest's ASSERT macros need a function that returns void.
        MacroSelection selection;
        EXPECT_EQ(m_library.CreateMacroItem(name, selection), CreateItemResult::Created);
        MacroKey* macro = m_library.MacroAt(selection);
        for (int i = 0; i < events; ++i) {
            macro->actions[static_cast<std::size_t>(i)] = MakeKeyAction(key, i % 2 == 1);
        }
        macro->actionCount = static_cast<std::uint32_t>(events);
        // The two counts are equal here because no pauses are added; a pause counts as an action
        // but not as a command action. The field has eight bits, so events must stay below 256.
        macro->commandActionCount = static_cast<std::uint8_t>(events);
        return macro->macroKeyIndex;
    }

    // The index must belong to a macro still in the library, since the result of the lookup is
    // dereferenced.
    MacroKey& LibraryMacro(std::uint32_t index) {
        return *m_library.MacroAt(m_library.FindMacroByKeyIndex(index));
    }

    void Assign(int button, std::uint32_t macroIndex) {
        ButtonAssignment& b = Profile().Buttons[static_cast<std::size_t>(button)];
        // Only the first byte is set, which makes this a macro button; the pass fills in the other
        // two.
        b.KeyValue = {0x90, 0x00, 0x00};
        b.MacroKeyIndex = macroIndex;
        b.ButtonMacro.CopyMacroFrom(LibraryMacro(macroIndex));
    }

    std::vector<hid::FeatureReport> MacroPackets() const {
        std::vector<hid::FeatureReport> packets;
        for (const auto& report : Sent()) {
            // Byte 2 of a report is its command, and 0x0E carries macro data.
            if (report[2] == 0x0E) {
                packets.push_back(report);
            }
        }
        return packets;
    }
};

TEST_F(MacroUploadTest, DistinctMacrosGetSlotsInOrderOfFirstUse) {
    const auto a = AddMacro(u"A", 2);
    const auto b = AddMacro(u"B", 4);
    // Set before Assign, which copies the macro as it is at that moment.
    LibraryMacro(a).loopCount = 3;
    LibraryMacro(b).loopType = 4;
    Assign(1, a);
    Assign(2, b);
    Assign(3, a);
    m_link->Mark({.buttons = true});
    ApplySettings();

    // The low half of the second byte is the slot, 1 for A and 2 for B, and the third byte carries
    // A's loop count of 3. Button 3 uses A again and so shares slot 1.
    EXPECT_EQ(Profile().Buttons[1].KeyValue, (ThreeBytes{0x90, 0x21, 3}));
    EXPECT_EQ(Profile().Buttons[2].KeyValue, (ThreeBytes{0x90, 0x42, 0}));
    EXPECT_EQ(Profile().Buttons[3].KeyValue, (ThreeBytes{0x90, 0x21, 3}));

    const auto packets = MacroPackets();
    ASSERT_EQ(packets.size(), 2u); // the second button with A finds nothing new
    EXPECT_EQ(packets[0][7], 1);
    EXPECT_EQ(packets[1][7], 2);
    const auto state = m_mouse->State();
    EXPECT_EQ(state.macroSlots[1].EventCount(), 2);
    EXPECT_EQ(state.macroSlots[2].EventCount(), 4);
    EXPECT_EQ(state.buttons[4], (std::array<std::uint8_t, 3>{0x90, 0x21, 3})); // profile button 3
}

TEST_F(MacroUploadTest, NineEventsTakeTwoPackets) {
    // No group is marked in this test: a pass looks at the macro buttons regardless of the marks.
    Assign(0, AddMacro(u"nine", 9));
    ApplySettings();
    const auto packets = MacroPackets();
    ASSERT_EQ(packets.size(), 2u);
    // Nine events of 3 bytes make 27, and a packet holds 25. Byte 5 has the packet index in its
    // high half and the packet count in its low half, so 0x02 is followed by 0x12. Byte 6 counts
    // the slot byte too: 25 + 1 = 26, then 2 + 1 = 3.
    EXPECT_THAT(Head(packets[0], 8), ElementsAre(0x0C, 0x01, 0x0E, 0x00, 1, 0x02, 26, 1));
    EXPECT_THAT(Head(packets[1], 8), ElementsAre(0x0C, 0x01, 0x0E, 0x00, 2, 0x12, 3, 1));

    const std::vector<MacroEvent> events = BuildMacroEvents(Profile().Buttons[0].ButtonMacro);
    std::vector<std::uint8_t> expected;
    for (const auto& event : events) {
        expected.insert(expected.end(), event.begin(), event.end());
    }
    const auto slot = m_mouse->State().macroSlots[1];
    EXPECT_TRUE(slot.complete);
    EXPECT_EQ(slot.eventBytes, expected);
    EXPECT_EQ(packets[1][8], expected[25]);
    EXPECT_EQ(packets[1][9], expected[26]);
    EXPECT_EQ(packets[1][10], 0);
    // Each packet is followed by 60 ms, then 60 ms for the button.
    EXPECT_EQ(m_pacer.Total(), milliseconds(180));
}

TEST_F(MacroUploadTest, EmptyMacroIsOnePacketOfLengthOne) {
    Assign(4, AddMacro(u"empty", 0));
    ApplySettings();
    const auto packets = MacroPackets();
    ASSERT_EQ(packets.size(), 1u);
    // With no events the slot byte is all there is to send, and the packet still goes out so that
    // the slot is set.
    EXPECT_THAT(Head(packets[0], 9), ElementsAre(0x0C, 0x01, 0x0E, 0x00, 1, 0x01, 1, 1, 0));
}

TEST_F(MacroUploadTest, LongestMacroNumbersItsPacketsModuloSixteen) {
    Assign(0, AddMacro(u"long", 168));
    ApplySettings();
    const auto packets = MacroPackets();
    // 168 events of 3 bytes are 504 bytes, which takes 20 full packets of 25 and one of 4. The
    // count wraps like the index: 21 modulo 16 is the 5 in the low half of byte 5.
    ASSERT_EQ(packets.size(), 21u);
    EXPECT_EQ(packets[15][5], 0xF5);
    EXPECT_EQ(packets[16][5], 0x05); // index 16 wraps
    EXPECT_EQ(packets[20][5], 0x45);
    EXPECT_EQ(packets[20][6], 5); // 504 - 500 bytes remain
    // The last packet has 8 header bytes and 4 bytes of data, so the padding starts at byte 12.
    for (std::size_t i = 8 + 4; i < packets[20].size(); ++i) {
        EXPECT_EQ(packets[20][i], 0) << i; // nothing read past the image
    }
}

TEST_F(MacroUploadTest, ThreeMacroButtonsWaitEvenWhenNothingChanged) {
    const auto a = AddMacro(u"A", 1);
    Assign(0, a);
    Assign(1, AddMacro(u"B", 1));
    Assign(2, a);
    ApplySettings();
    m_mouse->ClearReportLog();
    m_pacer.Clear();
    ApplySettings();
    EXPECT_TRUE(Sent().empty());
    // The wait is counted per button, not per macro: three buttons at 60 ms, though they share two
    // macros.
    EXPECT_GE(m_pacer.Total(), milliseconds(180));
    EXPECT_EQ(m_host.Count("progress"), 1); // from the first pass only
}

TEST_F(MacroUploadTest, EditedLibraryMacroIsUploadedAgainAfterTheManagerCloses) {
    const auto a = AddMacro(u"A", 2);
    Assign(0, a);
    ApplySettings();
    m_mouse->ClearReportLog();

    LibraryMacro(a).actions[2] = MakeKeyAction(0x42, false);
    LibraryMacro(a).actionCount = 3;
    LibraryMacro(a).commandActionCount = 3;
    ApplySettings(); // the button's copy is still the old one
    EXPECT_TRUE(MacroPackets().empty());

    m_link->MarkMacroLibraryChanged();
    ApplySettings();
    // The mark made the pass copy the library macro into the button again before comparing it with
    // the shadow.
    EXPECT_EQ(Profile().Buttons[0].ButtonMacro.commandActionCount, 3);
    ASSERT_EQ(MacroPackets().size(), 1u);
    EXPECT_EQ(m_mouse->State().macroSlots[1].EventCount(), 3);
}

TEST_F(MacroUploadTest, ButtonWhoseMacroIsGoneLosesItsFunction) {
    // The name of a button without function is taken from this table, so the entry must be filled
    // before the pass that clears the button.
    TextTable[textid::Disabled] = u"Disabled";
    const auto a = AddMacro(u"A", 2);
    Assign(3, a);
    m_link->Mark({.buttons = true});
    ApplySettings();
    m_library.DeleteItem(MacroItemLocation::At(0));
    m_mouse->ClearReportLog();
    m_link->Mark({.buttons = true});
    ApplySettings();
    EXPECT_EQ(Profile().Buttons[3].KeyName, u"Disabled");
    EXPECT_EQ(Profile().Buttons[3].KeyValue, (ThreeBytes{0, 0, 0}));
    const auto reports = Sent();
    ASSERT_EQ(reports.size(), 1u);
    // Byte 4 is compared with itself, so its running number may have any value here.
    EXPECT_THAT(Head(reports[0], 11),
                ElementsAre(0x0C, 0x01, 0x04, 0x00, reports[0][4], 0x01, 0x04, 4, 0, 0, 0));
    TextTable[34].clear();
}

TEST_F(MacroUploadTest, MacroEditedWhileTheMouseWasAwayIsUploadedWhenItReturns) {
    const auto a = AddMacro(u"A", 2);
    Assign(0, a);
    ApplySettings();
    m_mouse->Unplug(hid::EmulatedProduct::Primary);
    m_link->WaitUntilIdle();
    // A pass sends nothing while the window is inactive; with it active, the missing handle is
    // what holds the upload back.
    m_link->SetWindowActive(true);

    LibraryMacro(a).actionCount = 4;
    LibraryMacro(a).commandActionCount = 4;
    for (std::size_t i = 2; i < 4; ++i) {
        LibraryMacro(a).actions[i] = MakeKeyAction(0x43, i == 3);
    }
    m_link->MarkMacroLibraryChanged();
    ApplySettings(); // no handle: the upload waits for the mouse

    m_mouse->Plug(hid::EmulatedProduct::Primary);
    m_link->WaitUntilIdle();
    m_mouse->ClearReportLog();
    ApplySettings();
    ASSERT_EQ(MacroPackets().size(), 1u);
    EXPECT_EQ(m_mouse->State().macroSlots[1].EventCount(), 4);
}

TEST_F(MacroUploadTest, AMouseNotSeenBeforeGetsEveryGroupAndMacroInOneQuietPass) {
    // What a mouse set up elsewhere holds is unknown, even if it looks like ours:
    // a new start connects to it.
    Assign(0, AddMacro(u"A", 3));
    // Connect builds a new link with shadows of its own, while the store and its macro button stay
    // as they are.
    Connect();
    EXPECT_EQ(m_link->Marks(), ChangeMarks::All());
    ApplySettings();
    EXPECT_EQ(MacroPackets().size(), 1u);
    EXPECT_EQ(m_mouse->State().macroSlots[1].EventCount(), 3);
    EXPECT_EQ(Sent().size(), 5u + 6u + 2u + 1u)
        << "buttons, the sensor group, power, wake-up, macro";
    EXPECT_EQ(m_host.Count("progress"), 0);
}

TEST_F(MacroUploadTest, RefusedPacketLeavesTheShadowSoTheMacroIsSentAgain) {
    Assign(0, AddMacro(u"A", 9));
    m_mouse->FailFeatureWrites(1);
    ApplySettings();
    EXPECT_FALSE(m_link->LastPass().somethingSent);
    ApplySettings();
    // The log was not cleared between the passes and holds accepted reports only, so two packets
    // mean that the first pass gave up after the refusal and the second started again from the
    // first packet.
    EXPECT_EQ(MacroPackets().size(), 2u);
    EXPECT_TRUE(m_mouse->State().macroSlots[1].complete);
}

TEST_F(MacroUploadTest, SyncTakesTheMacrosWithoutSending) {
    Assign(0, AddMacro(u"A", 3));
    m_link->SyncShadowsToProfile();
    m_link->WaitUntilIdle();
    EXPECT_TRUE(Sent().empty());
    // Taking a macro over without sending it still costs the 60 ms of its button.
    EXPECT_EQ(m_pacer.Total(), milliseconds(60));
    ApplySettings();
    EXPECT_TRUE(MacroPackets().empty());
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
    // 200 actions are more than the 168 events a macro can have, so reading back must cap the
    // count.
    for (std::size_t i = 0; i < 200; ++i) {
        longest.actions[i] = MakeKeyAction(0x42, i % 2 == 1);
    }
    longest.actionCount = 200;

    ProfileRecord readBack;
    ASSERT_TRUE(ParseProfile(SerializeProfile(record), readBack).ok);
    // Three actions, of which the pause is not counted.
    EXPECT_EQ(readBack.Buttons[1].ButtonMacro.commandActionCount, 2);
    EXPECT_EQ(readBack.Buttons[2].ButtonMacro.commandActionCount, 168);
    EXPECT_EQ(readBack.Buttons[0].ButtonMacro.commandActionCount, 0);
    EXPECT_EQ(BuildMacroImage(readBack.Buttons[1].ButtonMacro, 1)[3], 2);
}

} // namespace
} // namespace gm::device::testing

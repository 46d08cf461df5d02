/*
 * Checks the fixed-size action list of a macro and the forms derived from it: events, the byte
 * image, the button code and the texts for display. A macro keeps its actions in an array of 336
 * slots beside two counts, one of used slots and one of commands, and the list operations maintain
 * only the first. BuildMacroEvents folds pauses into the events before them, and BuildMacroImage
 * puts those events behind a four-byte header. Several tests set counts or slots directly, since a
 * record may claim more than the array holds.
 */
#include "macro/MacroKey.h"

#include "macro/MacroActionText.h"
#include "macro/MacroEvents.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace gm {
namespace {

// Appends by inserting at the current count. Pauses are not commands, so only the other actions
// raise commandActionCount, which InsertAction leaves alone.
MacroKey MacroOf(std::initializer_list<MacroAction> actions) {
    MacroKey macro;
    for (const auto& action : actions) {
        EXPECT_TRUE(macro.InsertAction(macro.actionCount, action));
        if (action[0] != kPauseActionCode) {
            ++macro.commandActionCount;
        }
    }
    return macro;
}

TEST(MacroKeyActions, InsertDeleteAndIndexRules) {
    MacroKey macro = MacroOf({MakeKeyAction(0x41, false), MakeKeyAction(0x41, true)});
    // A position past the count appends.
    EXPECT_TRUE(macro.InsertAction(99, MakePauseAction(7)));
    // The list is now A press, 50, A release, 7: the insert at 1 moved the later actions up by one
    // slot.
    EXPECT_TRUE(macro.InsertAction(1, MakePauseAction(50)));
    ASSERT_EQ(macro.actionCount, 4u);
    EXPECT_EQ(macro.actions[1], MakePauseAction(50));
    EXPECT_EQ(macro.actions[2], MakeKeyAction(0x41, true));
    EXPECT_EQ(macro.actions[3], MakePauseAction(7));

    // An index outside the array gives the first action instead of failing, so a caller cannot
    // recognise a bad index from the result. DeleteAction, by contrast, refuses a position equal
    // to the count.
    EXPECT_EQ(macro.GetAction(400), macro.actions[0]);
    EXPECT_FALSE(macro.DeleteAction(macro.actionCount));
    EXPECT_TRUE(macro.DeleteAction(0));
    EXPECT_EQ(macro.actionCount, 3u);
    EXPECT_EQ(macro.actions[0], MakePauseAction(50));
    // Deleting moves the rest down and zeroes the freed slot, so no stale copy of the last action
    // stays behind the count.
    EXPECT_EQ(macro.actions[3], MacroAction{});

    // SetAction is bounded by the array and not by the count: slot 335 is accepted with three
    // actions in use, and the count does not grow.
    EXPECT_TRUE(macro.SetAction(335, MakeKeyAction(0x42, false)));
    EXPECT_FALSE(macro.SetAction(336, MakeKeyAction(0x42, false)));
    EXPECT_EQ(macro.actionCount, 3u);
    EXPECT_EQ(macro.commandActionCount, 2u); // never recounted by these operations
}

TEST(MacroKeyActions, FullMacroRefusesInsertAndDeleteZeroesLastSlot) {
    MacroKey macro;
    for (std::size_t i = 0; i < kMacroActionCapacity; ++i) {
        // Each slot holds its own number as the pause, so a shift by one shows up in any slot that
        // is looked at.
        ASSERT_TRUE(macro.InsertAction(i, MakePauseAction(static_cast<std::uint32_t>(i))));
    }
    const MacroKey before = macro;
    EXPECT_FALSE(macro.InsertAction(0, MakeKeyAction(0x41, false)));
    // A refused insert must not have moved anything before it noticed that the list was full.
    EXPECT_EQ(macro, before);
    EXPECT_TRUE(macro.DeleteAction(0));
    EXPECT_EQ(macro.actions[0], MakePauseAction(1));
    EXPECT_EQ(macro.actions[335], MacroAction{});
    // A count beyond the slots (set directly) is never read past the array.
    macro.actionCount = 9000;
    EXPECT_FALSE(macro.InsertAction(0, MakePauseAction(1)));
    // Slot 335 is the last one, so nothing may be moved down into it: with a count of 9000, a
    // shift guided by the count would read far behind the array.
    EXPECT_TRUE(macro.DeleteAction(335));
}

TEST(MacroKeyActions, CopyMacroFromTakesUsedActionsOnly) {
    MacroKey source = MacroOf({MakeKeyAction(0x41, false), MakePauseAction(5)});
    source.name = u"Copy me";
    source.macroKeyIndex = 12;
    source.loopType = 4;
    source.loopCount = 9;
    source.actions[200] = MakeKeyAction(0x42, false); // beyond the count
    MacroKey target;
    target.actions[300] = MakeKeyAction(0x43, false);
    // Two slots are copied because the count is 2. The source's slot 200 does not come along, and
    // the target's own slot 300 is not cleared, so slots behind the count may hold leftovers after
    // a copy.
    target.CopyMacroFrom(source);
    EXPECT_EQ(target.name, u"Copy me");
    EXPECT_EQ(target.macroKeyIndex, 12u);
    EXPECT_EQ(target.loopType, 4);
    EXPECT_EQ(target.loopCount, 9);
    EXPECT_EQ(target.commandActionCount, 1);
    EXPECT_EQ(target.actionCount, 2u);
    EXPECT_EQ(target.actions[1], MakePauseAction(5));
    EXPECT_EQ(target.actions[200], MacroAction{});
    EXPECT_EQ(target.actions[300], MakeKeyAction(0x43, false));
}

TEST(MacroKeyActions, APressAndItsReleaseFindEachOther) {
    // B down, pause, A down, B up, A up, B down (no release), wheel, A up.
    MacroKey macro;
    const MacroAction actions[] = {MakeKeyAction(0x42, false), MakePauseAction(50),
                                   MakeKeyAction(0x41, false), MakeKeyAction(0x42, true),
                                   MakeKeyAction(0x41, true),  MakeKeyAction(0x42, false),
                                   MakeMoveAction(0xE7, 1),    MakeKeyAction(0xE0, true)};
    for (const MacroAction& action : actions) {
        ASSERT_TRUE(macro.InsertAction(macro.actionCount, action));
    }
    // A press looks forward and a release looks back for the same key: B is 0 and 3, A is 2 and 4.
    // The press in slot 5 has no later release and must not pair with the earlier one in slot 3.
    // Slot 7 releases 0xE0, which was never pressed, and pauses and wheel steps have no partner.
    const std::optional<std::size_t> expected[] = {
        3, std::nullopt, 4, 0, 2, std::nullopt, std::nullopt, std::nullopt};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(MatchingKeyAction(macro, i), expected[i]) << i;
    }
    EXPECT_EQ(MatchingKeyAction(macro, 99), std::nullopt);
}

TEST(MacroEvents, WorkedExamples) {
    const MacroKey pressA = MacroOf({MakeKeyAction(0x41, false), MakePauseAction(50),
                                     MakeKeyAction(0x41, true), MakePauseAction(5000)});
    // The pause takes twelve bits, the low half of the first byte and all of the second: 50 is
    // 0x032. 5000 does not fit and is held at 0xFFF, which gives BF FF. The release differs from
    // the press by the added 0x80.
    EXPECT_EQ(BuildMacroEvents(pressA),
              (std::vector<MacroEvent>{{0x30, 0x32, 0x04}, {0xBF, 0xFF, 0x04}}));

    const MacroKey others =
        MacroOf({MakeKeyAction(0xA5, false), MakeKeyAction(0xE0, true), MakeMoveAction(0xE5, -5),
                 MakeMoveAction(0xE6, 3), MakeMoveAction(0xE7, -1), MakeKeyAction(0xE4, false)});
    // A negative distance is stored as a single two's complement byte, -5 as 0xFB, without filling
    // the two bytes before it.
    EXPECT_EQ(others.actions[2], (MacroAction{0xE5, 0x00, 0x00, 0xFB}));
    EXPECT_EQ(BuildMacroEvents(others), (std::vector<MacroEvent>{{0x20, 0x00, 0x40},
                                                                 {0x90, 0x00, 0x01},
                                                                 {0x40, 0x00, 0xFB},
                                                                 {0x50, 0x00, 0x03},
                                                                 {0x60, 0x00, 0xFF},
                                                                 {0x10, 0x00, 0x10}}));
}

TEST(MacroEvents, OnlyThePauseDirectlyAfterAnEventCounts) {
    // A pause at the start and the second of two pauses are lost on the mouse;
    // a key without a usage is sent as code 0; bytes 0..7 other than 3 are not pauses here.
    const MacroKey macro = MacroOf({MakePauseAction(100),
                                    MakeKeyAction(0x42, false),
                                    MakePauseAction(0x123),
                                    MakePauseAction(900),
                                    MakeKeyAction(0x7C, true),
                                    {0x05, 0, 0, 9}});
    // 0x123 is split into the 1 in 0x31 and the 0x23 after it. The pauses of 100 and 900 leave no
    // trace, and the action starting with 0x05 becomes an event of its own instead of a pause.
    EXPECT_EQ(
        BuildMacroEvents(macro),
        (std::vector<MacroEvent>{{0x31, 0x23, 0x05}, {0xB0, 0x00, 0x00}, {0x30, 0x00, 0x00}}));
    EXPECT_EQ(macro.actionCount, 6u);
}

TEST(MacroEvents, StreamAndImageStayBoundedWhateverTheRecordSays) {
    MacroKey macro;
    for (std::size_t i = 0; i < kMacroActionCapacity; ++i) {
        // The slots are filled directly and completely, so the event limit is reached before the
        // actions run out.
        macro.actions[i] = MakeKeyAction(0x41, i % 2 != 0);
    }
    macro.actionCount = 100000;
    macro.commandActionCount = 255;
    EXPECT_EQ(BuildMacroEvents(macro).size(), kMacroEventCapacity);

    const MacroImage image = BuildMacroImage(macro, 3);
    EXPECT_EQ(image[0], 0x09);
    EXPECT_EQ(image[1], 0x90);
    EXPECT_EQ(image[2], 3);
    // The header gives the number of events really written, not the 255 that the record claims.
    EXPECT_EQ(image[3], kMacroEventCapacity);
    // Events are three bytes each behind the header, so event 167 fills bytes 505 to 507, and its
    // last byte is the usage of A.
    EXPECT_EQ(image[4 + 3 * 167 + 2], 0x04);
    for (std::size_t i = 4 + 3 * kMacroEventCapacity; i < kMacroImageSize; ++i) {
        EXPECT_EQ(image[i], 0) << i;
    }
}

TEST(MacroEvents, ButtonCodeCarriesSlotAndLoop) {
    MacroKey macro;
    macro.loopType = 2;
    macro.loopCount = 7;
    // The second byte is the loop type in the high half and the slot in the low half, so type 2
    // and slot 3 give 0x23.
    EXPECT_EQ(MacroButtonCode(3, macro), (std::array<std::uint8_t, 3>{0x90, 0x23, 7}));
    macro.loopType = 4;
    // Slot 17 is 0x11, and only its low half is kept, so it cannot spill into the loop type. The
    // loop count is still 7 but is sent as 0 for type 4.
    EXPECT_EQ(MacroButtonCode(17, macro), (std::array<std::uint8_t, 3>{0x90, 0x41, 0}));
}

TEST(MacroActionText, TextsAndImages) {
    struct Case {
        MacroAction action;
        std::u16string_view text;
        MacroActionImage image;
    };
    // The display is more lenient than the event stream: first bytes 0x00 and 0x07 are shown as
    // pauses too, with the other three bytes as a big-endian number, so 01 00 00 is 65536. For
    // moves the sign picks the word and zero counts as positive. -128 must give 128, which a
    // signed byte could not hold.
    const Case cases[] = {
        {MakePauseAction(50), u"50ms", MacroActionImage::Pause},
        {{0x00, 0x01, 0x00, 0x00}, u"65536ms", MacroActionImage::Pause},
        {{0x07, 0x00, 0x00, 0x01}, u"1ms", MacroActionImage::Pause},
        {MakeMoveAction(0xE5, -5), u"Move Left 5", MacroActionImage::Press},
        {MakeMoveAction(0xE5, 127), u"Move Right 127", MacroActionImage::Press},
        {MakeMoveAction(0xE6, -128), u"Move Up 128", MacroActionImage::Press},
        {MakeMoveAction(0xE6, 0), u"Move Down 0", MacroActionImage::Press},
        {MakeMoveAction(0xE7, -1), u"Wheel Up 1", MacroActionImage::Press},
        {MakeMoveAction(0xE7, 2), u"Wheel Down 2", MacroActionImage::Press},
        {MakeKeyAction(0x41, true), u"A", MacroActionImage::Release},
        {MakeKeyAction(0xE0, false), u"L Key", MacroActionImage::Press},
        {MakeKeyAction(0x08, false), u"Backspace", MacroActionImage::Press},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MacroActionText(c.action), c.text);
        EXPECT_EQ(MacroActionImageOf(c.action), c.image);
    }
    EXPECT_EQ(MacroActionImageFile(MacroActionImage::Pause), u"macro_time.png");
    EXPECT_EQ(MacroActionImageFile(MacroActionImage::Release), u"macro_up.png");
    EXPECT_EQ(MacroActionImageFile(MacroActionImage::Press), u"macro_down.png");
}

} // namespace
} // namespace gm

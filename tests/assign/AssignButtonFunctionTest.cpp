/*
 * Checks how a function picked for a mouse button is stored in the current profile. A control id
 * selects the button, then name, code and an optional macro are written to it. The storing variant
 * adds a rule on top: a profile must keep a left click, so an assignment that removes the last one
 * is turned back. The fixture resets the profiles and makes number 2 current, and the tests read
 * the results straight from the store.
 */
#include "settings/AssignButtonFunction.h"

#include "base/TextIds.h"
#include "settings/Language.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

class AssignButtonFunctionTest : public ::testing::Test {
protected:
    SettingsStore m_store;

    void SetUp() override {
        // The rule writes this text as the button's name when it restores the left click.
        TextTable[textid::LeftClick] = u"Left click";
        ResetAppConfigToDefaults(m_store.AppConfig, "/data");
        for (int i = 0; i < static_cast<int>(ProfileSlotCount); ++i) {
            ResetProfileToDefaults(m_store.Profiles[static_cast<std::size_t>(i)], i,
                                   m_store.SensorId);
        }
        SetCurrentProfile(m_store.AppConfig, 2);
    }
    const ButtonAssignment& Button(int b) const {
        return m_store.Profiles[2].Buttons[static_cast<std::size_t>(b)];
    }
};

TEST_F(AssignButtonFunctionTest, SelectorsMapToButtonsOfTheCurrentProfile) {
    // A full copy of another profile, to prove that the assignment touches just the current one.
    const ProfileRecord otherProfile = m_store.Profiles[0];
    EXPECT_TRUE(AssignButtonFunction(m_store, 2016, u"Fire", {0x30, 0x32, 0x03}));
    EXPECT_EQ(Button(3).KeyName, u"Fire");
    EXPECT_EQ(Button(3).KeyValue, (FunctionCode{0x30, 0x32, 0x03}));
    EXPECT_EQ(m_store.Profiles[0], otherProfile);

    // Refused ids must leave all profiles as they were, so the whole set is compared rather than
    // one button.
    const auto before = m_store.Profiles;
    EXPECT_FALSE(AssignButtonFunction(m_store, 2018, u"x", kDisabledCode));
    EXPECT_FALSE(AssignButtonFunction(m_store, 2026, u"x", kDisabledCode));
    EXPECT_EQ(m_store.Profiles, before);
    // Ids outside the known and refused ones fall back to button 2.
    EXPECT_TRUE(AssignButtonFunction(m_store, 4242, u"Any other id", kDisabledCode));
    EXPECT_EQ(Button(2).KeyName, u"Any other id");
}

TEST_F(AssignButtonFunctionTest, MacroIsCopiedAndPlainFunctionsEmptyTheCopy) {
    MacroKey macro;
    macro.name = u"Reload";
    macro.macroKeyIndex = 77;
    macro.InsertAction(0, MakeKeyAction(0x52, false));
    macro.InsertAction(1, MakeKeyAction(0x52, true));
    macro.commandActionCount = 2;
    macro.loopType = 1;
    // The macro is passed by pointer, but the button keeps its own copy, including the count of 2
    // that the inserts produced.
    ASSERT_TRUE(AssignButtonFunction(m_store, 2015, u"Macro:Reload", kMacroAssignedCode, &macro));
    EXPECT_EQ(Button(2).MacroKeyIndex, 77u);
    EXPECT_EQ(Button(2).ButtonMacro.name, u"Reload");
    EXPECT_EQ(Button(2).ButtonMacro.actionCount, 2u);
    EXPECT_EQ(Button(2).ButtonMacro.loopType, 1);

    // No macro is passed this time, so the copy's action count drops to 0 while its name and index
    // stay. Code that reads the button must therefore go by the count, not by the name.
    ASSERT_TRUE(AssignButtonFunction(m_store, 2015, u"Mute", {0x80, 0xE2, 0x00}));
    EXPECT_EQ(Button(2).ButtonMacro.actionCount, 0u);
    EXPECT_EQ(Button(2).ButtonMacro.name, u"Reload"); // only the count is cleared
    EXPECT_EQ(Button(2).MacroKeyIndex, 77u);
}

TEST_F(AssignButtonFunctionTest, TheLastLeftClickCannotDisappear) {
    // Button 0 holds the only left click; taking it away is undone.
    EXPECT_EQ(StoreButtonFunction(m_store, 2013, u"Right", {0x10, 0x02, 0x00}),
              LeftButtonRuleOutcome::RevertedToLeftClick);
    EXPECT_EQ(Button(0).KeyName, u"Left click");
    EXPECT_EQ(Button(0).KeyValue, kLeftClickCode);

    // With a second left click the first may go.
    EXPECT_EQ(StoreButtonFunction(m_store, 2014, u"Left 2", {0x10, 0x01, 0x00}),
              LeftButtonRuleOutcome::SendProfile);
    EXPECT_EQ(StoreButtonFunction(m_store, 2013, u"Off", kDisabledCode),
              LeftButtonRuleOutcome::SendProfile);
    EXPECT_EQ(Button(0).KeyValue, kDisabledCode);
    // An id that selects no button stops before the rule is applied.
    EXPECT_EQ(StoreButtonFunction(m_store, 2020, u"Off", kDisabledCode),
              LeftButtonRuleOutcome::NotStored);
}

} // namespace
} // namespace gm

/*
 * Plays the mouse on the profile popups and checks what their owner dialog would do next. A click
 * goes into a popup, the popup sends a message to the recording dialog, and the test hands the
 * recorded numbers to the decoding functions and compares the resulting action. The fixture
 * inherits a settings store and a scripted user, so a test can add or delete profiles first and
 * see the lists and choices follow. Popups sit in numbered slots of the dialog, and a replaced one
 * is gone once the deferred deletes have been delivered.
 */
#include "pages/ProfilePopups.h"

#include "ProfileTestSupport.h"

#include <QPointer>

namespace gm {
namespace {

using test::RecordingDlg;
using test::SentMessage;
using Kind = ProfilePopupAction::Kind;
using Op = ProfileOperation;

// Centre of row `row` of a list whose rows are `height` high (scale 1).
QPoint Row(int row, int height) {
    // With row 3 and height 22 this gives y = 1 + 66 + 11 = 78, the middle of a row that begins at
    // 67.
    return {40, 1 + row * height + height / 2};
}

class ProfilePopups : public test::ProfileStoreTest {
protected:
    void SetUp() override {
        ProfileStoreTest::SetUp();
        m_dlg.ShowModeless();
    }
    void TearDown() override {
        // Slots count from 1, so the loop includes kPopupSlotCount itself.
        for (int slot = 1; slot <= kPopupSlotCount; ++slot) {
            m_dlg.ClosePopup(slot);
        }
        // Deferred deletes wait for an event loop and none runs here, so they are delivered by
        // hand while the texts and the folder are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProfileStoreTest::TearDown();
    }
    // Clicks a row with the given button and hands back what reached the owner.
    std::vector<SentMessage> ClickRow(CComboPopupBase& popup, int row, int height, bool right) {
        // The move puts the row under the pointer before the button comes up. The records are
        // cleared after it, so whatever the move sent is not counted as part of the click.
        popup.HandleMouseMove(Row(row, height));
        m_dlg.ClearRecords();
        if (right) {
            popup.HandleRButtonUp(Row(row, height));
        } else {
            popup.HandleLButtonUp(Row(row, height));
        }
        // Returned by value, so the clearing in the next click leaves this result alone.
        return m_dlg.messages;
    }
    std::vector<std::u16string> Labels(const CComboPopupBase& popup) const {
        std::vector<std::u16string> labels;
        for (const PopupItem& item : popup.Items()) {
            labels.push_back(item.label);
        }
        return labels;
    }

    RecordingDlg m_dlg;
};

TEST_F(ProfilePopups, TheMenuOfATabRunsItsOperationOnThatTabsProfile) {
    CProfileRKeyPopup* menu = OpenProfileMenuPopup(m_dlg, 4, QPoint(300, 300), 2, {});
    EXPECT_EQ(m_dlg.Popup(4), menu);
    EXPECT_EQ(Labels(*menu), (std::vector<std::u16string>{u"Import", u"Export", u"Rename",
                                                          u"Delete", u"Programs"}));
    const Op expected[] = {Op::Import, Op::Export, Op::EditName, Op::Delete, Op::Programs};
    for (int row = 0; row < 5; ++row) {
        const std::vector<SentMessage> sent = ClickRow(*menu, row, 22, false);
        ASSERT_EQ(sent.size(), 1u) << row;
        EXPECT_EQ(sent[0].message, profilemsg::MenuChoice);
        // A menu answers with 2049 plus its profile, so profile 2 gives 2051.
        EXPECT_EQ(sent[0].first, 2051);
        // The second number is the address of a PopupResult, so it is decoded at once, before
        // another click.
        EXPECT_EQ(ProfileMenuChoice(sent[0].first, sent[0].second),
                  (ProfilePopupAction{Kind::Run, expected[row], 2}))
            << row;
    }
    EXPECT_TRUE(ClickRow(*menu, 0, 22, true).empty()); // no menu of a menu
    m_dlg.ClearRecords();
    menu->OnActivationLost();
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{
                                  {profilemsg::MenuDeactivated, 2051, CProfileRKeyPopup::kKind}}));
}

TEST_F(ProfilePopups, AMenuResultThatNamesNoProfileOrOperationIsIgnored) {
    PopupResult result;
    result.valueCount = 1;
    result.value[0] = 4; // add is not on the menu
    EXPECT_EQ(ProfileMenuChoice(2049, reinterpret_cast<std::intptr_t>(&result)).kind, Kind::None);
    result.value[0] = 1;
    // Five profiles take the ids 2049 to 2053. This one lies just above that range and 2048 just
    // below it.
    EXPECT_EQ(ProfileMenuChoice(2054, reinterpret_cast<std::intptr_t>(&result)).kind, Kind::None);
    EXPECT_EQ(ProfileMenuChoice(2048, reinterpret_cast<std::intptr_t>(&result)).kind, Kind::None);
    // Zero stands where the address of the result goes, so the decoder has to test it before
    // reading through it.
    EXPECT_EQ(ProfileMenuChoice(2049, 0).kind, Kind::None);
}

TEST_F(ProfilePopups, TheListShowsTheShownProfilesInTabOrder) {
    m_user.names = {u"Four"};
    // The store starts with 0, 1 and 2 shown. Adding brings in profile 3 under the queued name,
    // and the delete then moves 1 to the end, behind the still hidden 4.
    ASSERT_TRUE(Run(Op::Add, -1).modelChanged);
    ASSERT_TRUE(Run(Op::Delete, 1).modelChanged); // show list 0, 2, 3, 4, 1; three shown
    CComboProfilePopup* list = OpenProfileListPopup(m_dlg, 6, QPoint(200, 200), 3502, *m_store, {});
    EXPECT_EQ(Labels(*list), (std::vector<std::u16string>{u"Profiles", u"Profile 1", u"Profile 3",
                                                          u"Four", u"", u"", u"New"}));

    struct Case {
        int row;
        bool right;
        ProfilePopupAction action;
    };
    // Rows count from the title, so row 2 is position 1 of the show list, which holds profile 2.
    const Case cases[] = {
        {0, false, {}},                             // the title row
        {2, false, {Kind::Switch, Op::Import, 2}},  // "Profile 3"
        {3, true, {Kind::OpenMenu, Op::Import, 3}}, // "Four"
        {4, false, {}},                             // an empty row
        {6, false, {Kind::Run, Op::Add, 4}},        // "New" adds the first hidden profile
        {6, true, {}},
    };
    for (const Case& c : cases) {
        const std::vector<SentMessage> sent = ClickRow(*list, c.row, 25, c.right);
        // Stays at its default when the click sent nothing, so an empty expected action fits both
        // a silent row and a message that decodes to nothing.
        ProfilePopupAction action;
        if (!sent.empty()) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].message, profilemsg::ListChoice);
            action = ProfileListChoice(*m_store, sent[0].first, sent[0].second);
        }
        EXPECT_EQ(action, c.action) << c.row << (c.right ? " right" : " left");
    }
    // The combo that opens the list sends the same message with its own id.
    EXPECT_EQ(ProfileListChoice(*m_store, 3100, ev::Click).kind, Kind::None);
}

TEST_F(ProfilePopups, TheAddEntryRefusesOnceAllFiveAreShown) {
    EXPECT_EQ(AddEntryChoice(*m_store), (ProfilePopupAction{Kind::Run, Op::Add, 3}));
    // Two adds open two name dialogs, and each takes one name from the queue.
    m_user.names = {u"Four", u"Five"};
    Run(Op::Add, -1);
    Run(Op::Add, -1);
    EXPECT_EQ(AddEntryChoice(*m_store), (ProfilePopupAction{Kind::Run, Op::RefuseAdd, -1}));
    EXPECT_EQ(ProfileListChoice(*m_store, profilemsg::kListLeftChoice, kProfileListNewCode),
              (ProfilePopupAction{Kind::Run, Op::RefuseAdd, -1}));
}

TEST_F(ProfilePopups, AMenuFromTheListOpensBesideItsRowAndReplacesTheSlotsMenu) {
    CComboProfilePopup* list = OpenProfileListPopup(m_dlg, 6, QPoint(200, 200), 3502, *m_store, {});
    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // first menu is gone.
    QPointer<CWndPopup> first = OpenProfileMenuPopup(m_dlg, 4, QPoint(10, 10), 0, {});
    const QPoint beside = BesideListRow(*list, 3);
    // The 51 is 1 + 2 * 25, the top of the row with index 2, so the 3 passed above counts rows
    // from one.
    EXPECT_EQ(beside, list->mapToGlobal(QPoint(230, 51))); // the second profile row
    CProfileRKeyPopup* second = OpenProfileMenuPopup(m_dlg, 4, beside, 1, {});
    QCoreApplication::sendPostedEvents();
    // Without a running loop a plain sendPostedEvents leaves deferred deletes waiting, so they are
    // asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(m_dlg.Popup(4), second);
    EXPECT_EQ(second->pos(), beside);
    EXPECT_EQ(second->Context(), 2050);
}

} // namespace
} // namespace gm

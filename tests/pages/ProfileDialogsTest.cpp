/*
 * Tests the dialogs for adding and renaming a profile without a real store behind them. The
 * fixture hands each dialog two callbacks: one records the confirmed name and returns a prepared
 * answer, the other records notices instead of showing them. Confirming therefore runs from the
 * name field through the first callback, and the answer decides whether the dialog closes or shows
 * a notice and stays open. All dialogs are shown modeless, so each test can type, click and
 * inspect them in a straight line.
 */
#include "ProfileTestSupport.h"
#include "base/TextIds.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QTest>

namespace gm {
namespace {

using test::Notice;

// A dialog with a store operation that records what it was given and
// answers as told.
class ProfileDialogs : public ::testing::Test {
protected:
    void SetUp() override { test::SetProfileTexts(); }
    void TearDown() override { TextTable.fill(u""); }

    // The answer is read when the callback runs, not when it is made, so a test can change
    // m_answer between two confirmations of the same dialog. The callback refers to the fixture,
    // which outlives the dialogs local to a test.
    CProfileNameDlg::ApplyName Apply() {
        return [this](const std::u16string& name) {
            m_applied.push_back(name);
            return m_answer;
        };
    }
    CProfileNameDlg::ShowNotice Notices() {
        return [this](QWidget*, const std::u16string& title, const std::u16string& text) {
            m_notices.push_back({title, text});
        };
    }
    // A missing button fails the test but returns only from this helper; the caller carries on
    // with its next check.
    static void Click(CDlgBase& dlg, std::uint32_t id) {
        CControlBase* button = dlg.FindControl(id);
        ASSERT_NE(button, nullptr) << id;
        const QPoint centre = button->GetBounds().ToQRect().center();
        test::Move(&dlg, centre);
        test::Press(&dlg, centre);
        test::Release(&dlg, centre);
    }

    std::vector<std::u16string> m_applied;
    // Left at its default, this lets a confirmed dialog close as accepted, which the Enter and
    // button tests rely on.
    ProfileOperationResult m_answer;
    std::vector<Notice> m_notices;
};

TEST_F(ProfileDialogs, BothDialogsFollowTheScale) {
    struct Case {
        double scale;
        QSize size;
        QRect addEdit;
        QRect editEdit;
    };
    // The second row is the first one doubled: 429 by 140 becomes 858 by 280, and an edit at 15,
    // 65 moves to 30, 130.
    for (const Case c : {Case{1.0, {429, 140}, {15, 65, 400, 22}, {11, 40, 295, 22}},
                         Case{2.0, {858, 280}, {30, 130, 800, 44}, {22, 80, 590, 44}}}) {
        test::ScaleGuard scale(c.scale);
        CAddProfileDlg add(nullptr, Apply(), Notices());
        CEditProfileDlg edit(nullptr, u"Profile 2", Apply(), Notices());
        add.ShowModeless();
        edit.ShowModeless();
        EXPECT_EQ(add.size(), c.size);
        EXPECT_EQ(edit.size(), c.size);
        EXPECT_EQ(add.NameEdit()->geometry(), c.addEdit) << c.scale;
        EXPECT_EQ(edit.NameEdit()->geometry(), c.editEdit) << c.scale;
        // These four numbers are edges, so the button is 69 wide and 20 high, whereas the QRect
        // values above end in width and height.
        EXPECT_EQ(add.FindControl(dlgid::Confirm)->GetBounds(),
                  geometry::ScaledRect({260, 110, 329, 130}, c.scale));
        auto* addTitle = dynamic_cast<CStaticText*>(add.FindControl(dlgid::Title));
        auto* editTitle = dynamic_cast<CStaticText*>(edit.FindControl(dlgid::Title));
        ASSERT_NE(addTitle, nullptr);
        ASSERT_NE(editTitle, nullptr);
        EXPECT_EQ(addTitle->Caption(), u"Add Profile");
        EXPECT_EQ(editTitle->Caption(), u"Rename Profile");
        EXPECT_EQ(add.NameEdit()->text(), QString());
        EXPECT_EQ(edit.NameEdit()->text(), QStringLiteral("Profile 2"));
    }
}

TEST_F(ProfileDialogs, NamesAreCutAtTheLimitButAnExistingLongNameStaysWhole) {
    CAddProfileDlg add(nullptr, Apply(), Notices());
    add.ShowModeless();
    QTest::keyClicks(add.NameEdit(), QString(40, QLatin1Char('x')));
    EXPECT_EQ(add.NameEdit()->text().size(), kProfileNameMaxLength);

    // Longer than the typing limit, as a name that did not come from this field can be.
    const std::u16string imported(45, u'y');
    CEditProfileDlg edit(nullptr, imported, Apply(), Notices());
    edit.ShowModeless();
    EXPECT_EQ(edit.NameEdit()->text().toStdU16String(), imported);
    QTest::keyClick(edit.NameEdit(), Qt::Key_End);
    // Backspace leaves 44 characters, so only the first of the two typed letters fits. The
    // existing length of 45 acts as the limit here, not the shorter one for new names.
    QTest::keyClick(edit.NameEdit(), Qt::Key_Backspace);
    QTest::keyClicks(edit.NameEdit(), QStringLiteral("zz"));
    EXPECT_EQ(edit.NameEdit()->text().size(), 45);
}

TEST_F(ProfileDialogs, EscapeIsIgnoredAndEnterConfirmsTheTypedName) {
    CEditProfileDlg dlg(nullptr, u"Old", Apply(), Notices());
    dlg.ShowModeless();
    // Sent to the edit, where the focus would be, so neither the edit nor the dialog around it may
    // act on Escape.
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(m_applied.empty());
    // Makes the typing replace the old name instead of adding to it.
    dlg.NameEdit()->selectAll();
    QTest::keyClicks(dlg.NameEdit(), QStringLiteral("New name"));
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_applied, (std::vector<std::u16string>{u"New name"}));
}

TEST_F(ProfileDialogs, TheButtonsConfirmOrLeaveWithoutAChange) {
    struct Case {
        std::uint32_t id;
        int result;
        std::size_t applied;
    };
    for (const Case c :
         {Case{dlgid::Confirm, QDialog::Accepted, 1}, Case{dlgid::Cancel, QDialog::Rejected, 0},
          Case{dlgid::Close, QDialog::Rejected, 0}}) {
        // The record belongs to the fixture and would otherwise carry the confirmed name into the
        // next row.
        m_applied.clear();
        CAddProfileDlg dlg(nullptr, Apply(), Notices());
        dlg.ShowModeless();
        dlg.NameEdit()->setText(QStringLiteral("Named"));
        Click(dlg, c.id);
        EXPECT_EQ(dlg.result(), c.result) << c.id;
        EXPECT_EQ(m_applied.size(), c.applied) << c.id;
    }
}

TEST_F(ProfileDialogs, ARefusalShowsItsNoticeAndKeepsTheDialogOpen) {
    struct Case {
        int notice;
        Notice shown;
    };
    const Case cases[] = {
        {textid::EmptyProfileName, {kEmptyNameNoticeTitle, u"Enter a name"}},
        {textid::AllProfilesShown, {u"Attention", u"All five shown"}},
    };
    for (const Case& c : cases) {
        m_notices.clear();
        m_answer = ProfileOperationResult{false, c.notice, {}};
        CAddProfileDlg dlg(nullptr, Apply(), Notices());
        dlg.ShowModeless();
        // The name field is still empty in both rows. The dialog does not judge the name itself
        // but follows the answer it gets.
        dlg.Confirm();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(m_notices, (std::vector<Notice>{c.shown}));
        // A failure that is not a refusal ends the dialog; the caller reports it.
        m_answer = ProfileOperationResult{false, 0, "cannot write x", true};
        dlg.Confirm();
        // Accepted means only that the dialog is finished, not that the operation worked; the
        // caller has to look at Applied() for that.
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.Applied().writeFailed);
        EXPECT_EQ(m_notices.size(), 1u);
    }
}

} // namespace
} // namespace gm

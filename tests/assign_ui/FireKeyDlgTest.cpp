/*
 * Tests CFireKeyDlg, which turns an interval and a count into the bytes 0x30, interval, count.
 * Typing warns about characters that are not digits, a repeating check pulls values above 255
 * back, and Confirm refuses an interval below 5 and keeps the dialog open. The warnings go to a
 * callback given to the constructor, which stores them in m_notices, so the tests can compare both
 * their texts and their order.
 */
#include "assign_ui/FireKeyDlg.h"

#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/SkinGeometry.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

namespace gm {
namespace {

class FireKeyDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable[textid::Ok] = u"OK";
        TextTable[textid::Cancel] = u"Cancel";
        TextTable[textid::FireKey] = u"Fire Key";
        TextTable[textid::Attention] = u"Attention";
        TextTable[textid::FireKeyTitle] = u"Fire Key";
        TextTable[textid::FireInterval] = u"Interval";
        TextTable[textid::FireCount] = u"Count";
        TextTable[textid::FireHint] = u"Hint";
        // The three warning texts differ, so a recorded notice shows which check raised it.
        TextTable[textid::FireIntervalRange] = u"interval 5..255";
        TextTable[textid::DigitsOnly] = u"digits only";
        TextTable[textid::FireCountLimit] = u"count up to 255";
    }
    void TearDown() override { TextTable.fill(u""); }

    // The callback holds the fixture's this pointer, so the dialog must not outlive the fixture;
    // the tests keep it in a local variable.
    std::unique_ptr<CFireKeyDlg> Open() {
        auto dlg = std::make_unique<CFireKeyDlg>(
            nullptr, [this](QWidget*, const std::u16string& title, const std::u16string& text) {
                EXPECT_EQ(title, u"Attention");
                m_notices.push_back(text);
            });
        dlg->ShowModeless();
        return dlg;
    }
    // Sends one key event per character, so the dialog's check on typed characters runs; setText
    // would send none.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void ClickConfirm(CDlgBase& dlg) {
        const QPoint centre = dlg.FindControl(assignid::Confirm)->GetBounds().ToQRect().center();
        test::Move(&dlg, centre);
        test::Press(&dlg, centre);
        test::Release(&dlg, centre);
    }

    // Grows over a whole test; a loop that opens several dialogs has to empty it for each one.
    std::vector<std::u16string> m_notices;
};

TEST_F(FireKeyDlgTest, TheInitialValuesGiveTheDefaultFireKey) {
    test::ScaleGuard scale(2.0);
    auto dlg = Open();
    EXPECT_EQ(dlg->size(), QSize(858, 280));
    EXPECT_EQ(dlg->IntervalEdit()->geometry(),
              geometry::ScaledRect({70, 50, 168, 72}, 2).ToQRect());
    EXPECT_EQ(dlg->CountEdit()->geometry(), geometry::ScaledRect({250, 50, 348, 72}, 2).ToQRect());
    // Cancel still exists as a control and can be found, but it is hidden.
    EXPECT_FALSE(dlg->FindControl(assignid::Cancel)->IsShown());
    const auto open = OpenDialogs();
    EXPECT_NE(std::find(open.begin(), open.end(), dlg.get()), open.end());
    EXPECT_TRUE(dlg->IsTimerActive(CFireKeyDlg::kCheckTimer));
    ClickConfirm(*dlg);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // 0x32 is an interval of 50. The count of 0 is accepted without a warning.
    EXPECT_EQ(dlg->Result(), (ChosenFunction{u"Fire Key", {0x30, 0x32, 0x00}}));
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(FireKeyDlgTest, TheFirstValueIsReadByItsLeadingDigitsAndMustBeAtLeastFive) {
    struct Case {
        QString typed;
        std::vector<std::u16string> notices; // typing, then confirming
        std::optional<std::uint8_t> accepted;
    };
    // In "7x" the x raises the digits warning but stays in the field, and the leading 7 is used.
    // "-9" has no leading digit, so it gets the digits warning while typing and the range warning
    // on Confirm.
    const Case cases[] = {
        {QStringLiteral("4"), {u"interval 5..255"}, std::nullopt},
        {QStringLiteral("5"), {}, 5},
        {QStringLiteral("7x"), {u"digits only"}, 7},
        {QStringLiteral(""), {u"interval 5..255"}, std::nullopt},
        {QStringLiteral("-9"), {u"digits only", u"interval 5..255"}, std::nullopt},
        {QStringLiteral("255"), {}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        m_notices.clear();
        auto dlg = Open();
        Type(dlg->IntervalEdit(), c.typed);
        EXPECT_EQ(dlg->IntervalEdit()->text(), c.typed); // the odd character still went in
        // A count that differs from the intervals shows that the two fields are not swapped in the
        // result.
        Type(dlg->CountEdit(), QStringLiteral("3"));
        ClickConfirm(*dlg);
        EXPECT_EQ(m_notices, c.notices);
        EXPECT_EQ(dlg->isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dlg->Result(), (ChosenFunction{u"Fire Key", {0x30, *c.accepted, 3}}));
        } else {
            EXPECT_FALSE(dlg->Result());
        }
    }
}

TEST_F(FireKeyDlgTest, ValuesAbove255ArePutBackTo255WithTheirWarning) {
    auto dlg = Open();
    // 256 is the first value that no longer fits a byte; cut down to one it would become 0, and
    // 300 would become 44.
    Type(dlg->IntervalEdit(), QStringLiteral("256"));
    Type(dlg->CountEdit(), QStringLiteral("300"));
    // Called directly, so the test need not wait for the timer. The interval is checked before the
    // count, which fixes the order of the notices.
    dlg->OnTimer(CFireKeyDlg::kCheckTimer);
    EXPECT_EQ(dlg->IntervalEdit()->text(), QStringLiteral("255"));
    EXPECT_EQ(dlg->CountEdit()->text(), QStringLiteral("255"));
    EXPECT_EQ(m_notices, (std::vector<std::u16string>{u"interval 5..255", u"count up to 255"}));
    // Both fields now hold 255, so a second pass must stay silent.
    dlg->OnTimer(CFireKeyDlg::kCheckTimer);
    EXPECT_EQ(m_notices.size(), 2u);

    // A value typed just before the click is corrected, not wrapped into a byte.
    Type(dlg->CountEdit(), QStringLiteral("999"));
    // The first click only corrects the field and leaves the dialog open, so the user sees 255
    // before a second click accepts it. Cut to a byte, 999 would have become 231.
    ClickConfirm(*dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->CountEdit()->text(), QStringLiteral("255"));
    ClickConfirm(*dlg);
    EXPECT_EQ(dlg->Result(), (ChosenFunction{u"Fire Key", {0x30, 0xFF, 0xFF}}));
}

TEST_F(FireKeyDlgTest, TheCheckRunsOnItsOwnWhileTheDialogIsOpen) {
    auto dlg = Open();
    Type(dlg->CountEdit(), QStringLiteral("300"));
    QElapsedTimer waited;
    waited.start();
    // qWait runs the event loop, which lets the real timer fire. The limit of 5000 ms makes a
    // timer that never fires fail the check below instead of hanging the test.
    while (dlg->CountEdit()->text() != QStringLiteral("255") && waited.elapsed() < 5000) {
        QTest::qWait(10);
    }
    EXPECT_EQ(dlg->CountEdit()->text(), QStringLiteral("255"));
    EXPECT_EQ(m_notices, (std::vector<std::u16string>{u"count up to 255"}));
}

TEST_F(FireKeyDlgTest, EnterAndEscapeDoNothingAndCloseLeavesWithoutAResult) {
    auto dlg = Open();
    Type(dlg->IntervalEdit(), QStringLiteral("20"));
    for (QLineEdit* edit : {dlg->IntervalEdit(), dlg->CountEdit()}) {
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        QTest::keyClick(edit, Qt::Key_Escape);
    }
    // Sent to the dialog itself as well, because a plain QDialog closes on Escape and presses its
    // default button on Return.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    // Editing keys must still work and raise no digits warning. The remaining 2 is below 5, yet
    // there is no notice, as the lower limit is not applied before Confirm.
    QTest::keyClick(dlg->IntervalEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->IntervalEdit()->text(), QStringLiteral("2"));
    EXPECT_TRUE(m_notices.empty());
    const QPoint close = dlg->FindControl(assignid::Close)->GetBounds().ToQRect().center();
    test::Move(dlg.get(), close);
    test::Press(dlg.get(), close);
    test::Release(dlg.get(), close);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->Result());
}

} // namespace
} // namespace gm

/*
 * Checks how the DPI dialog turns typed numbers, arrow keys and slider drags into a step index of
 * a sensor's table. Each input must end in the same state, so ExpectShows compares the step, the
 * slider stop, the edit box and the value text together. Two tables are used: one with even steps,
 * where the index follows from the number, and one with gaps, where it has to be looked up.
 * ChooseDpiStep is tested through a callback that shows the dialog, operates it and returns the
 * result code.
 */
#include "pages/DpiValueDialog.h"

#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QLineEdit>
#include <QTest>

namespace gm {
namespace {

SensorDpiTable Sensor(std::uint16_t id) {
    SensorDpiTable table;
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(SelectSensorDpiTable(table, id));
    return table;
}

class DpiValueDialog : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable[textid::Ok] = u"OK";
        TextTable[textid::Cancel] = u"Cancel";
        TextTable[textid::DpiValueTitle] = u"DPI Value";
    }
    void TearDown() override { TextTable.fill(u""); }

    static void Click(CDlgBase& dlg, std::uint32_t id) {
        CControlBase* button = dlg.FindControl(id);
        // A failure leaves this helper but not the calling test, which goes on without the click.
        ASSERT_NE(button, nullptr) << id;
        const QPoint centre = button->GetBounds().ToQRect().center();
        test::Move(&dlg, centre);
        test::Press(&dlg, centre);
        test::Release(&dlg, centre);
    }
    // The value text is not drawn in this dialog, but its caption is still kept in step and can be
    // read here.
    static std::u16string ValueText(CDlgBase& dlg) {
        auto* text = dynamic_cast<CStaticText*>(dlg.FindControl(dlgid::DpiValueText));
        return text != nullptr ? text->Caption() : u"<none>";
    }
    // What the dialog shows for its step: slider, edit box and value text agree.
    static void ExpectShows(CDPIValueSettingDlg& dlg, int step, const char* dpi) {
        EXPECT_EQ(dlg.Step(), step) << dpi;
        EXPECT_EQ(dlg.Slider()->StopIndex(), step) << dpi;
        EXPECT_EQ(dlg.ValueEdit()->text(), QString::fromLatin1(dpi));
        EXPECT_EQ(ValueText(dlg), QString::fromLatin1(dpi).toStdU16String());
    }
    static int Finish(CDlgBase& dlg) {
        return dlg.result() == QDialog::Accepted ? kResultOk : kResultCancel;
    }

    // In this table step i stands for 50 * (i + 1) DPI, so step 24 is 1250 and step 519 is 26000.
    const SensorDpiTable m_3395 = Sensor(0x3395); // 520 steps of 50 DPI
    const SensorDpiTable m_3104 = Sensor(0x3104); // 48 uneven steps, 100 .. 8000
};

TEST_F(DpiValueDialog, EnterSnapsTheTypedNumberToAStepAndKeepsTheDialogOpen) {
    struct Case {
        const SensorDpiTable* table;
        const char* typed;
        int step;
        const char* shown;
    };
    // A typed number goes to the first step that is not below it, not to the nearest: 4001 becomes
    // 4500 although 4000 is closer. Text around the digits is ignored, as in " 900x".
    const Case cases[] = {
        {&m_3395, "1234", 24, "1250"},
        {&m_3395, "1250", 24, "1250"},
        {&m_3395, "1251", 25, "1300"},
        {&m_3395, "20050", 400, "20050"},
        {&m_3395, "26000", 519, "26000"},
        {&m_3395, "99999999", 519, "26000"}, // above the largest: the last step
        {&m_3395, "7", 0, "50"},             // below the smallest: step 0
        {&m_3395, "-300", 0, "50"},
        {&m_3395, "", 0, "50"}, // no digits reads as 0
        {&m_3395, "abc", 0, "50"},
        {&m_3395, " 900x", 17, "900"},
        {&m_3104, "4000", 39, "4000"},
        {&m_3104, "4001", 40, "4500"}, // across the gap in the table
        {&m_3104, "4501", 41, "4800"},
        {&m_3104, "5000", 42, "5500"},
        {&m_3104, "8001", 47, "8000"},
    };
    for (const Case& c : cases) {
        // No case expects step 10, so a dialog that ignored Enter fails each of them.
        CDPIValueSettingDlg dlg(*c.table, 10);
        dlg.ShowModeless();
        dlg.ValueEdit()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(dlg.ValueEdit(), Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
        ExpectShows(dlg, c.step, c.shown);
        // The free function must give the same step as the dialog for the same text.
        EXPECT_EQ(DpiStepForTypedValue(*c.table, QString::fromLatin1(c.typed).toStdU16String()),
                  c.step)
            << c.typed;
    }
}

TEST_F(DpiValueDialog, ArrowKeysStepOnceAndStopAtBothEnds) {
    CDPIValueSettingDlg dlg(m_3104, 0);
    dlg.ShowModeless();
    // At step 0 a further Left does nothing; it does not wrap round to the last step.
    QTest::keyClick(dlg.ValueEdit(), Qt::Key_Left);
    ExpectShows(dlg, 0, "100");
    QTest::keyClick(dlg.ValueEdit(), Qt::Key_Right);
    QTest::keyClick(dlg.ValueEdit(), Qt::Key_Right);
    ExpectShows(dlg, 2, "300");
    // The same keys reach the dialog when the edit box does not have them.
    QTest::keyClick(&dlg, Qt::Key_Left);
    ExpectShows(dlg, 1, "200");

    CDPIValueSettingDlg top(m_3104, 47);
    top.ShowModeless();
    QTest::keyClick(top.ValueEdit(), Qt::Key_Right);
    ExpectShows(top, 47, "8000");
    QTest::keyClick(top.ValueEdit(), Qt::Key_Left);
    ExpectShows(top, 46, "7500");
}

TEST_F(DpiValueDialog, DraggingTheSliderShowsEachStopAtOnceAndReleaseSettles) {
    for (const double scale : {1.0, 2.0}) {
        test::ScaleGuard guard(scale);
        CDPIValueSettingDlg dlg(m_3104, 4);
        dlg.ShowModeless();
        const SkinRect track = geometry::ScaledRect({20, 50, 409, 63}, scale);
        // The margins of 6 and 7 add up to the thumb's design width of 13, so the thumb stays on
        // the track at both end stops.
        const int first = track.left + geometry::Scaled(6, scale);
        const int last = track.right - geometry::Scaled(7, scale);
        // 48 stops leave 47 intervals. At scale 1 the stops run from 26 to 402, 8 pixels apart, so
        // stop 40 is at 346. Multiplying before dividing keeps the integer rounding below one
        // pixel.
        const auto stopX = [&](int i) { return first + i * (last - first) / 47; };
        const int y = track.top + geometry::Scaled(6, scale);

        test::Move(&dlg, {stopX(4), y});
        test::Press(&dlg, {stopX(4), y});
        // The held button makes this a drag, and the new value has to show before the release.
        test::Move(&dlg, {stopX(40), y}, Qt::LeftButton);
        EXPECT_TRUE(dlg.Slider()->IsDragging()) << scale;
        ExpectShows(dlg, 40, "4500");
        // This is past the last stop, 408 against 402 at scale 1, and must hold at the last step.
        test::Move(&dlg, {track.right - 1, y}, Qt::LeftButton);
        ExpectShows(dlg, 47, "8000");
        // One pixel off the stop, to check that the drag settles on stop 12 and not on the raw
        // position.
        test::Move(&dlg, {stopX(12) + 1, y}, Qt::LeftButton);
        test::Release(&dlg, {stopX(12) + 1, y});
        EXPECT_FALSE(dlg.Slider()->IsDragging());
        ExpectShows(dlg, 12, "1300");

        // A click on the track away from the thumb jumps to the nearest stop.
        test::Move(&dlg, {stopX(30), y});
        test::Press(&dlg, {stopX(30), y});
        test::Release(&dlg, {stopX(30), y});
        ExpectShows(dlg, 30, "3100");
    }
}

TEST_F(DpiValueDialog, OkTakesTheTypedNumberAndCloseLeavesWithoutAStep) {
    struct Case {
        std::uint32_t button;
        std::optional<int> chosen;
    };
    // The dialog opens on step 99, so a result of 24 can only come from the typed 1234, which
    // rounds up to 1250.
    for (const Case c : {Case{dlgid::Confirm, 24}, Case{dlgid::Close, std::nullopt}}) {
        bool listed = false;
        bool openAfterEscape = false;
        const std::optional<int> chosen = ChooseDpiStep(nullptr, m_3395, 99, [&](CDlgBase& base) {
            auto& dlg = dynamic_cast<CDPIValueSettingDlg&>(base);
            dlg.ShowModeless();
            listed = OpenDialogs()[0] == &dlg;
            ExpectShows(dlg, 99, "5000");
            // Only OK and close are offered.
            EXPECT_FALSE(dlg.FindControl(dlgid::Cancel)->IsDrawn());
            EXPECT_FALSE(dlg.FindControl(dlgid::DpiValueText)->IsDrawn());
            // Sent to the edit box, which has to be covered as well as the dialog: Escape must not
            // close it from there.
            QTest::keyClick(dlg.ValueEdit(), Qt::Key_Escape);
            openAfterEscape = dlg.isVisible();
            dlg.ValueEdit()->setText(QStringLiteral("1234")); // typed, not entered
            Click(dlg, c.button);
            return Finish(dlg);
        });
        EXPECT_TRUE(listed);
        EXPECT_TRUE(openAfterEscape);
        EXPECT_EQ(chosen, c.chosen) << c.button;
    }
    EXPECT_EQ(OpenDialogs()[0], nullptr);
}

TEST_F(DpiValueDialog, AStepBeyondTheTableShowsTheLastAndAnEmptyTableStaysAtZero) {
    // The start step is limited to the table's last index, here 58 to 47, so the table is not read
    // past its end.
    CDPIValueSettingDlg beyond(m_3104, 58); // a default level past this sensor's steps
    beyond.ShowModeless();
    ExpectShows(beyond, 47, "8000");

    // With no steps there is nothing to look up: typing and arrow keys must leave step 0 and the
    // text 0.
    CDPIValueSettingDlg empty(SensorDpiTable{}, 3);
    empty.ShowModeless();
    ExpectShows(empty, 0, "0");
    empty.ValueEdit()->setText(QStringLiteral("800"));
    QTest::keyClick(empty.ValueEdit(), Qt::Key_Return);
    QTest::keyClick(empty.ValueEdit(), Qt::Key_Right);
    ExpectShows(empty, 0, "0");
}

TEST_F(DpiValueDialog, TheDialogFollowsTheScaleWithTheThumbOnItsStop) {
    struct Case {
        double scale;
        QSize size;
        QRect edit;
    };
    for (const Case c :
         {Case{1.0, {429, 140}, {164, 76, 100, 22}}, Case{2.0, {858, 280}, {328, 152, 200, 44}}}) {
        test::ScaleGuard scale(c.scale);
        CDPIValueSettingDlg dlg(m_3104, 20);
        dlg.ShowModeless();
        EXPECT_EQ(dlg.size(), c.size);
        // QRect takes x, y, width and height, while SkinRect below takes left, top, right and
        // bottom.
        EXPECT_EQ(dlg.ValueEdit()->geometry(), c.edit);
        EXPECT_EQ(dlg.FindControl(dlgid::Confirm)->GetBounds(),
                  geometry::ScaledRect({350, 110, 419, 130}, c.scale));
        auto* title = dynamic_cast<CStaticText*>(dlg.FindControl(dlgid::Title));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->Caption(), u"DPI Value");
        // The thumb picture's centre sits on the stop of the step shown.
        const int stop = dlg.Slider()->Stops()[20];
        const int thumbWidth = geometry::Scaled(13, c.scale);
        // Half of the 13 pixel thumb is 6.5, so a whole-pixel position cannot centre it exactly;
        // hence the tolerance of one pixel.
        EXPECT_NEAR(dlg.Slider()->ThumbDrawX() + thumbWidth / 2.0, stop, 1.0) << c.scale;
    }
}

} // namespace
} // namespace gm

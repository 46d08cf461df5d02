/*
 * Drives the control window of the emulated mouse and checks both directions between the two.
 * Clicks and value changes on its widgets must reach the mouse's state and report log, and the
 * mouse's state must show in the widgets after construction or Refresh. The tests find widgets by
 * object name, so those names must stay as they are in the window.
 */
#include "app/platform/EmulatedMouseWindow.h"

#include "device/hid/EmulatedMouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace gm {
namespace {

class EmulatedMouseWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.show();
        // The tests click on real widgets, so they wait until the window is actually on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Matches the object name and the type together: a widget with the right name but another
    // class is not found.
    template <class W> W& Find(const char* name) {
        W* widget = m_window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

    // Counts over the whole log since the mouse was made, so a test's second button press expects
    // 2, not 1.
    int InputReports() const {
        const auto log = m_mouse.ReportLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const auto& r) {
            return r.kind == hid::EmulatedReport::Kind::InputReport;
        }));
    }

    // Must stay declared before the window, which is built on it: members are constructed in this
    // order and destroyed in reverse, so the mouse outlives the window.
    hid::EmulatedMouse m_mouse;
    CEmulatedMouseWindow m_window{m_mouse};
};

TEST_F(EmulatedMouseWindowTest, IsPlainlyLabelled) {
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Emulated mouse"));
    EXPECT_TRUE(Find<QLabel>("heading").text().contains(QStringLiteral("Emulated mouse")));
    EXPECT_TRUE(m_window.windowFlags().testFlag(Qt::Tool));
}

TEST_F(EmulatedMouseWindowTest, ButtonsPressTheMousesOwnButtons) {
    // CurrentLevel counts from 0 and the label from 1. Starting at level 0, one press leads to
    // level 1, which the label shows as "DPI level 2 of 8", hence the + 2 below.
    const int levelBefore = m_mouse.State().CurrentLevel();
    Click(Find<QPushButton>("dpiButton"));
    EXPECT_EQ(m_mouse.State().CurrentLevel(), levelBefore + 1);
    EXPECT_EQ(InputReports(), 1);
    EXPECT_TRUE(Find<QLabel>("holds").text().contains(
        QStringLiteral("DPI level %1 of 8").arg(levelBefore + 2)));

    // The expected 8 ms is the step that follows 1 ms, so the test stops here if the mouse starts
    // with another interval.
    ASSERT_EQ(m_mouse.State().reportInterval, 1);
    Click(Find<QPushButton>("reportRateButton"));
    EXPECT_EQ(m_mouse.State().reportInterval, 8);
    EXPECT_EQ(InputReports(), 2);
    EXPECT_TRUE(Find<QLabel>("holds").text().contains(QStringLiteral("every 8 ms")));
}

TEST_F(EmulatedMouseWindowTest, UnplugsAndPlugsEachProduct) {
    auto& primary = Find<QCheckBox>("primaryPlugged");
    auto& secondary = Find<QCheckBox>("secondaryPlugged");
    EXPECT_TRUE(primary.isChecked());
    EXPECT_FALSE(secondary.isChecked());

    // The box starts checked, so the first click unplugs the product and the later one plugs it in
    // again.
    Click(primary);
    EXPECT_FALSE(m_mouse.IsPlugged(hid::EmulatedProduct::Primary));
    Click(secondary);
    EXPECT_TRUE(m_mouse.IsPlugged(hid::EmulatedProduct::Secondary));
    Click(primary);
    EXPECT_TRUE(m_mouse.IsPlugged(hid::EmulatedProduct::Primary));

    // A change made elsewhere shows after Refresh, and is not sent back.
    m_mouse.Unplug(hid::EmulatedProduct::Secondary);
    m_window.Refresh();
    EXPECT_FALSE(secondary.isChecked());
    EXPECT_FALSE(m_mouse.IsPlugged(hid::EmulatedProduct::Secondary));
}

TEST_F(EmulatedMouseWindowTest, StatusControlsSetWhatTheMouseReports) {
    EXPECT_EQ(Find<QSpinBox>("batteryLevel").value(), 80);
    EXPECT_TRUE(Find<QCheckBox>("presenceFlag").isChecked());

    Find<QSpinBox>("batteryLevel").setValue(37);
    EXPECT_EQ(m_mouse.State().batteryLevel, 37);
    Find<QComboBox>("chargeState").setCurrentIndex(1);
    EXPECT_EQ(m_mouse.State().chargeState, 1);
    // Each control changes its own field: choosing a charge state must not put the battery level
    // back to 80.
    EXPECT_EQ(m_mouse.State().batteryLevel, 37);
    Find<QComboBox>("chargeState").setCurrentIndex(2);
    EXPECT_EQ(m_mouse.State().chargeState, 2);
    Click(Find<QCheckBox>("presenceFlag"));
    EXPECT_FALSE(m_mouse.State().presenceFlag);
    Click(Find<QCheckBox>("presenceFlag"));
    EXPECT_TRUE(m_mouse.State().presenceFlag);
}

TEST_F(EmulatedMouseWindowTest, ClosedItLetsGoOfItsBuffersAndShownAgainItWorks) {
    // Qt sets this attribute while a widget has its native window, so once it is cleared that
    // window has been destroyed, not just hidden.
    ASSERT_TRUE(m_window.testAttribute(Qt::WA_WState_Created));
    m_window.close();
    // The release waits for the event loop, which is why closing alone does not show it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_FALSE(m_window.testAttribute(Qt::WA_WState_Created));

    // Closed and shown again before the event loop runs: nothing goes.
    m_window.show();
    m_window.close();
    m_window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window.testAttribute(Qt::WA_WState_Created));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    // The controls still work after the native window was destroyed and made anew.
    Click(Find<QPushButton>("dpiButton"));
    EXPECT_EQ(InputReports(), 1);
}

// Makes its own mouse because the options have to be given at construction. The window is neither
// shown nor refreshed, so the constructor alone must fill the controls, for instance with battery
// level 12 instead of the usual 80.
TEST(EmulatedMouseWindowStartTest, ShowsTheStateTheMouseStartedWith) {
    hid::EmulatedMouseOptions options;
    options.primaryPresent = false;
    options.secondaryPresent = true;
    options.batteryLevel = 12;
    options.chargeState = 1;
    options.presenceFlag = false;
    hid::EmulatedMouse mouse(options);
    CEmulatedMouseWindow window(mouse);
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("primaryPlugged"))->isChecked());
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("secondaryPlugged"))->isChecked());
    EXPECT_EQ(window.findChild<QSpinBox*>(QStringLiteral("batteryLevel"))->value(), 12);
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("chargeState"))->currentIndex(), 1);
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("presenceFlag"))->isChecked());
}

} // namespace
} // namespace gm

/*
 * Checks the tray icon on two levels. A plain decision object is first fed scripted answers to
 * whether a tray exists, and its three outputs are compared look by look. Then the real icon runs
 * against a fake availability flag, so a tray can appear in the middle of a test without a
 * desktop. The fixture records commands and tray changes through the two handlers, and the tests
 * compare those records with what the icon says of itself after adding, rechecking and removing.
 */
#include "app/platform/TrayIcon.h"

#include "settings/Language.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>
#include <vector>

namespace gm {
namespace {

// One scripted look: the first field is the input, the other three are the decision expected for
// it. A next check of -1 means that no further look is planned.
struct Look {
    bool trayAvailable;
    bool showIcon;
    bool hideMinimises;
    int nextCheckInMs;
};

// One presence object lives through the whole sequence, because each decision depends on the looks
// before it. A fresh object per look would never reach the longer delays or remember a tray
// already seen.
void ExpectLooks(const char* what, const std::vector<Look>& looks) {
    TrayPresence presence;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        const TrayPresence::Decision d = presence.Observe(look.trayAvailable);
        EXPECT_EQ(d.showIcon, look.showIcon) << what << ", look " << i;
        EXPECT_EQ(d.hideMinimises, look.hideMinimises) << what << ", look " << i;
        EXPECT_EQ(d.nextCheckInMs, look.nextCheckInMs) << what << ", look " << i;
    }
}

TEST(TrayPresenceTest, MinimiseUntilTheTrayTurnsUpAndLookAgainOnlyForAWhile) {
    ExpectLooks("tray at start", {{true, true, false, -1}});
    ExpectLooks("tray host comes up late",
                {{false, false, true, 1000}, {false, false, true, 2000}, {true, true, false, -1}});
    // The delay grows by a second per failed look, 1000 to 4000, and the fifth failure ends the
    // looking with -1. A sixth look must not start it again.
    ExpectLooks("no tray at all", {{false, false, true, 1000},
                                   {false, false, true, 2000},
                                   {false, false, true, 3000},
                                   {false, false, true, 4000},
                                   {false, false, true, -1},
                                   {false, false, true, -1}});
    // A tray that was seen once is used from then on; Qt keeps the icon.
    ExpectLooks("tray seen, then a look says no",
                {{false, false, true, 1000}, {true, true, false, -1}, {false, true, false, -1}});
}

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text table is global, so both entries are saved here and put back in TearDown;
        // otherwise later tests would read the German words.
        m_saved = {TextTable[1], TextTable[2]};
        TextTable[1] = u"Öffnen";
        TextTable[2] = u"Beenden";
        m_tray.SetCommandHandler([this](std::uint32_t id) { m_commands.push_back(id); });
        m_tray.SetTrayChangeHandler([this](bool minimises) { m_changes.push_back(minimises); });
    }
    void TearDown() override {
        TextTable[1] = m_saved[0];
        TextTable[2] = m_saved[1];
    }

    std::array<std::u16string, 2> m_saved;
    bool m_available = true;
    // The icon asks this lambda instead of the desktop. It reads m_available at the time of the
    // call, so flipping the flag takes effect at the next Add or Recheck.
    CTrayIcon m_tray{[this] { return m_available; }};
    std::vector<std::uint32_t> m_commands;
    std::vector<bool> m_changes;
};

TEST_F(TrayIconTest, MenuShowsTheLanguagesTextsAndReportsItsCommands) {
    m_tray.Add();
    EXPECT_TRUE(m_tray.IsShown());
    EXPECT_FALSE(m_tray.HideMinimises());
    // The handler receives the new minimise state, so finding a tray is reported as one false.
    EXPECT_EQ(m_changes, std::vector<bool>{false});
    EXPECT_EQ(m_tray.SystemIcon().toolTip(), QStringLiteral("Gaming Mouse"));
    EXPECT_FALSE(m_tray.SystemIcon().icon().isNull());

    const QList<QAction*> actions = m_tray.Menu().actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Öffnen"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Beenden"));
    // Exit is triggered before show so that the recorded order proves which entry sends which
    // command.
    actions[2]->trigger();
    actions[0]->trigger();

    // A click (a StatusNotifier tray's Activate) or a double click on the
    // icon shows the window; opening the menu or a middle click do not.
    for (const auto reason :
         {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick,
          QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
        emit m_tray.SystemIcon().activated(reason);
    }
    // The first two commands come from the menu, the last two from Trigger and DoubleClick; the
    // other three reasons add nothing.
    EXPECT_EQ(m_commands,
              (std::vector<std::uint32_t>{CTrayIcon::kExitCommand, CTrayIcon::kShowCommand,
                                          CTrayIcon::kShowCommand, CTrayIcon::kShowCommand}));

    // Adding again (a new language) does not double the entries.
    m_tray.Add();
    EXPECT_EQ(m_tray.Menu().actions().size(), 3);
}

TEST_F(TrayIconTest, WithoutATrayHideMinimisesUntilARecheckFindsIt) {
    m_available = false;
    m_tray.Add();
    EXPECT_FALSE(m_tray.IsShown());
    EXPECT_TRUE(m_tray.HideMinimises());
    // Starting without a tray is not reported as a change; the first report comes when a recheck
    // finds one.
    EXPECT_TRUE(m_changes.empty());

    m_tray.Recheck();
    EXPECT_TRUE(m_tray.HideMinimises());
    m_available = true;
    m_tray.Recheck();
    EXPECT_TRUE(m_tray.IsShown());
    EXPECT_FALSE(m_tray.HideMinimises());
    EXPECT_EQ(m_changes, std::vector<bool>{false});
}

// Remove also cancels the wish for an icon: a recheck that finds a tray must not bring it back,
// while a new Add does.
TEST_F(TrayIconTest, RemovedIconStaysAwayWhenTheTrayTurnsUp) {
    m_available = false;
    m_tray.Add();
    m_tray.Remove();
    m_available = true;
    m_tray.Recheck();
    EXPECT_FALSE(m_tray.IsShown());
    EXPECT_TRUE(m_tray.HideMinimises());

    m_tray.Add();
    EXPECT_TRUE(m_tray.IsShown());
    m_tray.Remove();
    EXPECT_FALSE(m_tray.IsShown());
}

} // namespace
} // namespace gm

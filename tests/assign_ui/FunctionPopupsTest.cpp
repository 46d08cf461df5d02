#include "assign_ui/FunctionPopups.h"

#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "skin/ButtonControls.h"

#include <QPointer>
#include <QTest>
#include <map>
#include <memory>

namespace gm {
namespace {

using test::SentMessage;
using Kind = FunctionPopupEvent::Kind;

constexpr int kRow = 22;

// Centre of row `row` (0-based) of a list at scale 1.
QPoint Row(int row) {
    return {40, 1 + row * kRow + kRow / 2};
}

// A window with the five button selectors in a column, which hands the
// family's messages to the function popups as the main window does.
class SelectorDlg : public test::RecordingDlg {
public:
    static constexpr int kComboTop = 20;
    static constexpr int kComboStep = 30;

    SelectorDlg() {
        onMessage = [this](std::uint32_t message, std::intptr_t first, std::intptr_t second) {
            if (!popups) {
                return;
            }
            FunctionPopupEvent event = popups->OnMessage(message, first, second);
            if (event.kind != Kind::NotMine && event.kind != Kind::Handled) {
                events.push_back(std::move(event));
            }
        };
    }
    void InitUI(const SkinRect&) override {
        for (int i = 0; i < 5; ++i) {
            const int top = kComboTop + i * kComboStep;
            AddControl(1, std::make_unique<CComboButton>(this, 2013 + i,
                                                         SkinRect{20, top, 140, top + 24}, 1028,
                                                         true, true, false));
        }
    }
    std::vector<SentMessage> MessagesNumberedOtherThan(std::uint32_t number) const {
        std::vector<SentMessage> out = messages;
        std::erase_if(out, [number](const SentMessage& m) { return m.message == number; });
        return out;
    }
    CComboButton* Combo(int id) const { return dynamic_cast<CComboButton*>(FindControl(id)); }

    std::unique_ptr<CFunctionPopups> popups;
    std::vector<FunctionPopupEvent> events;
};

class FunctionPopups : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < TextTable.size(); ++i) {
            TextTable[i] = u"T" + std::u16string(QString::number(i).toStdU16String());
        }
        TextTable[textid::DpiLock] = u"DPI Lock";
        m_dlg.ShowModeless();
        m_dlg.popups = std::make_unique<CFunctionPopups>(m_dlg);
    }
    void TearDown() override {
        m_dlg.popups.reset();
        Settle();
        for (auto& t : TextTable) {
            t.clear();
        }
    }
    // Runs the queued closes and deletions.
    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CFunctionPopups& Popups() { return *m_dlg.popups; }

    // Clicks selector `id` on the window.
    CComboPopup* ClickSelector(int id) {
        const QPoint centre = m_dlg.FindControl(id)->GetBounds().ToQRect().center();
        test::Move(&m_dlg, centre);
        test::Press(&m_dlg, centre);
        test::Release(&m_dlg, centre);
        return Popups().FunctionListPopup();
    }
    // Rests the pointer on entry `entry` (1-based) of the function list.
    void Hover(int entry) { test::Move(Popups().FunctionListPopup(), Row(entry - 1)); }
    static void ClickRow(CWndPopup* popup, int row) {
        test::Move(popup, Row(row));
        test::Press(popup, Row(row));
        test::Release(popup, Row(row));
    }
    bool NothingOpen() const { return m_dlg.Popup(1) == nullptr && m_dlg.Popup(2) == nullptr; }

    SelectorDlg m_dlg;
};

TEST_F(FunctionPopups, EverySubListEntryStoresItsNameAndCode) {
    struct Case {
        int group; // function-list entry that opens the sub-list
        int row;   // 0-based row of the sub-list
        std::u16string name;
        FunctionCode code;
    };
    const Case cases[] = {
        {6, 0, u"T40", {0x40, 0x02, 0x00}},
        {6, 1, u"T41", {0x40, 0x03, 0x00}},
        {6, 2, u"T42", {0x40, 0x01, 0x00}},
        {11, 0, u"T45", {0x80, 0x83, 0x01}},
        {11, 1, u"T46", {0x80, 0xB6, 0x00}},
        {11, 2, u"T47", {0x80, 0xB5, 0x00}},
        {11, 3, u"T48", {0x80, 0xB7, 0x00}},
        {11, 4, u"T49", {0x80, 0xCD, 0x00}},
        {11, 5, u"T50", {0x80, 0xE2, 0x00}},
        {11, 6, u"T51", {0x80, 0xE9, 0x00}},
        {11, 7, u"T52", {0x80, 0xEA, 0x00}},
        {11, 8, u"T53", {0x80, 0x8A, 0x01}},
        {11, 9, u"T54", {0x80, 0x92, 0x01}},
        {12, 0, u"T60", {0x70, 0x01, 0x06}},
        {12, 1, u"T61", {0x70, 0x01, 0x19}},
        {12, 2, u"T62", {0x70, 0x01, 0x1B}},
        {12, 3, u"T63", {0x70, 0x01, 0x04}},
        {12, 4, u"T64", {0x70, 0x01, 0x11}},
        {12, 5, u"T65", {0x70, 0x01, 0x16}},
        {12, 6, u"T66", {0x70, 0x01, 0x13}},
        {12, 7, u"T67", {0x70, 0x08, 0x08}},
        {12, 8, u"T68", {0x70, 0x01, 0x1D}},
        {13, 0, u"T75", {0x80, 0x94, 0x01}},
        {13, 1, u"T76", {0x70, 0x04, 0x3D}},
        {13, 2, u"T77", {0x70, 0x08, 0x07}},
        {13, 3, u"T78", {0x70, 0x08, 0x15}},
        {13, 4, u"T79", {0x70, 0x08, 0x51}},
        {13, 5, u"T80", {0x70, 0x08, 0x52}},
        {15, 0, u"DPI Lock-200", {0x50, 0x01, 0x00}},
        {15, 1, u"DPI Lock-300", {0x50, 0x02, 0x00}},
        {15, 2, u"DPI Lock-400", {0x50, 0x03, 0x00}},
        {15, 3, u"DPI Lock-500", {0x50, 0x04, 0x00}},
        {15, 4, u"DPI Lock-600", {0x50, 0x05, 0x00}},
        {15, 5, u"DPI Lock-700", {0x50, 0x06, 0x00}},
        {15, 6, u"DPI Lock-800", {0x50, 0x07, 0x00}},
        {15, 7, u"DPI Lock-900", {0x50, 0x08, 0x00}},
        {15, 8, u"DPI Lock-1000", {0x50, 0x09, 0x00}},
        {15, 9, u"DPI Lock-1100", {0x50, 0x0A, 0x00}},
        {15, 10, u"DPI Lock-1200", {0x50, 0x0B, 0x00}},
    };
    // The message each sub-list's click reaches the window with.
    const std::map<int, std::uint32_t> choiceMessage{
        {6, 1041}, {11, 1044}, {12, 1161}, {13, 1158}, {15, 1155}};
    std::map<int, int> rowsSeen;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.group << " row " << c.row);
        ASSERT_NE(ClickSelector(2015), nullptr);
        Hover(c.group);
        CFunctionSubPopup* sub = Popups().SubListPopup();
        ASSERT_NE(sub, nullptr);
        rowsSeen[c.group] = static_cast<int>(sub->Items().size());
        m_dlg.ClearRecords();
        m_dlg.events.clear();
        ClickRow(sub, c.row);

        const auto sent = m_dlg.MessagesNumbered(choiceMessage.at(c.group));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, 2015);
        ASSERT_EQ(m_dlg.events.size(), 1u);
        const FunctionPopupEvent& event = m_dlg.events[0];
        EXPECT_EQ(event.kind, Kind::Chosen);
        EXPECT_EQ(event.selectorId, 2015);
        EXPECT_EQ(event.name, c.name);
        EXPECT_EQ(event.code, c.code);
        EXPECT_EQ(event.macro, nullptr);
        // A choice closes both lists at once.
        EXPECT_TRUE(NothingOpen());
        Settle();
    }
    // No row of any sub-list went untested.
    EXPECT_EQ(rowsSeen, (std::map<int, int>{{6, 3}, {11, 10}, {12, 9}, {13, 6}, {15, 11}}));
}

TEST_F(FunctionPopups, TheDpiLockListShowsTheValuesAndStoresThemUnderItsName) {
    ClickSelector(2013);
    Hover(15);
    CFunctionSubPopup* lock = Popups().SubListPopup();
    ASSERT_NE(lock, nullptr);
    EXPECT_NE(dynamic_cast<CDPILockPopup*>(lock), nullptr);
    std::vector<std::u16string> shown;
    for (const PopupItem& item : lock->Items()) {
        shown.push_back(item.label);
    }
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"200", u"300", u"400", u"500", u"600", u"700",
                                                  u"800", u"900", u"1000", u"1100", u"1200"}));
    // The name follows the language: it is made when the row is chosen.
    TextTable[textid::DpiLock] = u"Lock";
    ClickRow(lock, 6);
    ASSERT_EQ(m_dlg.events.size(), 1u);
    EXPECT_EQ(m_dlg.events[0].name, u"Lock-800");
}

TEST_F(FunctionPopups, MovingFromEntry11To12SwapsTheSubLists) {
    CComboPopup* list = ClickSelector(2014);
    ASSERT_NE(list, nullptr);
    m_dlg.ClearRecords();
    Hover(11);
    QPointer<CFunctionSubPopup> multimedia = Popups().SubListPopup();
    ASSERT_TRUE(multimedia);
    EXPECT_NE(dynamic_cast<CMultimediaPopup*>(multimedia.data()), nullptr);
    // Beside the list, its first row level with entry 11.
    EXPECT_EQ(multimedia->pos(), list->pos() + QPoint(list->width(), 10 * kRow));

    Hover(12);
    QPointer<CFunctionSubPopup> office = Popups().SubListPopup();
    ASSERT_TRUE(office);
    EXPECT_NE(dynamic_cast<COfficePopup*>(office.data()), nullptr);
    EXPECT_EQ(office->pos(), list->pos() + QPoint(list->width(), 11 * kRow));
    Settle();
    EXPECT_FALSE(multimedia);
    EXPECT_TRUE(office && office->isVisible());
    EXPECT_EQ(Popups().FunctionListPopup(), list);

    // Coming back to the open group from its sub-list keeps that sub-list;
    // a plain entry closes it.
    Hover(13);
    QPointer<CFunctionSubPopup> windows = Popups().SubListPopup();
    EXPECT_NE(dynamic_cast<CWindowsManagePopup*>(windows.data()), nullptr);
    list->HandleMouseLeave(QPoint(-10, -10));
    Hover(13);
    EXPECT_EQ(Popups().SubListPopup(), windows);
    Hover(14);
    EXPECT_EQ(Popups().SubListPopup(), nullptr);
    Settle();
    EXPECT_FALSE(office);
    EXPECT_FALSE(windows);
    EXPECT_EQ(Popups().FunctionListPopup(), list);
    EXPECT_EQ(m_dlg.MessagesNumberedOtherThan(msg::PopupClosed),
              (std::vector<SentMessage>{{1043, 2014, 11},
                                        {1160, 2014, 12},
                                        {1157, 2014, 13},
                                        {1157, 2014, 13},
                                        {1033, 2014, 14}}));
}

TEST_F(FunctionPopups, DirectEntriesReachTheWindowAsAChoice) {
    struct Case {
        int entry;
        std::u16string name;
        FunctionCode code;
    };
    const Case cases[] = {
        {2, u"T21", {0x10, 0x02, 0x00}},
        {8, u"T27", {0x30, 0x32, 0x03}}, // a fixed fire key needs no dialog
        {16, u"T34", {0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CComboPopup* list = ClickSelector(2017);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(m_dlg.Combo(2017)->IsOpen());
        m_dlg.ClearRecords();
        m_dlg.events.clear();
        ClickRow(list, c.entry - 1);
        // (A press on the first four entries asks for the sub-list to come
        // to the front; its message carries no selector.)
        std::vector<SentMessage> sent = m_dlg.MessagesNumbered(1027);
        std::erase(sent, SentMessage{1027, 0, 0});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, 2017);
        ASSERT_EQ(m_dlg.events.size(), 1u);
        EXPECT_EQ(m_dlg.events[0].kind, Kind::Chosen);
        EXPECT_EQ(m_dlg.events[0].selectorId, 2017);
        EXPECT_EQ(m_dlg.events[0].name, c.name);
        EXPECT_EQ(m_dlg.events[0].code, c.code);
        EXPECT_TRUE(NothingOpen());
        EXPECT_FALSE(m_dlg.Combo(2017)->IsOpen());
        Settle();
    }
    // Group entries choose nothing when clicked.
    CComboPopup* list = ClickSelector(2017);
    m_dlg.events.clear();
    for (int entry : {6, 11, 12, 13, 15}) {
        ClickRow(list, entry - 1);
    }
    EXPECT_TRUE(m_dlg.events.empty());
    EXPECT_EQ(Popups().FunctionListPopup(), list);
}

TEST_F(FunctionPopups, DialogEntriesHandTheSelectorOverOnceTheListIsGone) {
    struct Case {
        int entry;
        std::uint32_t handOver;
        std::uint32_t run;
        Kind kind;
    };
    const Case cases[] = {
        {7, 1062, 1061, Kind::RunFireKeyDialog},
        {9, 1065, 1064, Kind::RunMacroSelection},
        {10, 1035, 1034, Kind::RunShortcutDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CComboPopup* list = ClickSelector(2016);
        ASSERT_NE(list, nullptr);
        m_dlg.ClearRecords();
        m_dlg.events.clear();
        ClickRow(list, c.entry - 1);
        EXPECT_EQ(m_dlg.MessagesNumbered(c.handOver),
                  (std::vector<SentMessage>{{c.handOver, 2016, 0}}));
        // The dialog waits for the click to finish: nothing to run yet.
        EXPECT_TRUE(m_dlg.events.empty());
        EXPECT_TRUE(NothingOpen());
        EXPECT_EQ(Popups().PendingSelector(), 2016);
        Settle();
        EXPECT_EQ(m_dlg.MessagesNumbered(c.run), (std::vector<SentMessage>{{c.run, 2016, 0}}));
        ASSERT_EQ(m_dlg.events.size(), 1u);
        EXPECT_EQ(m_dlg.events[0].kind, c.kind);
        EXPECT_EQ(m_dlg.events[0].selectorId, 2016);
    }
}

TEST_F(FunctionPopups, AClickElsewhereClosesTheListsButOpeningASubListDoesNot) {
    m_dlg.activateWindow();
    // Guarded: a list closed too early must fail the test, not crash it.
    QPointer<CComboPopup> list = ClickSelector(2013);
    ASSERT_TRUE(list);
    const auto active = [](const QPointer<CComboPopup>& w) { return w && w->isActiveWindow(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return active(list); }, 1000));
    Hover(12);
    QPointer<CFunctionSubPopup> sub = Popups().SubListPopup();
    ASSERT_TRUE(sub);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub && sub->isActiveWindow(); }, 1000));
    Settle();
    // The list lost the activation to its own sub-list and stays.
    EXPECT_FALSE(m_dlg.MessagesNumbered(1029).empty());
    EXPECT_EQ(Popups().FunctionListPopup(), list);

    // Leaving the group hands the activation back to the list, so a click
    // elsewhere still finds it.
    Hover(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return active(list); }, 1000));
    Settle();
    EXPECT_EQ(Popups().FunctionListPopup(), list);
    Hover(6);
    ASSERT_NE(Popups().SubListPopup(), nullptr);

    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return NothingOpen(); }, 1000));
    EXPECT_FALSE(m_dlg.Combo(2013)->IsOpen());
}

TEST_F(FunctionPopups, ListsOpenWhereTheScreenHasRoom) {
    const QRect area = DesktopWorkArea();
    // Selector 2017 near the bottom right corner of the screen.
    m_dlg.move(area.right() + 1 - 150, area.bottom() + 1 - 200);
    const SkinRect combo = m_dlg.FindControl(2017)->GetBounds();
    const QPoint comboTop = m_dlg.mapToGlobal(QPoint(combo.left, combo.top));
    CComboPopup* list = ClickSelector(2017);
    ASSERT_NE(list, nullptr);
    // Above the selector, pushed left to end at the screen's edge.
    EXPECT_EQ(list->geometry().bottom() + 1, comboTop.y());
    EXPECT_EQ(list->geometry().right(), area.right());
    Hover(6);
    CFunctionSubPopup* sub = Popups().SubListPopup();
    ASSERT_NE(sub, nullptr);
    // On the left of the list, as there is no room on the right.
    EXPECT_EQ(sub->geometry().right() + 1, list->x());
    EXPECT_EQ(sub->y(), list->y() + 5 * kRow);
    // A sub-list longer than the room below its row moves up to the screen's end.
    Hover(11);
    sub = Popups().SubListPopup();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry().bottom(), area.bottom());

    // With room below, the list hangs under its selector.
    Popups().CloseAll();
    Settle();
    m_dlg.move(area.topLeft());
    const SkinRect first = m_dlg.FindControl(2013)->GetBounds();
    list = ClickSelector(2013);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pos(), m_dlg.mapToGlobal(QPoint(first.left, first.bottom)));
}

} // namespace
} // namespace gm

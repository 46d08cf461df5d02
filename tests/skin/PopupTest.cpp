/*
 * Opens popup lists on a recording owner window, drives them mostly by calling their mouse
 * handlers with row coordinates, and compares the messages the owner receives. The fixture fills
 * the text table first, because labels are checked against it, and afterwards closes what is left
 * and runs the deferred deletions. Highlighting a row already sends a message, so many tests clear
 * the records between the move and the action they judge. Later tests use real activation, close,
 * mouse and key events to check how a popup ends and what it reports then.
 */
#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "skin/ComboPopups.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace gm {
namespace {

using test::RecordingDlg;
using test::SentMessage;

// Both numbers go into Create and come back in the messages: kResult as the message that reports a
// choice, kContext as its first parameter. The profile list puts 2 or 11 there instead.
constexpr std::uint32_t kResult = 1030;
constexpr std::int32_t kContext = 2013;

// Centre of row `row` of a popup with rows `height` high (scale 1).
QPoint Row(int row, int height = 22) {
    // The leading 1 is the border above the first row. Row(5) is y = 1 + 110 + 11 = 122, the
    // middle of the band from 111 to 133.
    return {40, 1 + row * height + height / 2};
}

class Popups : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 300; ++i) {
            // Entry i ends in letter i % 26, so entries 22 and 48 are both "textW". A matching
            // label narrows down the entry but does not prove its number.
            TextTable[static_cast<std::size_t>(i)] =
                u"text" + std::u16string(1, char16_t(u'A' + i % 26));
        }
        TextTable[textid::LeftClick] = u"Left";
    }
    // Popups are closed while their owner m_dlg still exists. Closing only queues the deletion and
    // no event loop runs here, so the queued deletions are carried out by hand; otherwise a popup
    // would outlive its test.
    void TearDown() override {
        for (auto& t : TextTable) {
            t.clear();
        }
        for (auto& p : m_created) {
            if (p) {
                p->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A closed popup deletes itself, so the returned pointer must not be used once deferred
    // deletions have run. The 10 by 10 rectangle does not set the size, which comes from the rows.
    template <class P> P* Open(P* popup) {
        popup->Create(&m_dlg, QRect(100, 100, 10, 10), kResult, kContext);
        m_created.emplace_back(popup);
        return popup;
    }
    // Call this just for a message that reports a choice. Others carry 0 or a small number here,
    // which is no address.
    const PopupResult* ResultOf(const SentMessage& m) const {
        return reinterpret_cast<const PopupResult*>(m.second);
    }

    RecordingDlg m_dlg;
    std::vector<QPointer<CWndPopup>> m_created;
};

// Sixteen rows of 22 and a border pixel at both ends give 16 * 22 + 2 = 354. The second row runs
// from 1 + 22 = 23 to 45. Scale 2 doubles these numbers exactly.
TEST_F(Popups, RowsAreLaidOutFromTheirHeightAndWidth) {
    struct Case {
        double scale;
        QSize size;
        SkinRect second;
    };
    for (const Case c :
         {Case{1.0, {162, 354}, {1, 23, 161, 45}}, Case{2.0, {324, 708}, {2, 46, 322, 90}}}) {
        test::ScaleGuard scale(c.scale);
        auto* popup = Open(new CComboPopup({}));
        EXPECT_EQ(popup->size(), c.size) << c.scale;
        ASSERT_EQ(popup->Items().size(), 16u);
        EXPECT_EQ(popup->Items()[1].rect, c.second) << c.scale;
    }
}

TEST_F(Popups, ReRendersOnlyWhenTheHighlightedRowChanges) {
    auto* popup = Open(new CComboPopup({}));
    const int afterCreate = popup->RenderCount();
    popup->HandleMouseMove(Row(0));
    // Still inside row 0, which ends at y = 23: the move goes from 12 to 15 and must cost neither
    // a render nor a message.
    popup->HandleMouseMove(Row(0) + QPoint(5, 3));
    EXPECT_EQ(popup->RenderCount(), afterCreate + 1);
    EXPECT_EQ(popup->HoverIndex(), 0);
    // The second parameter is the row plus one, so row 5 is reported with 6, while the message
    // number itself differs from row to row.
    popup->HandleMouseMove(Row(5));
    popup->HandleMouseMove(Row(5) + QPoint(-5, 2));
    EXPECT_EQ(popup->RenderCount(), afterCreate + 2);
    // Each new highlight tells the owner which row it is on.
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{1033, kContext, 1}, {1040, kContext, 6}}));
    popup->HandleMouseLeave(QPoint(-10, -10));
    EXPECT_EQ(popup->HoverIndex(), -1);
    EXPECT_EQ(popup->RenderCount(), afterCreate + 3);
}

// Rows 6 and 8 send 1062 and 1065 when chosen, so an empty record at the end shows that neither
// the pressed row nor the one under the pointer was taken.
TEST_F(Popups, PressSlideAndReleaseChoosesNothing) {
    auto* popup = Open(new CComboPopup({}));
    popup->HandleMouseMove(Row(6));
    popup->HandleLButtonDown(Row(6));
    popup->HandleMouseMove(Row(8)); // the highlight stays while the button is held
    EXPECT_EQ(popup->HoverIndex(), 6);
    popup->HandleMouseHover(Row(8)); // nor does resting on the other row move it
    EXPECT_EQ(popup->HoverIndex(), 6);
    m_dlg.ClearRecords();
    popup->HandleLButtonUp(Row(8));
    EXPECT_EQ(popup->HoverIndex(), -1);
    EXPECT_TRUE(m_dlg.messages.empty());
}

// The two loops together cover all 16 rows: eleven that send exactly one message and five that
// send none. A fresh popup for each row keeps a highlight from carrying over.
TEST_F(Popups, FunctionListChoices) {
    struct Case {
        int row;
        SentMessage expected; // second parameter 1 stands for "the result record"
        std::array<std::uint8_t, 3> value;
    };
    // The middle byte does not follow the row order: row 3 gives 0x10 and row 4 gives 0x08. Rows
    // 6, 8 and 9 send their own message number, with 0 instead of a record.
    const Case cases[] = {
        {0, {kResult, kContext, 1}, {0x10, 0x01, 0x00}},
        {1, {kResult, kContext, 1}, {0x10, 0x02, 0x00}},
        {2, {kResult, kContext, 1}, {0x10, 0x04, 0x00}},
        {3, {kResult, kContext, 1}, {0x10, 0x10, 0x00}},
        {4, {kResult, kContext, 1}, {0x10, 0x08, 0x00}},
        {6, {1062, kContext, 0}, {}},
        {7, {kResult, kContext, 1}, {0x30, 0x32, 0x03}},
        {8, {1065, kContext, 0}, {}},
        {9, {1035, kContext, 0}, {}},
        {13, {kResult, kContext, 1}, {0x60, 0x04, 0x00}},
        {15, {kResult, kContext, 1}, {0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        auto* popup = Open(new CComboPopup({}));
        popup->HandleMouseMove(Row(c.row));
        m_dlg.ClearRecords();
        popup->ReleaseAt(Row(c.row).x(), Row(c.row).y());
        ASSERT_EQ(m_dlg.messages.size(), 1u) << c.row;
        const SentMessage& m = m_dlg.messages[0];
        EXPECT_EQ(m.message, c.expected.message) << c.row;
        EXPECT_EQ(m.first, c.expected.first) << c.row;
        // The record's address cannot be known in advance, so the marker 1 selects a comparison of
        // its contents.
        if (c.expected.second == 1) {
            EXPECT_EQ(ResultOf(m)->value, c.value) << c.row;
            EXPECT_EQ(ResultOf(m)->valueCount, 3u);
            EXPECT_EQ(ResultOf(m)->label, popup->Items()[static_cast<std::size_t>(c.row)].label);
        } else {
            EXPECT_EQ(m.second, 0) << c.row;
        }
    }
    // Rows with a sub-list choose nothing themselves.
    for (int row : {5, 10, 11, 12, 14}) {
        auto* popup = Open(new CComboPopup({}));
        popup->HandleMouseMove(Row(row));
        m_dlg.ClearRecords();
        popup->ReleaseAt(Row(row).x(), Row(row).y());
        EXPECT_TRUE(m_dlg.messages.empty()) << row;
    }
}

// A press sends kResult with both parameters 0. The owner can tell it from a choice, which has
// kContext first and a record's address second and waits for the release.
TEST_F(Popups, APressOnAClickRowOnlyRaisesTheOwnersSubLists) {
    auto* popup = Open(new CComboPopup({}));
    popup->HandleMouseMove(Row(2));
    m_dlg.ClearRecords();
    popup->HandleLButtonDown(Row(2));
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{kResult, 0, 0}}));
    popup->HandleMouseMove(Row(4)); // held: no new highlight
    m_dlg.ClearRecords();
    popup->HandleLButtonDown(Row(2));
    popup->HandleLButtonUp(Row(2));
    ASSERT_EQ(m_dlg.messages.size(), 2u);
    EXPECT_EQ(ResultOf(m_dlg.messages[1])->label, u"textW"); // text 22
}

TEST_F(Popups, LightingAndInsertActionSendTheirCode) {
    auto* lighting = Open(new CComboLightingPopup({}));
    lighting->HandleMouseMove(Row(2));
    m_dlg.ClearRecords();
    lighting->HandleLButtonUp(Row(2));
    ASSERT_EQ(m_dlg.messages.size(), 1u);
    EXPECT_EQ(ResultOf(m_dlg.messages[0])->valueCount, 1u);
    EXPECT_EQ(ResultOf(m_dlg.messages[0])->value[0], 7); // third row: effect 7
    EXPECT_EQ(ResultOf(m_dlg.messages[0])->label, TextTable[106]);

    auto* insert = Open(new CComboActionInsertPopup({}));
    EXPECT_EQ(insert->size(), QSize(118, 9 * 22 + 2));
    insert->HandleMouseMove(Row(3));
    m_dlg.ClearRecords();
    insert->HandleLButtonUp(Row(3));
    ASSERT_EQ(m_dlg.messages.size(), 1u);
    EXPECT_EQ(ResultOf(m_dlg.messages[0])->value[0], 3); // code 4, sent as 3
    EXPECT_EQ(ResultOf(m_dlg.messages[0])->label, TextTable[205]);
}

// One popup serves all the cases, as it keeps working after a choice. Its rows are 25 high, hence
// the height given to Row. Profile n stands in row n + 1, below the title.
TEST_F(Popups, ProfileListIgnoresItsTitleRowAndEmptyNames) {
    auto* popup = Open(new CComboProfilePopup({}));
    EXPECT_EQ(popup->Items()[3].label, u"defaultProfile3");
    popup->SetProfileName(0, u"FPS");
    popup->SetProfileName(2, u"");
    struct Case {
        int row;
        std::vector<SentMessage> left;
        std::vector<SentMessage> right;
    };
    // The first parameter tells the button, 2 for left and 11 for right. The second is the row
    // plus one, so row 5 sends 6.
    const Case cases[] = {
        {0, {}, {}},                                // the title row
        {1, {{kResult, 2, 2}}, {{kResult, 11, 2}}}, // "FPS"
        {3, {}, {}},                                // a profile without a name
        {5, {{kResult, 2, 6}}, {{kResult, 11, 6}}},
        {6, {{kResult, 2, 7}}, {}}, // the command row has no right-click menu
    };
    for (const Case& c : cases) {
        popup->HandleMouseMove(Row(c.row, 25));
        m_dlg.ClearRecords();
        popup->HandleLButtonUp(Row(c.row, 25));
        EXPECT_EQ(m_dlg.messages, c.left) << c.row;
        m_dlg.ClearRecords();
        popup->HandleRButtonUp(Row(c.row, 25));
        EXPECT_EQ(m_dlg.messages, c.right) << c.row;
    }
}

TEST_F(Popups, LosingActivationTellsTheOwnerByKind) {
    struct Case {
        CWndPopup* popup;
        std::uint32_t message;
    };
    // All four are open before the first case runs. The handler is called directly, so the outcome
    // does not depend on which window is really active.
    const Case cases[] = {{Open(new CComboPopup({})), 1029},
                          {Open(new CComboProfilePopup({})), 1126},
                          {Open(new CComboLightingPopup({})), 1146},
                          {Open(new CComboActionInsertPopup({})), 1168}};
    for (const Case& c : cases) {
        m_dlg.ClearRecords();
        c.popup->OnActivationLost();
        EXPECT_EQ(m_dlg.messages,
                  (std::vector<SentMessage>{{c.message, kContext, c.popup->PopupKind()}}));
    }
    // This popup is never opened, so it can live on the stack. Kind 4 has no message for a lost
    // activation, which the empty optional expresses.
    CWndPopup silent(4);
    EXPECT_FALSE(DeactivationMessage(silent.PopupKind()).has_value());
}

TEST_F(Popups, AnOpenedPopupIsActiveAndAClickElsewhereTellsTheOwner) {
    m_dlg.ShowModeless();
    m_dlg.activateWindow();
    // The window system grants activation some time after the request, so the test polls for up to
    // a second.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_dlg.isActiveWindow(); }, 1000));
    auto* popup = Open(new CComboPopup({}));
    EXPECT_TRUE(QTest::qWaitFor([popup] { return popup->isActiveWindow(); }, 1000));
    m_dlg.ClearRecords();
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&elsewhere] { return elsewhere.isActiveWindow(); }, 1000));
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{1029, kContext, 0}}));
}

TEST(PopupWindowKinds, ListsArePopupWindowsOnlyOnNativeWaylandWhereOnlyTheyMayHoldThePointer) {
    struct Case {
        const char* platform;
        Qt::WindowType listKind;
        bool dialogMayGrab;
    };
    const Case cases[] = {{"xcb", Qt::Tool, true},
                          {"offscreen", Qt::Tool, true},
                          {"wayland", Qt::Popup, false},
                          {"wayland-egl", Qt::Popup, false}};
    for (const Case& c : cases) {
        const QString platform = QString::fromLatin1(c.platform);
        const Qt::WindowFlags flags = PopupWindowFlags(platform);
        // The flags also hold hints such as the frameless one, so the window type is masked out
        // before the comparison.
        EXPECT_EQ(flags & Qt::WindowType_Mask, c.listKind) << c.platform;
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint)) << c.platform;
        EXPECT_EQ(PointerGrabAllowed(platform, Qt::Dialog), c.dialogMayGrab) << c.platform;
        EXPECT_EQ(PointerGrabAllowed(platform, Qt::Window), c.dialogMayGrab) << c.platform;
        EXPECT_TRUE(PointerGrabAllowed(platform, Qt::Popup)) << c.platform;
    }
}

TEST_F(Popups, APopupWindowClosedByTheWindowSystemTellsTheOwnerAsALostActivation) {
    // Shown first so that the owner has a native window for the transient parent check. Passing
    // the Wayland flags by hand gives a Qt::Popup on the offscreen platform too.
    m_dlg.ShowModeless();
    auto* list = new CComboPopup({});
    list->Create(&m_dlg, QRect(100, 100, 10, 10), kResult, kContext, PopupWindowFlags(u"wayland"));
    m_created.emplace_back(list);
    EXPECT_EQ(list->windowType(), Qt::Popup);
    // Placed relative to its owner, which the window system learns from the parent.
    EXPECT_EQ(list->parentWidget(), &m_dlg);
    EXPECT_EQ(list->windowHandle()->transientParent(), m_dlg.windowHandle());

    // A click elsewhere: the window system closes the list itself.
    m_dlg.ClearRecords();
    list->close();
    EXPECT_EQ(m_dlg.messages,
              (std::vector<SentMessage>{{1029, kContext, 0}, {msg::PopupClosed, 0, 0}}));

    // Closed by its owner, there is no loss to report.
    auto* again = new CComboPopup({});
    again->Create(&m_dlg, QRect(100, 100, 10, 10), kResult, kContext, PopupWindowFlags(u"wayland"));
    QPointer<CWndPopup> guard(again);
    m_dlg.ClearRecords();
    // PostClose takes effect when events are processed. PopupClosed is then sent alone, without
    // the 1029 that comes first when the list is closed from outside.
    again->PostClose();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dlg.messages, (std::vector<SentMessage>{{msg::PopupClosed, 0, 0}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

TEST_F(Popups, TheTopmostPopupWindowHandsThePointerToTheListBelowAndClosesOnAPressElsewhere) {
    m_dlg.ShowModeless();
    const Qt::WindowFlags popup = PopupWindowFlags(u"wayland");
    auto* list = new CComboPopup({});
    list->Create(&m_dlg, QRect(100, 100, 10, 10), kResult, kContext, popup);
    m_created.emplace_back(list);
    auto* sub = new CComboPopup({});
    sub->Create(&m_dlg, QRect(100 + list->width() + 50, 100, 10, 10), kResult, kContext, popup);
    m_created.emplace_back(sub);

    // Over row 3 of the list below: the sub-list on top gets the move.
    const QPoint overList = list->mapToGlobal(Row(3));
    // The topmost Qt::Popup receives mouse events even outside its own area. The event therefore
    // goes to the sub-list with a local position beyond its left edge, and the global position
    // must lead it to the list below.
    QMouseEvent move(QEvent::MouseMove, sub->mapFromGlobal(overList), overList, Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &move);
    EXPECT_EQ(list->HoverIndex(), 3);
    EXPECT_EQ(sub->HoverIndex(), -1);

    // A press over no list closes the topmost one, which tells the owner.
    m_dlg.ClearRecords();
    // The two lists start at the same height and are equally tall, so a point 40 pixels below one
    // is under neither.
    const QPoint nowhere(list->geometry().left(), list->geometry().bottom() + 40);
    QMouseEvent press(QEvent::MouseButtonPress, sub->mapFromGlobal(nowhere), nowhere,
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &press);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(m_dlg.messages,
              (std::vector<SentMessage>{{1029, kContext, 0}, {msg::PopupClosed, 0, 0}}));
    EXPECT_TRUE(list->isVisible());
}

TEST_F(Popups, ClosingTellsTheOwnerAndDeletesThePopup) {
    QPointer<CWndPopup> popup = Open(new CComboLightingPopup({}));
    m_dlg.SetPopup(9, popup);
    popup->close();
    EXPECT_EQ(m_dlg.messages.back(), (SentMessage{msg::PopupClosed, 0, 0}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup);
    EXPECT_EQ(m_dlg.Popup(9), nullptr);
}

TEST_F(Popups, EscapeClosesAPopupAndTellsTheOwnerAsAClickElsewhereWould) {
    m_dlg.ShowModeless();
    // Escape in the popup itself, for a kind that reports losing activation
    // and for one that reports nothing.
    for (CWndPopup* opened :
         {static_cast<CWndPopup*>(Open(new CComboPopup({}))), Open(new CWndPopup(4))}) {
        QPointer<CWndPopup> popup = opened;
        m_dlg.SetPopup(3, popup);
        m_dlg.ClearRecords();
        QTest::keyClick(popup, Qt::Key_Escape);
        std::vector<SentMessage> expected;
        if (popup->PopupKind() == 0) {
            expected.push_back({1029, kContext, 0});
        }
        expected.push_back({msg::PopupClosed, 0, 0});
        EXPECT_EQ(m_dlg.messages, expected) << popup->PopupKind();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(popup);
        EXPECT_EQ(m_dlg.Popup(3), nullptr);
    }

    // Escape that reaches the owner while its popups are open closes them
    // all, and only them.
    QPointer<CWndPopup> list = Open(new CComboLightingPopup({}));
    QPointer<CWndPopup> menu = Open(new CComboProfilePopup({}));
    m_dlg.SetPopup(1, list);
    m_dlg.SetPopup(2, menu);
    // The two registered popups use up this Escape, so the window stays open until a second one
    // arrives.
    QTest::keyClick(&m_dlg, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list);
    EXPECT_FALSE(menu);
    EXPECT_TRUE(m_dlg.isVisible());
    QTest::keyClick(&m_dlg, Qt::Key_Escape);
    EXPECT_FALSE(m_dlg.isVisible()) << "with nothing open, Escape is the window's again";
}

TEST_F(Popups, HighlightedRowsUseTheOverPicture) {
    test::TempSkins skins;
    skins.Add("menu_nr.png", {10, 10}, Qt::darkBlue);
    skins.Add("menu_ov.png", {10, 10}, Qt::darkGreen);
    skins.Add("menusub_nr.png", {10, 10}, Qt::darkRed);
    skins.Add("menusub_ov.png", {10, 10}, Qt::darkYellow);
    auto* popup = Open(new CComboPopup(PopupRowImages::MenuImages()));
    popup->HandleMouseMove(Row(5));
    // Read after the move, since highlighting renders again. The samples at x = 3 lie just inside
    // the border. Rows 5 and 10 have a sub-list and use the menusub files; row 0 uses the menu
    // ones.
    const QImage& image = popup->RenderedImage();
    EXPECT_EQ(image.pixelColor(3, Row(0).y()), QColor(Qt::darkBlue));
    EXPECT_EQ(image.pixelColor(3, Row(5).y()), QColor(Qt::darkYellow)); // sub-list row, highlighted
    EXPECT_EQ(image.pixelColor(3, Row(10).y()), QColor(Qt::darkRed));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)); // the border
}

} // namespace
} // namespace gm

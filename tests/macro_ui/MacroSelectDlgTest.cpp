/*
 * Tests the dialog in which a user picks one macro from the folder tree, along with the scroll
 * rule behind its list. The dialog shares the fixture's library and selection, so opening it
 * closes the folders and clears the selection there, and clicks show up in both. Confirming a
 * macro sends the owner a message carrying the caller's number and accepts the dialog; confirming
 * a folder or nothing only records a notice. Input goes to the dialog as mouse, wheel and key
 * events or as scroll bar messages, and RunMacroSelection is tested with a callback that plays the
 * user.
 */
#include "macro_ui/MacroSelectDlg.h"

#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "macro/MacroLibraryTree.h"
#include "macro_ui/MacroListControls.h"
#include "skin/OpenDialogRegistry.h"
#include "skin/ScrollBar.h"
#include "skin/SkinGeometry.h"

#include <QTest>
#include <QWheelEvent>
#include <algorithm>

namespace gm {
namespace {

// The caller owns the result and hands it to the tree when placing the item.
std::unique_ptr<MacroKey> NewMacro(std::u16string name, std::uint32_t index) {
    auto macro = std::make_unique<MacroKey>();
    macro->name = std::move(name);
    macro->macroKeyIndex = index;
    return macro;
}

class MacroSelectDlgTest : public ::testing::Test {
protected:
    // An arbitrary number that must come back unchanged as the first parameter of the message to
    // the owner.
    static constexpr std::intptr_t kButtonWParam = 3;

    void SetUp() override {
        TextTable[textid::Ok] = u"OK";
        TextTable[textid::Attention] = u"Attention";
        TextTable[textid::Macros] = u"Macros";
        TextTable[textid::ChooseAMacro] = u"Choose a macro";
        // Games (open) { Jump, Sub (open) { Deep } }, Solo; the manager left
        // the folders open and Deep selected.
        m_library.PlaceFolderItem(u"Games", MacroItemLocation::At(0), 1);
        // A location lists the position at each level: At(0, 1, 0) is the first item of the second
        // item of the first folder, here Deep inside Sub inside Games. Folders are placed before
        // what they hold.
        m_library.PlaceMacroItem(u"Jump", MacroItemLocation::At(0, 0), NewMacro(u"Jump", 1));
        m_library.PlaceFolderItem(u"Sub", MacroItemLocation::At(0, 1), 1);
        m_library.PlaceMacroItem(u"Deep", MacroItemLocation::At(0, 1, 0), NewMacro(u"Deep", 2));
        m_library.PlaceMacroItem(u"Solo", MacroItemLocation::At(1), NewMacro(u"Solo", 3));
        m_selection = MacroItemLocation::At(0, 1, 0);
    }
    void TearDown() override { TextTable.fill(u""); }

    // Shows the dialog without blocking, so a test can go on to click in it. A notice is kept as
    // "title: text", which lets one comparison check both. The returned dialog is a local of the
    // test and so is destroyed before the library, selection and owner it was given.
    std::unique_ptr<CMacroSelectDlg> Open() {
        auto dlg = std::make_unique<CMacroSelectDlg>(
            m_library, m_selection, kButtonWParam,
            [this](QWidget*, const std::u16string& title, const std::u16string& text) {
                m_notices.push_back(title + u": " + text);
            },
            &m_owner);
        dlg->ShowModeless();
        return dlg;
    }
    static CEditShowList& List(const CMacroSelectDlg& dlg) {
        return *dynamic_cast<CEditShowList*>(dlg.FindControl(selectid::TreeList));
    }
    static CVScrollBar& Bar(const CMacroSelectDlg& dlg) {
        return *dynamic_cast<CVScrollBar*>(dlg.FindControl(selectid::TreeScrollBar));
    }
    // A point on the name of the shown row (right of any folder image).
    static QPoint RowPoint(const CMacroSelectDlg& dlg, int screenRow) {
        const SkinRect r = List(dlg).GetBounds();
        // Rows are 20 units high before scaling, so 20 * screenRow + 10 is the middle of a row:
        // row 1 gives 30. The row counts from the top of the list as shown, not from the start of
        // the library.
        return QPoint(r.left + geometry::Scaled(120, UiScale),
                      r.top + geometry::Scaled(20 * screenRow + 10, UiScale));
    }
    static void ClickAt(CDlgBase& dlg, QPoint p) {
        test::Move(&dlg, p);
        test::Press(&dlg, p);
        test::Release(&dlg, p);
    }
    static void Click(CDlgBase& dlg, std::uint32_t id) {
        ClickAt(dlg, dlg.FindControl(id)->GetBounds().ToQRect().center());
    }
    // Follows the order in which Qt reports a double click: press, release, double click, release.
    // The first click therefore selects the row before the double click acts on it.
    static void DoubleClickAt(CDlgBase& dlg, QPoint p) {
        ClickAt(dlg, p);
        test::DoubleClick(&dlg, p);
        test::Release(&dlg, p);
    }
    // A delta of 120 is one notch of a usual wheel; positive turns it up, negative down. The event
    // goes to the dialog itself, which has to decide from the point whether the list is meant.
    static void Wheel(CDlgBase& dlg, QPoint p, int delta) {
        QWheelEvent e(QPointF(p), QPointF(dlg.mapToGlobal(p)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&dlg, &e);
    }

    MacroLibraryTree m_library;
    MacroSelection m_selection;
    test::RecordingDlg m_owner;
    std::vector<std::u16string> m_notices;
};

TEST_F(MacroSelectDlgTest, OpensWithEveryFolderClosedAndNothingSelected) {
    for (const double scale : {1.0, 2.0}) {
        // The scale has to be set before the dialog is opened, because the expected sizes and
        // bounds are scaled by it.
        test::ScaleGuard guard(scale);
        // The dialog of the previous pass closed both folders and cleared the selection, so the
        // starting state is set up again; otherwise the second pass would prove nothing about
        // closing them.
        m_library.SetFolderOpen(MacroItemLocation::At(0), true);
        m_library.SetFolderOpen(MacroItemLocation::At(0, 1), true);
        m_selection = MacroItemLocation::At(0, 1, 0);
        auto dlg = Open();
        EXPECT_EQ(dlg->size(), QSize(geometry::Scaled(528, scale), geometry::Scaled(365, scale)));
        EXPECT_EQ(List(*dlg).GetBounds(), geometry::ScaledRect({25, 54, 488, 323}, scale));
        EXPECT_EQ(Bar(*dlg).GetBounds(), geometry::ScaledRect({489, 53, 507, 324}, scale));
        EXPECT_EQ(m_library.ItemAt(MacroItemLocation::At(0))->folderOpen, 0);
        EXPECT_EQ(m_library.ItemAt(MacroItemLocation::At(0, 1))->folderOpen, 0);
        EXPECT_EQ(m_selection, MacroSelection::None());
        EXPECT_EQ(List(*dlg).SelectedRow(), -1);
        // With Games closed just Games and Solo are left to show.
        EXPECT_EQ(m_library.VisibleRowCount(), 2);
        // The bar's range is the number of visible rows and its page the number of rows that fit,
        // so here the page may be larger than the range.
        EXPECT_EQ(Bar(*dlg).ScrollRange(), 2);
        EXPECT_EQ(Bar(*dlg).ScrollPage(), List(*dlg).RowCount());
        const auto open = OpenDialogs();
        EXPECT_NE(std::find(open.begin(), open.end(), dlg.get()), open.end());
        // The hook is owned, never started.
        EXPECT_FALSE(dlg->Hook().IsStarted());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        // The list sits inside its grey border.
        const QImage image = dlg->RenderToImage();
        // This corner lies one unit outside the list's own bounds, which start at 25, 54.
        const QPoint corner = geometry::ScaledRect({24, 53, 489, 324}, scale).ToQRect().topLeft();
        EXPECT_EQ(image.pixelColor(corner), QColor(148, 148, 148));
    }
}

TEST_F(MacroSelectDlgTest, OkOnNothingOrOnAFolderWarnsAndStaysOpen) {
    auto dlg = Open();
    Click(*dlg, selectid::Confirm);
    ClickAt(*dlg, RowPoint(*dlg, 0)); // the folder Games
    EXPECT_EQ(m_selection, MacroItemLocation::At(0));
    Click(*dlg, selectid::Confirm);
    EXPECT_EQ(m_notices, (std::vector<std::u16string>{u"Attention: Choose a macro",
                                                      u"Attention: Choose a macro"}));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(m_owner.MessagesNumbered(kMessageMacroChosen).empty());
    // Pressing below the last row selects nothing again.
    ClickAt(*dlg, RowPoint(*dlg, 5));
    // Only two rows exist while Games is closed, so row 5 is empty space and a press there clears
    // the folder selected before.
    EXPECT_EQ(m_selection, MacroSelection::None());
    EXPECT_EQ(List(*dlg).SelectedRow(), -1);
}

TEST_F(MacroSelectDlgTest, OkOnAMacroTellsTheParentAndCloses) {
    auto dlg = Open();
    // Row 1 is Solo, because the closed folder Games takes up a single row.
    ClickAt(*dlg, RowPoint(*dlg, 1));
    EXPECT_EQ(m_selection, MacroItemLocation::At(1));
    Click(*dlg, selectid::Confirm);
    EXPECT_EQ(m_owner.MessagesNumbered(kMessageMacroChosen),
              (std::vector<test::SentMessage>{{kMessageMacroChosen, kButtonWParam, 0}}));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_selection, MacroItemLocation::At(1));
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(MacroSelectDlgTest, FoldersOpenByDoubleClickOrTheirImageBeforeTheirMacrosCanBeChosen) {
    auto dlg = Open();
    DoubleClickAt(*dlg, RowPoint(*dlg, 0));
    EXPECT_EQ(m_library.ItemAt(MacroItemLocation::At(0))->folderOpen, 1);
    // Games, Jump, Sub, Solo; the selection stays on the folder.
    EXPECT_EQ(m_library.VisibleRowCount(), 4);
    EXPECT_EQ(Bar(*dlg).ScrollRange(), 4);
    EXPECT_EQ(List(*dlg).SelectedRow(), 0);

    // A press on the image of Sub (one level in) opens it at once.
    const SkinRect list = List(*dlg).GetBounds();
    // The point is 29 units in and 50 down, the middle of the third row, where Sub stands after
    // Games and Jump.
    const QPoint subImage(list.left + geometry::Scaled(2 + 19 + 8, UiScale),
                          list.top + geometry::Scaled(2 * 20 + 10, UiScale));
    // One click is enough on the image, while a click on the name would just select the folder.
    ClickAt(*dlg, subImage);
    EXPECT_EQ(m_selection, MacroItemLocation::At(0, 1));
    EXPECT_EQ(m_library.ItemAt(MacroItemLocation::At(0, 1))->folderOpen, 1);
    // The rows are now Games, Jump, Sub, Deep, Solo, so row 3 is Deep.
    EXPECT_EQ(m_library.RowToLocation(3), MacroItemLocation::At(0, 1, 0));

    ClickAt(*dlg, RowPoint(*dlg, 3));
    EXPECT_EQ(m_selection, MacroItemLocation::At(0, 1, 0));
    // Closing Games again hides its macros; the folder it selects cannot be chosen.
    DoubleClickAt(*dlg, RowPoint(*dlg, 0));
    EXPECT_EQ(m_library.VisibleRowCount(), 2);
    // The first click of the double click moved the selection from Deep to Games, so no hidden
    // macro stays selected.
    EXPECT_EQ(m_selection, MacroItemLocation::At(0));
    Click(*dlg, selectid::Confirm);
    EXPECT_EQ(m_notices.size(), 1u);
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(MacroSelectDlgTest, CloseSendsNothingAndEnterOrEscapeDoNothing) {
    auto dlg = Open();
    ClickAt(*dlg, RowPoint(*dlg, 1));
    // QDialog by itself closes on Escape and may press a default button on Enter; with a macro
    // selected, either could end the choice by accident.
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    Click(*dlg, selectid::Close);
    EXPECT_FALSE(dlg->isVisible());
    // Solo is still selected here, yet leaving by Close counts as no choice.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(m_owner.MessagesNumbered(kMessageMacroChosen).empty());
}

TEST_F(MacroSelectDlgTest, TheWheelAndTheScrollBarMoveALongList) {
    m_library.ClearLibrary();
    for (int i = 0; i < 30; ++i) {
        // The names run past Z for the last few items, which does no harm as the test looks at
        // positions only.
        m_library.PlaceMacroItem(u"M" + std::u16string(1, static_cast<char16_t>(u'A' + i)),
                                 MacroItemLocation::At(i), NewMacro(u"M", 10 + i));
    }
    auto dlg = Open();
    CEditShowList& list = List(*dlg);
    CVScrollBar& bar = Bar(*dlg);
    const int shown = list.RowCount();
    // With every row in view nothing could scroll, and the checks below would have no meaning.
    ASSERT_LT(shown, 30);
    const QPoint inside = RowPoint(*dlg, 1);
    Wheel(*dlg, inside, 120); // already at the top
    EXPECT_EQ(list.FirstRow(), 0);
    Wheel(*dlg, inside, -120);
    Wheel(*dlg, inside, -120);
    // Each notch moves the list by one row, and the bar follows.
    EXPECT_EQ(list.FirstRow(), 2);
    EXPECT_EQ(bar.ScrollPos(), 2);
    Wheel(*dlg, bar.GetBounds().ToQRect().center(), -120); // not over the list
    EXPECT_EQ(list.FirstRow(), 2);

    dlg->SendMessage(selectid::TreeScrollBar, CVScrollBar::PageDown, ev::Press);
    // A page step is one row less than a page, so the last row shown becomes the first. With 13
    // rows shown this goes from 2 to 14.
    EXPECT_EQ(list.FirstRow(), 2 + shown - 1);
    dlg->SendMessage(selectid::TreeScrollBar, CVScrollBar::PageDown, ev::Press);
    // A full step would pass the end, so the list stops where its last row is still at the bottom:
    // with 13 shown, 26 is cut to 17.
    EXPECT_EQ(list.FirstRow(), 30 - shown);
    Wheel(*dlg, inside, -120); // already at the end
    EXPECT_EQ(list.FirstRow(), 30 - shown);
    dlg->SendMessage(selectid::TreeScrollBar, CVScrollBar::UpArrow, ev::Press);
    EXPECT_EQ(list.FirstRow(), 30 - shown - 1);
    EXPECT_EQ(bar.ScrollPos(), 30 - shown - 1);
    // While the thumb is dragged, the second parameter is the new position itself and not a part
    // of the bar.
    dlg->SendMessage(selectid::TreeScrollBar, 4, ev::Changing); // thumb dragged
    EXPECT_EQ(list.FirstRow(), 4);

    // A click takes the row shown at that place, not the row of that number.
    ClickAt(*dlg, RowPoint(*dlg, 0));
    EXPECT_EQ(m_selection, MacroItemLocation::At(4));
}

TEST(MacroScrollRules, AScrollBarPartMovesWithinTheList) {
    struct Case {
        int part, pos, page, range, expected;
    };
    // The last position is range - page, here 30 - 13 = 17, and a page step is 13 - 1 = 12. So
    // paging down from 12 would reach 24 and is cut to 17, and paging up from 5 would reach -7 and
    // is cut to 0. With a range of 5 the difference is negative and the position stays 0. A thumb
    // position is returned as it is.
    const Case cases[] = {
        {CVScrollBar::UpArrow, 0, 13, 30, 0},     {CVScrollBar::UpArrow, 5, 13, 30, 4},
        {CVScrollBar::DownArrow, 17, 13, 30, 17}, {CVScrollBar::DownArrow, 16, 13, 30, 17},
        {CVScrollBar::PageUp, 5, 13, 30, 0},      {CVScrollBar::PageUp, 17, 13, 30, 5},
        {CVScrollBar::PageDown, 0, 13, 30, 12},   {CVScrollBar::PageDown, 12, 13, 30, 17},
        {CVScrollBar::DownArrow, 0, 13, 5, 0},    {CVScrollBar::PageDown, 0, 13, 5, 0},
        {CVScrollBar::Thumb, 7, 13, 30, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollPositionAfter(c.part, c.pos, c.page, c.range), c.expected)
            << c.part << " from " << c.pos;
    }
}

TEST_F(MacroSelectDlgTest, RunMacroSelectionAnswersWhetherAMacroWasChosen) {
    // The callback stands in for the blocking run of the dialog: it shows it, clicks as a user
    // would and returns the result code, from which the function tells whether a macro was chosen.
    const bool chosen =
        RunMacroSelection(&m_owner, m_library, m_selection, 7, {}, [](CDlgBase& dlg) {
            dlg.ShowModeless();
            auto& select = dynamic_cast<CMacroSelectDlg&>(dlg);
            ClickAt(select, RowPoint(select, 1));
            Click(select, selectid::Confirm);
            return select.result() == QDialog::Accepted ? kResultOk : kResultCancel;
        });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(m_owner.MessagesNumbered(kMessageMacroChosen),
              (std::vector<test::SentMessage>{{kMessageMacroChosen, 7, 0}}));
    EXPECT_EQ(m_selection, MacroItemLocation::At(1));

    // The message of the first run has to go, or the check for no message below would find it.
    m_owner.ClearRecords();
    EXPECT_FALSE(RunMacroSelection(&m_owner, m_library, m_selection, 7, {}, [](CDlgBase& dlg) {
        dlg.ShowModeless();
        Click(dlg, selectid::Close);
        return kResultCancel;
    }));
    EXPECT_TRUE(m_owner.MessagesNumbered(kMessageMacroChosen).empty());
    // The first run left Solo selected. Opening the dialog again cleared that, and closing it
    // without a choice does not bring it back.
    EXPECT_EQ(m_selection, MacroSelection::None());
}

} // namespace
} // namespace gm

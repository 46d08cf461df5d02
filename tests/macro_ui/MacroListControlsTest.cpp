// The two lists of the macro windows, driven as a user would.

#include "macro_ui/MacroListControls.h"

#include "SkinTestSupport.h"
#include "macro/MacroLibraryTree.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace gm {
namespace {

using test::RecordingDlg;
using test::SentMessage;

// RecordingDlg keeps the messages the controls send. The guard is declared first and so is
// destroyed last, after the dialog.
class Controls : public ::testing::Test {
protected:
    test::SkinStateGuard m_stateGuard;
    RecordingDlg m_dlg;
};

TEST_F(Controls, LockedListsNeverChangeOrSend) {
    constexpr SkinRect kBox{10, 10, 60, 40};
    std::vector<std::unique_ptr<CControlBase>> locked;
    // The last argument locks the list; the tests below pass false there and get lists that react.
    locked.push_back(std::make_unique<CEditShowList>(&m_dlg, kBox, true, true, true));
    locked.push_back(std::make_unique<CImageShowList>(&m_dlg, kBox, true, true, true));
    for (auto& c : locked) {
        const QPoint inside = c->GetBounds().ToQRect().center();
        EXPECT_FALSE(c->OnMouseMove(0, inside)) << c->Id();
        EXPECT_FALSE(c->OnLButtonDown(1, inside)) << c->Id();
        EXPECT_FALSE(c->OnLButtonUp(0, inside)) << c->Id();
        EXPECT_FALSE(c->OnLButtonDblClk(1, inside)) << c->Id();
        EXPECT_FALSE(c->OnRButtonUp(0, inside)) << c->Id();
        EXPECT_EQ(c->State(), 0) << c->Id();
    }
    EXPECT_TRUE(m_dlg.messages.empty());
}

TEST_F(Controls, LibraryListSelectsRowsAndTogglesFolders) {
    MacroLibraryTree library;
    MacroSelection selection;
    // Creating an item moves the selection onto it, so Reload lands inside Games. Clearing the
    // selection afterwards puts Copy on the top level.
    ASSERT_EQ(library.CreateFolderItem(u"Games", selection), CreateItemResult::Created);
    ASSERT_EQ(library.CreateMacroItem(u"Reload", selection), CreateItemResult::Created);
    selection = MacroSelection::None();
    ASSERT_EQ(library.CreateMacroItem(u"Copy", selection), CreateItemResult::Created);
    library.SetFolderOpen(MacroItemLocation::At(0), true);
    ASSERT_EQ(library.VisibleRowCount(), 3);

    // Rows are 20 pixels high and a partial row does not count: (323 - 54) / 20 gives 13.
    CEditShowList list(&m_dlg, {25, 54, 168, 323}, true, true, false);
    list.SetLibrary(&library);
    EXPECT_EQ(list.RowCount(), 13);
    list.OnLButtonDown(1, {120, 54 + 20 + 5});
    EXPECT_EQ(list.SelectedRow(), 1);
    list.OnLButtonDown(1, {120, 54 + 20 * 5 + 5}); // below the last entry
    EXPECT_EQ(list.SelectedRow(), -1);
    // Five pixels in from the left edge hits the picture, which selects and toggles. At x = 120 a
    // single click only selects, and it takes a double click to toggle.
    list.OnLButtonDown(1, {30, 60}); // on the folder's picture
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_EQ(library.VisibleRowCount(), 2);
    list.OnLButtonDblClk(1, {120, 60});
    EXPECT_EQ(library.VisibleRowCount(), 3);
    list.OnRButtonUp(0, {120, 54 + 40 + 5});
    EXPECT_EQ(list.SelectedRow(), 2);
    ASSERT_FALSE(m_dlg.MessagesNumbered(CEditShowList::kId).empty());
    const SentMessage last = m_dlg.MessagesNumbered(CEditShowList::kId).back();
    EXPECT_EQ(last.second, ev::RightClick);
    // The message carries the address of the click point, not a copy, so the point must still
    // exist when it is read here.
    EXPECT_EQ(*reinterpret_cast<const QPoint*>(last.first), QPoint(120, 99));
}

TEST_F(Controls, ListsLeaveUnusedRowsEmpty) {
    MacroKey macro;
    macro.actionCount = 2;
    macro.actions[0] = {0x41, 0x00, 0, 0};
    macro.actions[1] = {0x41, 0x80, 0, 0};
    CImageShowList list(&m_dlg, {0, 0, 100, 100}, true, true, false);
    list.SetMacro(&macro);
    list.SetSelectedRow(1);
    // A new QImage holds undefined pixels, so Draw must paint the empty rows as well for the
    // colour checks to hold.
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    list.Draw(p, {0, 0, 100, 100});
    // With 20 pixel rows, y = 25 falls in row 1 and y = 70 in row 3, past the two actions.
    EXPECT_EQ(image.pixelColor(90, 25), QColor(0x35, 0xA0, 0xDE)); // the selected second row
    EXPECT_EQ(image.pixelColor(90, 70), QColor(0x4B, 0x4B, 0x4B)); // empty rows below
    list.OnLButtonDown(1, {50, 70});
    // Unlike the library list, this one keeps its selection when the click falls below the last
    // entry.
    EXPECT_EQ(list.SelectedRow(), 1); // nothing to select there
}

} // namespace
} // namespace gm

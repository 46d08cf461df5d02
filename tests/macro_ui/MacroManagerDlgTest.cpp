/*
 * Works the macro manager window with clicks, keys, wheel turns and menu choices, then checks the
 * macros, the selection, the messages and the library file on disk. Tests fill m_library, call
 * Open and select a row before they act. The window edits the library in place, so a reference
 * from AddMacro shows the changes at once. Editors are answered by m_answer and questions by
 * m_confirm, both of which must be set before the click that needs them. Notices, questions and
 * editor runs pile up until a test clears them, and loops drop the window before they replace the
 * library.
 */
#include "MacroManagerTestSupport.h"
#include "assign/ButtonFunctions.h"
#include "macro/MacroLibraryFile.h"
#include "macro_ui/MacroListPopup.h"
#include "skin/ButtonControls.h"
#include "skin/ScrollBar.h"
#include "skin/SkinState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <fstream>

namespace gm {
namespace {

using test::T;

constexpr std::uint8_t kA = 0x41;

class MacroManagerDlgTest : public test::MacroManagerTest {
protected:
    // Cuts the radio state shared by the whole skin down to the loop group. The result is the bit
    // of the chosen option, or 0 when none is chosen.
    std::uint32_t LoopRadios() const {
        return SharedSkinState().RadioSelection & RadioBitFor(macroid::LoopCount).groupMask;
    }
    // The box is hidden by being moved past the window's right edge, so its position is tested
    // here and not isVisible.
    bool LoopCountInView() const {
        return m_dlg->LoopCountEdit()->geometry().left() < m_dlg->width();
    }
    // Chooses an entry of the insert list as the user would: the selector
    // opens the list, a click on the row chooses, and the choice runs once
    // the list has gone.
    void Insert(int code) {
        Click(macroid::InsertSelector);
        auto* list = dynamic_cast<CComboActionInsertPopup*>(m_dlg->Popup(1));
        ASSERT_NE(list, nullptr);
        // The code is also the index of the row in the insert list. A code past the end makes at()
        // throw.
        const QPoint row = list->Items().at(static_cast<std::size_t>(code)).rect.ToQRect().center();
        list->HandleMouseMove(row);
        list->HandleLButtonUp(row);
        // The release only notes the choice. The insertion itself, with any editor it opens, runs
        // inside Settle, so callers have to set m_answer before they call Insert.
        EXPECT_EQ(m_dlg->PendingInsert(), code);
        Settle();
        EXPECT_FALSE(m_dlg->PendingInsert().has_value());
    }
    // Right-clicks a tree row and chooses a menu entry by its code.
    void TreeMenu(int screenRow, int code) {
        const QPoint at = RowPoint(*m_dlg->TreeList(), screenRow);
        test::Move(m_dlg.get(), at);
        test::RightRelease(m_dlg.get(), at);
        auto* menu = dynamic_cast<CMacroListPopup*>(m_dlg->Popup(2));
        ASSERT_NE(menu, nullptr);
        for (const PopupItem& item : menu->Items()) {
            // Menu items carry the code plus one.
            if (item.ItemCode == code + 1) {
                const QPoint p = item.rect.ToQRect().center();
                menu->HandleMouseMove(p);
                menu->HandleLButtonUp(p);
                Settle();
                return;
            }
        }
        FAIL() << "no entry " << code;
    }
    void UseMacroOnButton(int profile, const MacroKey& macro) {
        ButtonAssignment& button = m_store.Profiles[static_cast<std::size_t>(profile)].Buttons[2];
        button.KeyValue = {0x90, 0x21, 0x01};
        // The button is tied to the macro by index and not by its place in the tree, so it still
        // refers to it when items move up.
        button.MacroKeyIndex = macro.macroKeyIndex;
    }
};

TEST_F(MacroManagerDlgTest, EscapeClosesTheTreeMenuAndTheInsertListButNotTheManager) {
    AddMacro(u"Jump");
    Open();
    ClickTreeRow(0);
    const QPoint at = RowPoint(*m_dlg->TreeList(), 0);
    test::Move(m_dlg.get(), at);
    test::RightRelease(m_dlg.get(), at);
    // A QPointer turns null when its widget is destroyed, so the check below tells a deleted menu
    // from one that is merely hidden.
    QPointer<CWndPopup> menu = m_dlg->Popup(2);
    ASSERT_TRUE(menu);
    QTest::keyClick(menu, Qt::Key_Escape); // the menu holds the keyboard
    Settle();
    // Widgets given to deleteLater wait for the event loop to remove them. Sending those events
    // here makes the deletion happen before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu);

    Click(macroid::InsertSelector);
    QPointer<CWndPopup> list = m_dlg->Popup(1);
    ASSERT_TRUE(list);
    QTest::keyClick(m_dlg.get(), Qt::Key_Escape); // the window system left it with the manager
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list);
    // Closing the list must also reset the selector, which would otherwise still look pressed with
    // no list under it.
    EXPECT_FALSE(
        dynamic_cast<CComboButton*>(m_dlg->FindControl(macroid::InsertSelector))->IsOpen());
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_FALSE(m_dlg->PendingInsert().has_value());
}

TEST_F(MacroManagerDlgTest, OpeningClosesEveryFolderAndShowsTheSelectedMacrosLoopSettings) {
    const MacroSelection games = AddFolder(u"Games");
    // Opened beforehand, so that the closed folder found after Open is the window's doing.
    m_library.SetFolderOpen(games, true);
    MacroKey& reload = AddMacro(u"Reload", games);
    reload.loopType = 4;
    MacroKey& jump = AddMacro(u"Jump");
    jump.loopCount = 7;
    Open();
    EXPECT_EQ(m_library.ItemAt(games)->folderOpen, 0);
    EXPECT_EQ(m_dlg->TreeList()->EntryCount(), 2); // the folder and Jump
    // A stage of -1 means that nothing is selected.
    EXPECT_EQ(m_dlg->Selection().stage, -1);
    EXPECT_EQ(LoopRadios(), 0u);

    // Row 1 is Jump only because Games is closed. With the folder open, Reload would stand there.
    ClickTreeRow(1);
    EXPECT_EQ(m_dlg->CurrentMacro(), &jump);
    // No loop type was set for Jump, so this also shows that a new macro starts in count mode.
    EXPECT_EQ(LoopRadios(), RadioBitFor(macroid::LoopCount).bit);
    EXPECT_TRUE(LoopCountInView());
    EXPECT_EQ(m_dlg->LoopCountEdit()->text(), QStringLiteral("7"));

    // A folder empties the action list, clears the options and hides the box.
    ClickTreeRow(0);
    EXPECT_EQ(m_dlg->CurrentMacro(), nullptr);
    EXPECT_EQ(m_dlg->ActionList()->EntryCount(), 0);
    EXPECT_EQ(LoopRadios(), 0u);
    EXPECT_FALSE(LoopCountInView());

    // The option buttons set the loop type; only the count mode shows the box.
    ClickTreeRow(1);
    Click(macroid::LoopToggle);
    // The stored numbers are not in button order: toggle is 4, while held is 1 and count is 2.
    EXPECT_EQ(jump.loopType, 4);
    EXPECT_EQ(LoopRadios(), RadioBitFor(macroid::LoopToggle).bit);
    EXPECT_FALSE(LoopCountInView());
    Click(macroid::LoopWhileHeld);
    EXPECT_EQ(jump.loopType, 1);
    Click(macroid::LoopCount);
    EXPECT_EQ(jump.loopType, 2);
    EXPECT_TRUE(LoopCountInView());
}

TEST_F(MacroManagerDlgTest, TheLoopCountStaysBetween1And255) {
    MacroKey& macro = AddMacro(u"Jump");
    Open();
    ClickTreeRow(0);
    QLineEdit* edit = m_dlg->LoopCountEdit();
    struct Case {
        const char* typed;
        const char* shown;
        int count;
    };
    // Numbers out of range are corrected in the box as well as in the macro: 300 becomes 255, and
    // 0 or an empty text becomes 1. Text with a letter stays as typed, and its leading digits
    // count, so 12x gives 12.
    for (const Case& c : {Case{"300", "255", 255}, Case{"", "1", 1}, Case{"0", "1", 1},
                          Case{"42", "42", 42}, Case{"12x", "12x", 12}}) {
        SCOPED_TRACE(c.typed);
        edit->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(macro.loopCount, c.count);
    }
    // Typing a non-digit warns, and the character still goes in; Backspace
    // is not typing.
    edit->setFocus();
    // The box still holds 12x. With all of it selected, the first key replaces it and the text
    // ends as 4a.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("4a"));
    // Exactly one notice, for the typed letter: setting 12x from code in the loop above raised
    // none.
    EXPECT_EQ(m_notices, std::vector<std::u16string>{T(175)});
    EXPECT_EQ(edit->text(), QStringLiteral("4a"));
    EXPECT_EQ(macro.loopCount, 4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("4"));
    EXPECT_EQ(m_notices.size(), 1u);
    // Pasted text warns as typed text does; a pasted tab or line break stays out.
    QGuiApplication::clipboard()->setText(QStringLiteral("\t2\n"));
    edit->paste();
    // The cursor stands behind the 4, so the pasted 2 makes 42. The tab and the line break are
    // dropped, with one notice for the whole paste.
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
    EXPECT_EQ(macro.loopCount, 42);
    EXPECT_EQ(m_notices.size(), 2u);
}

TEST_F(MacroManagerDlgTest, InsertingAClickIntoAnEmptyMacroGivesThreeActions) {
    MacroKey& macro = AddMacro(u"Fire");
    Open();
    ClickTreeRow(0);
    Insert(0);
    EXPECT_EQ(Actions(macro),
              (std::vector<MacroAction>{MakeKeyAction(0xE0, false), MakePauseAction(50),
                                        MakeKeyAction(0xE0, true)}));
    // Only the press and the release count as events; the pause between them does not.
    EXPECT_EQ(macro.commandActionCount, 2);
    // The last of the inserted actions is selected, so repeated insertions line up one after
    // another.
    EXPECT_EQ(m_dlg->ActionList()->SelectedRow(), 2);
    EXPECT_EQ(m_editorsRun, 0);

    // The next insertion goes after the selected action.
    ClickActionRow(0);
    Insert(2);
    EXPECT_EQ(macro.actionCount, 6u);
    EXPECT_EQ(macro.GetAction(1), MakeKeyAction(0xE2, false));
    EXPECT_EQ(macro.GetAction(3), MakeKeyAction(0xE2, true));
    EXPECT_EQ(m_dlg->ActionList()->SelectedRow(), 3);
}

TEST_F(MacroManagerDlgTest, InsertingWithoutAMacroIsRefused) {
    AddFolder(u"Games");
    Open();
    // A folder is selected, so there is a selection but no current macro. The choice is still
    // accepted from the list and refused only when it runs.
    ClickTreeRow(0);
    Insert(0);
    EXPECT_EQ(m_notices, std::vector<std::u16string>{T(236)});
}

TEST_F(MacroManagerDlgTest, APauseAfterAPauseEditsItInsteadOfAddingOne) {
    MacroKey& macro = AddMacro(u"Wait");
    macro.InsertAction(0, MakeKeyAction(kA, false));
    macro.InsertAction(1, MakePauseAction(30));
    macro.commandActionCount = 1;
    Open();
    ClickTreeRow(0);
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("500")); };
    // The selected action is itself a pause, so choosing a pause opens its editor: 30 becomes 500
    // and the number of actions stays 2.
    ClickActionRow(1);
    Insert(3);
    EXPECT_EQ(Actions(macro),
              (std::vector<MacroAction>{MakeKeyAction(kA, false), MakePauseAction(500)}));

    // After a key the pause is new; cancelling its editor takes it out again.
    ClickActionRow(0);
    m_answer = [](CDlgBase&) { return kResultCancel; };
    Insert(3);
    EXPECT_EQ(macro.actionCount, 2u);
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("80")); };
    // Selected again so that the place of the insertion does not depend on where the cancelled one
    // left the selection.
    ClickActionRow(0);
    Insert(3);
    EXPECT_EQ(Actions(macro),
              (std::vector<MacroAction>{MakeKeyAction(kA, false), MakePauseAction(80),
                                        MakePauseAction(500)}));
    // Pauses come and go without touching the event count, which still holds the one key press.
    EXPECT_EQ(macro.commandActionCount, 1);
}

TEST_F(MacroManagerDlgTest, AKeyAndAMoveComeFromTheirEditors) {
    MacroKey& macro = AddMacro(u"Walk");
    Open();
    ClickTreeRow(0);
    // The third argument is the key the editor takes. One confirmed editor yields three actions:
    // press, a pause of 50 and release.
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, {}, 0x57); };
    Insert(4);
    // The editor takes a plain distance, and the direction comes from the menu entry: 9 for a move
    // up is stored as -9.
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("9")); };
    Insert(7); // move up
    EXPECT_EQ(Actions(macro),
              (std::vector<MacroAction>{MakeKeyAction(0x57, false), MakePauseAction(50),
                                        MakeKeyAction(0x57, true), MakeMoveAction(0xE6, -9)}));
    // A move counts as one event, so the press, the release and the move make 3.
    EXPECT_EQ(macro.commandActionCount, 3);
    EXPECT_EQ(m_dlg->ActionList()->SelectedRow(), 3);
    // Cancelled editors leave nothing behind.
    m_answer = [](CDlgBase&) { return kResultCancel; };
    Insert(4);
    Insert(6);
    EXPECT_EQ(macro.actionCount, 4u);
    EXPECT_EQ(macro.commandActionCount, 3);
}

TEST_F(MacroManagerDlgTest, AMacroOf167EventsTakesAMoveButNoClickOrKey) {
    struct Case {
        int code;
        bool accepted;
    };
    // A click or a key needs two events, and 167 + 2 = 169 is refused. A move needs one and brings
    // the macro to 168, which is accepted.
    for (const Case& c : {Case{0, false}, Case{4, false}, Case{5, true}, Case{8, true}}) {
        SCOPED_TRACE(c.code);
        m_library = MacroLibraryTree();
        MacroKey& macro = AddMacro(u"Full");
        for (std::size_t i = 0; i < 167; ++i) {
            // Presses and releases alternate with no pauses between them, so the actions and the
            // events are equal in number.
            macro.InsertAction(i, MakeKeyAction(kA, i % 2 != 0));
        }
        // InsertAction leaves the event count alone, so a test that builds a macro by hand has to
        // set it.
        macro.commandActionCount = 167;
        m_notices.clear();
        Open();
        ClickTreeRow(0);
        // Gives both a text and a key, so that one answer serves the key editor and the move
        // editors alike.
        m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("3"), kA); };
        Insert(c.code);
        EXPECT_EQ(macro.commandActionCount, c.accepted ? 168 : 167);
        EXPECT_EQ(macro.actionCount, c.accepted ? 168u : 167u);
        EXPECT_EQ(m_notices,
                  c.accepted ? std::vector<std::u16string>{} : std::vector<std::u16string>{T(237)});
        // The list scrolls to its end when it holds more than it shows.
        EXPECT_EQ(m_dlg->ActionList()->FirstRow(),
                  m_dlg->ActionList()->EntryCount() - m_dlg->ActionList()->RowCount());
        m_dlg.reset();
    }
}

TEST_F(MacroManagerDlgTest, OnlyPausesAndKeysCanBeModified) {
    MacroKey& macro = AddMacro(u"Mixed");
    // The second action is stored as a key, but its code is the one a click inserts. It is turned
    // down along with the moves, so the decision rests on the code and not on how the action is
    // stored.
    const std::vector<MacroAction> actions = {MakeMoveAction(0xE5, -5), MakeKeyAction(0xE0, false),
                                              MakeMoveAction(0xE7, 1), MakeKeyAction(kA, true),
                                              MakePauseAction(20)};
    for (std::size_t i = 0; i < actions.size(); ++i) {
        macro.InsertAction(i, actions[i]);
    }
    Open();
    ClickTreeRow(0);
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("70"), 0x42); };
    for (int row = 0; row < 3; ++row) {
        ClickActionRow(row);
        Click(macroid::ModifyAction);
    }
    // The refusal comes before any editor opens, not after it is confirmed.
    EXPECT_EQ(m_editorsRun, 0);
    EXPECT_EQ(Actions(macro), actions);

    ClickActionRow(3);
    Click(macroid::ModifyAction);
    EXPECT_EQ(macro.GetAction(3), MakeKeyAction(0x42, true)); // still a release
    // A double click on an action modifies it too.
    const QPoint pause = RowPoint(*m_dlg->ActionList(), 4);
    // A single click comes first, as with a real mouse, and puts the selection on the pause.
    ClickAt(pause);
    test::DoubleClick(m_dlg.get(), pause);
    EXPECT_EQ(macro.GetAction(4), MakePauseAction(70));
    // One run for the key and one for the pause; the three refused rows added none.
    EXPECT_EQ(m_editorsRun, 2);
}

TEST_F(MacroManagerDlgTest, DeletingAnActionKeepsTheCountsAndTheSelectionInStep) {
    MacroKey& macro = AddMacro(u"Short");
    macro.InsertAction(0, MakeKeyAction(kA, false));
    macro.InsertAction(1, MakePauseAction(20));
    macro.InsertAction(2, MakeKeyAction(kA, true));
    macro.commandActionCount = 2;
    Open();
    ClickTreeRow(0);
    // The selection keeps its row while an action remains there. Deleting row 1 of press, pause,
    // release leaves the release on row 1; deleting that leaves only the press, so row 0 is
    // selected; after that the selection is -1.
    ClickActionRow(1);
    Click(macroid::DeleteAction); // a pause: the event count stays
    EXPECT_EQ(macro.commandActionCount, 2);
    EXPECT_EQ(m_dlg->ActionList()->SelectedRow(), 1);
    Click(macroid::DeleteAction); // the last one: the one before is selected
    EXPECT_EQ(macro.commandActionCount, 1);
    EXPECT_EQ(m_dlg->ActionList()->SelectedRow(), 0);
    Click(macroid::DeleteAction);
    EXPECT_EQ(macro.actionCount, 0u);
    EXPECT_EQ(macro.commandActionCount, 0);
    EXPECT_EQ(m_dlg->ActionList()->SelectedRow(), -1);
    Click(macroid::DeleteAction); // nothing selected: nothing happens
    EXPECT_EQ(macro.commandActionCount, 0);
}

TEST_F(MacroManagerDlgTest, AFolderInUseByTheCurrentProfileCannotBeDeleted) {
    for (const bool currentProfile : {true, false}) {
        SCOPED_TRACE(currentProfile);
        m_library = MacroLibraryTree();
        // Clears the button set in the first pass, which would otherwise still belong to the
        // current profile in the second.
        m_store.Profiles = {};
        m_notices.clear();
        const MacroSelection games = AddFolder(u"Games");
        const MacroKey& reload = AddMacro(u"Reload", games);
        AddMacro(u"Spare");
        // Adding one modulo 5 picks another of the five profiles, wrapping from the last to the
        // first.
        UseMacroOnButton(currentProfile ? GetCurrentProfile(m_store.AppConfig)
                                        : (GetCurrentProfile(m_store.AppConfig) + 1) % 5,
                         reload);
        Open();
        // The button uses Reload, but the folder around it is what gets deleted, so the check has
        // to look at the folder's contents.
        ClickTreeRow(0);
        Click(macroid::DeleteItem);
        EXPECT_EQ(m_questions.back(), T(232));
        if (currentProfile) {
            EXPECT_EQ(m_notices, std::vector<std::u16string>{T(257)});
            EXPECT_EQ(m_library.ItemAt(games)->name, u"Games");
        } else {
            EXPECT_TRUE(m_notices.empty());
            // The items behind a deleted one move up: Spare goes from slot 1 to slot 0.
            EXPECT_EQ(m_library.ItemAt(MacroItemLocation::At(0))->name, u"Spare");
            // The selection is dropped and does not pass to Spare, which now stands on the deleted
            // row. A second click on delete would therefore hit no item by accident.
            EXPECT_EQ(m_dlg->Selection().stage, -1);
            EXPECT_EQ(m_dlg->TreeList()->SelectedRow(), -1);
        }
        // The next pass replaces the library that this window is working on, so the window goes
        // first.
        m_dlg.reset();
    }
}

TEST_F(MacroManagerDlgTest, DeletingAsksFirstAndNeedsASelection) {
    AddMacro(u"Spare");
    Open();
    Click(macroid::DeleteItem);
    // With nothing selected no question is asked. The single question expected further down comes
    // from the second click.
    EXPECT_EQ(m_notices, std::vector<std::u16string>{T(233)});
    ClickTreeRow(0);
    // Answers the question with no.
    m_confirm = false;
    Click(macroid::DeleteItem);
    EXPECT_EQ(m_questions, std::vector<std::u16string>{T(232)});
    EXPECT_TRUE(m_library.ItemAt(MacroItemLocation::At(0))->Used());
}

TEST_F(MacroManagerDlgTest, NewItemsGoIntoTheSelectedFolderWhichOpens) {
    const MacroSelection games = AddFolder(u"Games");
    AddMacro(u"Jump");
    Open();
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("Reload")); };
    ClickTreeRow(0);
    Click(macroid::NewMacro);
    EXPECT_EQ(m_library.ItemAt(games)->folderOpen, 1);
    // The new macro becomes the selection, on row 1 just below its folder.
    EXPECT_EQ(m_dlg->Selection(), MacroItemLocation::At(0, 0));
    EXPECT_EQ(m_dlg->TreeList()->SelectedRow(), 1);
    EXPECT_NE(m_dlg->CurrentMacro(), nullptr);

    // The same name on the same level, and an empty one, are refused.
    ClickTreeRow(0);
    Click(macroid::NewMacro);
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QString()); };
    Click(macroid::NewMacro);
    EXPECT_EQ(m_notices, (std::vector<std::u16string>{T(241), T(242)}));

    // The tree menu makes folders and renames.
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("Tools")); };
    TreeMenu(0, CMacroListPopup::NewFolder);
    // The folder goes behind Reload into slot 1 of Games: a folder at the top level may hold
    // another one.
    EXPECT_TRUE(m_library.ItemAt(MacroItemLocation::At(0, 1))->HoldsFolder());
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("Leap")); };
    TreeMenu(3, CMacroListPopup::Rename); // Jump, below the open folder's two children
    EXPECT_EQ(m_library.ItemAt(MacroItemLocation::At(1))->name, u"Leap");
}

TEST_F(MacroManagerDlgTest, NewItemsWithoutAPlaceSayWhy) {
    const MacroSelection games = AddFolder(u"Games");
    AddFolder(u"Inner", games);
    // Games takes slot 0 and these 59 macros the rest, which fills the 60 places of the top level.
    // The two letters keep the names apart, since a name may occur once on a level: 1 gives MBa
    // and 27 gives MBb.
    for (int i = 1; i < 60; ++i) {
        AddMacro(u"M" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                 std::u16string(1, static_cast<char16_t>(u'a' + i / 26)));
    }
    ASSERT_NE(m_library.ItemAt(MacroItemLocation::At(59)), nullptr);
    ASSERT_TRUE(m_library.ItemAt(MacroItemLocation::At(59))->Used()) << "the top level is full";
    Open();
    m_answer = [](CDlgBase& d) { return test::ConfirmEditor(d, QStringLiteral("More")); };

    ClickTreeRow(0);
    test::DoubleClick(m_dlg.get(), RowPoint(*m_dlg->TreeList(), 0)); // opens Games
    ClickTreeRow(1);                                                 // Inner, itself inside Games
    ASSERT_EQ(m_dlg->Selection(), MacroItemLocation::At(0, 0));
    // Inner already lies in a folder, so a folder inside it would be one level too deep.
    TreeMenu(1, CMacroListPopup::NewFolder);
    // Row 2 comes right after Games and Inner. A new item joins the level of the selected macro,
    // and that level has no place left.
    ClickTreeRow(2); // a macro on the full top level
    Click(macroid::NewMacro);
    ASSERT_EQ(m_notices.size(), 2u);
    EXPECT_NE(m_notices[0].find(u"folder inside a folder"), std::u16string::npos)
        << QString::fromStdU16String(m_notices[0]).toStdString();
    EXPECT_NE(m_notices[1].find(u"60 items"), std::u16string::npos);
}

TEST_F(MacroManagerDlgTest, TheTreeMenuOffersWhatTheSelectionAllows) {
    AddFolder(u"Games");
    AddMacro(u"Jump");
    Open();
    // Right-clicks a row and returns the labels of the menu that opens, or an empty list if none
    // does.
    const auto offered = [this](int screenRow) {
        const QPoint at = RowPoint(*m_dlg->TreeList(), screenRow);
        test::Move(m_dlg.get(), at);
        test::RightRelease(m_dlg.get(), at);
        std::vector<std::u16string> labels;
        if (auto* menu = dynamic_cast<CMacroListPopup*>(m_dlg->Popup(2))) {
            for (const PopupItem& item : menu->Items()) {
                labels.push_back(item.label);
            }
        }
        return labels;
    };
    EXPECT_EQ(offered(0), (std::vector<std::u16string>{T(245), T(246), T(248), T(249), T(250),
                                                       T(251), T(252)}));
    // The right click selects the row before the menu is built, so the entries fit the row under
    // the pointer.
    EXPECT_EQ(m_dlg->Selection(), MacroItemLocation::At(0));
    // A macro adds entry 247 to what a folder offers.
    EXPECT_EQ(offered(1), (std::vector<std::u16string>{T(245), T(246), T(247), T(248), T(249),
                                                       T(250), T(251), T(252)}));
    // Row 5 lies below both entries. The click clears the selection, and 247, 249 and 250 are left
    // out.
    EXPECT_EQ(offered(5), (std::vector<std::u16string>{T(245), T(246), T(248), T(251), T(252)}));
    EXPECT_EQ(m_dlg->Selection().stage, -1);
}

TEST_F(MacroManagerDlgTest, TheWheelAndTheScrollBarMoveTheListUnderThePointer) {
    for (int i = 0; i < 20; ++i) {
        AddMacro(u"M" + QString::number(i).toStdU16String());
    }
    Open();
    CEditShowList* tree = m_dlg->TreeList();
    // With every entry in view the list could not scroll and the checks below would mean little.
    ASSERT_LT(tree->RowCount(), 20);
    // The event goes to the window itself, and the position in it decides which list moves. A
    // delta of 120 is one notch up and -120 one notch down.
    const auto wheel = [this](QPoint at, int delta) {
        QWheelEvent e(QPointF(at), QPointF(m_dlg->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_dlg.get(), &e);
    };
    const QPoint overTree = tree->GetBounds().ToQRect().center();
    wheel(overTree, 120); // already at the top
    EXPECT_EQ(tree->FirstRow(), 0);
    wheel(overTree, -120);
    EXPECT_EQ(tree->FirstRow(), 1);
    EXPECT_EQ(m_dlg->TreeScrollBar()->ScrollPos(), 1);
    wheel(m_dlg->ActionList()->GetBounds().ToQRect().center(), -120); // no macro shown
    // The pointer was over the action list, so the tree stays where it was.
    EXPECT_EQ(tree->FirstRow(), 1);
    // Thirty notches are more than twenty entries can need, so the list has to stop at its last
    // full page.
    for (int i = 0; i < 30; ++i) {
        wheel(overTree, -120);
    }
    EXPECT_EQ(tree->FirstRow(), 20 - tree->RowCount());

    // The scroll bar's arrows step a row, its track a page less one.
    CVScrollBar* bar = m_dlg->TreeScrollBar();
    const SkinRect b = bar->GetBounds();
    ClickAt(QPoint((b.left + b.right) / 2, b.top + 2));
    // The upper arrow takes one row off 20 - R, where R is the number of rows in view.
    EXPECT_EQ(tree->FirstRow(), 19 - tree->RowCount());
    ClickAt(QPoint((b.left + b.right) / 2, bar->TrackTop() + 1));
    // Just under the upper arrow the click counts as a page up, which moves R - 1 rows so that one
    // row stays in view: 19 - R - (R - 1) = 20 - 2R, or 0 if that is negative.
    EXPECT_EQ(tree->FirstRow(), std::max(0, 19 - 2 * tree->RowCount() + 1));
}

TEST_F(MacroManagerDlgTest, TheCloseButtonWritesTheLibraryAndEnterAndEscapeDoNothing) {
    AddMacro(u"Jump");
    Open();
    bool closed = false;
    m_dlg->SetClosedHandler([&](const MacroManagerOutcome& outcome) {
        // The expectation in the handler runs only if the handler does, so this flag shows that it
        // was called.
        closed = true;
        EXPECT_TRUE(outcome.libraryWritten);
    });
    ClickTreeRow(0);
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dlg.get(), &press);
    }
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_FALSE(closed);
    Click(macroid::Close);
    // No edit was made after Open, yet the close button writes the library.
    EXPECT_TRUE(closed);
    EXPECT_FALSE(m_dlg->isVisible());
    MacroLibraryTree written;
    const MacroLibraryReadResult read = ReadMacroLibraryFile(m_dlg->LibraryFilePath(), written);
    ASSERT_TRUE(read.ok);
    // Jump was selected when the window closed, but the file records no selection.
    EXPECT_EQ(read.savedSelection.stage, -1);
    EXPECT_EQ(written.ItemAt(MacroItemLocation::At(0))->name, u"Jump");
}

TEST_F(MacroManagerDlgTest, AFailedWriteIsTold) {
    AddMacro(u"Jump");
    // A file in the folder's place makes the write fail whatever rights the test runs with, which
    // taking away write permission would not.
    std::filesystem::remove_all(m_store.ConfigFolder());
    { std::ofstream blocker(m_store.ConfigFolder()); } // a file where the folder should be
    Open();
    Click(macroid::Close);
    // The failure, then the file and the system's reason.
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0].substr(0, T(258).size() + 1), T(258) + u"\n");
    EXPECT_NE(m_notices[0].find(m_dlg->LibraryFilePath().u16string()), std::u16string::npos)
        << QString::fromStdU16String(m_notices[0]).toStdString();
    EXPECT_FALSE(m_dlg->Outcome().libraryWritten);
    // The failed write does not keep the window open; the notice and the outcome are what tell of
    // it.
    EXPECT_FALSE(m_dlg->isVisible());
}

TEST_F(MacroManagerDlgTest, EndedWithoutItsCloseButtonItStillWritesWhatWasEdited) {
    MacroKey& macro = AddMacro(u"Short");
    macro.InsertAction(0, MakeKeyAction(kA, false));
    macro.commandActionCount = 1;
    Open();
    ClickTreeRow(0);
    ClickActionRow(0);
    Click(macroid::DeleteAction);
    // Deleting the action marks the library as edited, which is what makes the plain close below
    // write it.
    EXPECT_TRUE(m_dlg->Outcome().libraryEdited);

    m_dlg->close(); // as the main window does when the program ends
    EXPECT_TRUE(m_dlg->Outcome().libraryWritten);
    // The write clears the mark, so a later close would have no edit left to save.
    EXPECT_FALSE(m_dlg->Outcome().libraryEdited);
    MacroLibraryTree read;
    ASSERT_TRUE(ReadMacroLibraryFile(m_dlg->LibraryFilePath(), read).ok);
    // Read back from the file, where the macro must have lost its only action.
    EXPECT_EQ(read.MacroAt(MacroItemLocation::At(0))->actionCount, 0u);
}

TEST_F(MacroManagerDlgTest, EndedUneditedItWritesNothing) {
    AddMacro(u"Short");
    Open();
    // Filling the library before Open does not count as an edit. Without one, a plain close leaves
    // the disk alone, unlike the close button.
    m_dlg->close();
    EXPECT_FALSE(m_dlg->Outcome().libraryWritten);
    EXPECT_FALSE(std::filesystem::exists(m_dlg->LibraryFilePath()));
}

} // namespace
} // namespace gm

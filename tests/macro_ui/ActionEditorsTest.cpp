/*
 * Drives the dialogs that edit macro actions and names with simulated mouse and key events, then
 * checks the dialog result and the data left behind. An action editor works on the caller's
 * MacroAction and changes it only when confirmed, while a name dialog keeps the text for its
 * caller to fetch. Tests show a dialog modeless, type into its box or feed its key hook, and end
 * it through a control found by id. Warnings go to a callback that records them, so no message box
 * has to be answered.
 */
#include "macro_ui/ActionEditors.h"

#include "KeyEventSupport.h"
#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <linux/input-event-codes.h>

namespace gm {
namespace {

class ActionEditorsTest : public ::testing::Test {
protected:
    // TextTable is shared by the whole program. It is filled before a test builds its dialogs and
    // blanked again in TearDown, so that no text carries over into another test.
    void SetUp() override {
        TextTable[textid::Ok] = u"OK";
        TextTable[textid::Cancel] = u"Cancel";
        TextTable[textid::Attention] = u"Attention";
        TextTable[textid::DigitsOnly] = u"digits only";
        TextTable[textid::PauseEditorTitle] = u"Pause";
        TextTable[textid::KeyEditorTitle] = u"Key";
        TextTable[textid::MoveLeftTitle] = u"Move left";
        // These three are the titles for move kinds 6, 7 and 8.
        TextTable[223] = u"Move right";
        TextTable[224] = u"Move up";
        TextTable[225] = u"Move down";
        TextTable[textid::RenameTitle] = u"Rename";
        TextTable[textid::NewMacroTitle] = u"New macro";
        TextTable[textid::NewFolderTitle] = u"New folder";
    }
    void TearDown() override { TextTable.fill(u""); }

    // The callback keeps a pointer to the fixture, so it must not be called once the test object
    // is gone. A notice is stored as one string, title first, as in "Attention: digits only".
    ShowMacroNotice Recorder() {
        return [this](QWidget*, const std::u16string& title, const std::u16string& text) {
            m_notices.push_back(title + u": " + text);
        };
    }
    static void Click(CDlgBase& dlg, std::uint32_t id) {
        CControlBase* control = dlg.FindControl(id);
        // ASSERT_NE returns from Click only. The calling test runs on, without the click.
        ASSERT_NE(control, nullptr) << id;
        const QPoint p = control->GetBounds().ToQRect().center();
        test::Move(&dlg, p);
        test::Press(&dlg, p);
        test::Release(&dlg, p);
    }
    static void Retype(QLineEdit* edit, const QString& text) {
        // The old text is removed with its own key press, because typing an empty string over a
        // selection would leave the selection in place. The new text arrives one key at a time, as
        // the per-key digit check needs.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    static std::u16string Caption(const CDlgBase& dlg, std::uint32_t id) {
        // dynamic_cast turns a missing control into null just as it does one of another class, so
        // both cases give the marker text and not a crash.
        auto* text = dynamic_cast<CStaticText*>(dlg.FindControl(id));
        return text != nullptr ? text->Caption() : u"<none>";
    }

    std::vector<std::u16string> m_notices;
};

TEST_F(ActionEditorsTest, EveryEditorHasTheCommonFrameAndItsTitle) {
    // One action serves all the dialogs in this test, since none of them is confirmed.
    MacroAction action{3, 0, 0, 100};
    for (const double scale : {1.0, 2.0}) {
        // Declared ahead of the dialogs in the loop body, so they are built, shown and destroyed
        // while this scale is in force.
        test::ScaleGuard guard(scale);
        const auto check = [&](CMacroEditorFrame& dlg, std::uint32_t titleId,
                               const std::u16string& title, int titleRight) {
            dlg.ShowModeless();
            EXPECT_EQ(dlg.size(),
                      QSize(geometry::Scaled(319, scale), geometry::Scaled(102, scale)));
            EXPECT_EQ(Caption(dlg, titleId), title);
            EXPECT_EQ(dlg.FindControl(titleId)->GetBounds(),
                      geometry::ScaledRect({10, 3, titleRight, 21}, scale));
            EXPECT_EQ(dlg.FindControl(editorid::Confirm)->GetBounds(),
                      geometry::ScaledRect({170, 70, 235, 93}, scale));
            EXPECT_EQ(dlg.FindControl(editorid::Cancel)->GetText(), u"Cancel");
            EXPECT_EQ(dlg.FindControl(editorid::Close)->GetBounds(),
                      geometry::ScaledRect({300, 4, 315, 19}, scale));
            // The key editor has no edit box. It shows the key's name in a label with the same
            // rectangle, which is checked separately below.
            if (dlg.Edit() != nullptr) {
                EXPECT_EQ(dlg.Edit()->geometry(),
                          geometry::ScaledRect({11, 40, 306, 62}, scale).ToQRect());
            }
        };
        CActionTimeModifyDlg pause(action, Recorder());
        check(pause, editorid::Title, u"Pause", 220);
        // The key editor's title has its own control id, and its box ends at 220 like the pause
        // editor's; the other dialogs' titles reach to 300.
        CActionKeyModifyDlg key(action);
        check(key, editorid::KeyEditorTitle, u"Key", 220);
        EXPECT_EQ(key.Edit(), nullptr);
        EXPECT_EQ(key.FindControl(editorid::KeyName)->GetBounds(),
                  geometry::ScaledRect({11, 40, 306, 62}, scale));
        const std::pair<int, std::u16string> moves[] = {
            {5, u"Move left"}, {6, u"Move right"}, {7, u"Move up"}, {8, u"Move down"}};
        for (const auto& [kind, title] : moves) {
            CActionXYModifyDlg move(action, kind, Recorder());
            check(move, editorid::Title, title, 300);
        }
        // The argument picks the kind of item to be named: 0 for a macro, 1 for a folder.
        CMacroKeyOrFolderNameDlg macroName(0);
        check(macroName, editorid::Title, u"New macro", 300);
        CMacroKeyOrFolderNameDlg folderName(1);
        check(folderName, editorid::Title, u"New folder", 300);
        CMacroKeyRenameDlg rename(u"Old");
        check(rename, editorid::Title, u"Rename", 300);
    }
}

TEST_F(ActionEditorsTest, ThePauseEditorStoresTheTypedLengthWithinItsLimits) {
    struct Case {
        QString typed;
        MacroAction stored;
    };
    // The length is stored in bytes 1 to 3, highest first: 5000 is 0x1388 and becomes 00 13 88.
    // The upper limit of 15,300,000 is 0xE975A0, less than three bytes could hold. Text without a
    // leading digit counts as 0, and "12ab" is read up to the first letter, giving 12.
    const Case cases[] = {
        {QStringLiteral("20000000"), {3, 0xE9, 0x75, 0xA0}}, // limited to 15,300,000
        {QStringLiteral("15300000"), {3, 0xE9, 0x75, 0xA0}},
        {QStringLiteral(""), {3, 0, 0, 0}},
        {QStringLiteral("5000"), {3, 0x00, 0x13, 0x88}},
        {QStringLiteral("-7"), {3, 0, 0, 0}},
        {QStringLiteral("12ab"), {3, 0, 0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Any byte 0 up to 7 is edited as a pause and stored as a proper one.
        MacroAction action{5, 0, 0x01, 0xF4};
        CActionTimeModifyDlg dlg(action, Recorder());
        dlg.ShowModeless();
        EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("500"));
        Retype(dlg.Edit(), c.typed);
        Click(dlg, editorid::Confirm);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(action, c.stored);
    }
}

TEST_F(ActionEditorsTest, TheMoveEditorShowsTheAmountAndStoresItsSignAndAxis) {
    struct Case {
        MacroAction before;
        int kind;
        QString shown;
        QString typed;
        MacroAction stored;
    };
    // Byte 3 is a signed amount: 0xFD is -3 and is shown as 3. The sign comes from the kind,
    // negative for 5 and 7 (left and up), so typing 10 for kind 7 stores -10, which is 0xF6. The
    // amount is kept within 1 to 127: a typed 0 becomes 1, stored as 0xFF for left, and 500
    // becomes 127, or 0x7F.
    const Case cases[] = {
        {{0xE5, 0, 0, 0xFD}, 5, QStringLiteral("3"), QStringLiteral("0"), {0xE5, 0, 0, 0xFF}},
        {{0xE5, 0, 0, 0x01}, 6, QStringLiteral("1"), QStringLiteral("500"), {0xE5, 0, 0, 0x7F}},
        {{0xE6, 0, 0, 0xFF}, 7, QStringLiteral("1"), QStringLiteral("10"), {0xE6, 0, 0, 0xF6}},
        {{0xE6, 0, 0, 0x02}, 8, QStringLiteral("2"), QStringLiteral("127"), {0xE6, 0, 0, 0x7F}},
        // Byte 1 stays as it was; byte 2 is cleared.
        {{0xE5, 0x11, 0x22, 0xFE},
         5,
         QStringLiteral("2"),
         QStringLiteral("4"),
         {0xE5, 0x11, 0, 0xFC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MacroAction action = c.before;
        CActionXYModifyDlg dlg(action, c.kind, Recorder());
        dlg.ShowModeless();
        EXPECT_EQ(dlg.Edit()->text(), c.shown);
        Retype(dlg.Edit(), c.typed);
        QTest::keyClick(dlg.Edit(), Qt::Key_Return); // Enter confirms like OK
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(action, c.stored);
    }
    // Only digits were typed, so limiting 0 or 500 happens without a notice.
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(ActionEditorsTest, ANonDigitWarnsButStillReachesTheBox) {
    MacroAction pause{3, 0, 0, 50};
    CActionTimeModifyDlg pauseDlg(pause, Recorder());
    MacroAction move{0xE6, 0, 0, 1};
    CActionXYModifyDlg moveDlg(move, 8, Recorder());
    // The casts give both pointers one type, which a braced list in a range loop needs.
    for (CMacroEditorFrame* dlg :
         {static_cast<CMacroEditorFrame*>(&pauseDlg), static_cast<CMacroEditorFrame*>(&moveDlg)}) {
        m_notices.clear();
        dlg->ShowModeless();
        Retype(dlg->Edit(), QStringLiteral("4x"));
        // Backspace and the arrow key produce no digit either but must not warn, so the x stays
        // the only notice.
        QTest::keyClick(dlg->Edit(), Qt::Key_Backspace);
        QTest::keyClick(dlg->Edit(), Qt::Key_Left);
        EXPECT_EQ(m_notices, (std::vector<std::u16string>{u"Attention: digits only"}));
        EXPECT_EQ(dlg->Edit()->text(), QStringLiteral("4"));
        // The arrow key moved the cursor in front of the 4, so the dot lands before it.
        QTest::keyClicks(dlg->Edit(), QStringLiteral("."));
        EXPECT_EQ(dlg->Edit()->text(), QStringLiteral(".4"));
        EXPECT_EQ(m_notices.size(), 2u);
    }
    // The name dialogs take any character without a word.
    m_notices.clear();
    CMacroKeyOrFolderNameDlg name(0);
    name.ShowModeless();
    QTest::keyClicks(name.Edit(), QStringLiteral("Combo #1"));
    EXPECT_EQ(name.Edit()->text(), QStringLiteral("Combo #1"));
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(ActionEditorsTest, PastedNonDigitsWarnAsTypedOnesAndControlCharactersStayOut) {
    MacroAction pause{3, 0, 0, 50};
    CActionTimeModifyDlg pauseDlg(pause, Recorder());
    MacroAction move{0xE6, 0, 0, 1};
    CActionXYModifyDlg moveDlg(move, 8, Recorder());
    for (CMacroEditorFrame* dlg :
         {static_cast<CMacroEditorFrame*>(&pauseDlg), static_cast<CMacroEditorFrame*>(&moveDlg)}) {
        m_notices.clear();
        dlg->ShowModeless();
        QLineEdit* edit = dlg->Edit();
        edit->selectAll();
        // Tab and line feed are dropped, so "7\t5\n" arrives as "75". The two of them together
        // cause a single notice: one for the paste, not one per character.
        QGuiApplication::clipboard()->setText(QStringLiteral("7\t5\n"));
        edit->paste();
        EXPECT_EQ(edit->text(), QStringLiteral("75"));
        EXPECT_EQ(edit->cursorPosition(), 2);
        EXPECT_EQ(m_notices.size(), 1u);
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        edit->paste();
        EXPECT_EQ(edit->text(), QStringLiteral("75x"));
        EXPECT_EQ(m_notices.size(), 2u);
        // The box still holds the x from the previous paste. Only the pasted text is judged, so a
        // lone digit passes without a notice.
        QGuiApplication::clipboard()->setText(QStringLiteral("1"));
        edit->home(false);
        edit->paste();
        EXPECT_EQ(edit->text(), QStringLiteral("175x"));
        EXPECT_EQ(m_notices.size(), 2u) << "digits alone say nothing";
        dlg->done(QDialog::Rejected);
    }
}

TEST_F(ActionEditorsTest, CancelCloseAndEscapeChangeNothing) {
    for (const std::uint32_t way : {editorid::Cancel, editorid::Close}) {
        MacroAction pause{3, 0, 0, 50};
        CActionTimeModifyDlg dlg(pause, Recorder());
        dlg.ShowModeless();
        Retype(dlg.Edit(), QStringLiteral("900"));
        // A QDialog normally rejects on Escape. These editors have to stay open, whether the key
        // goes to the edit box or to the dialog itself.
        QTest::keyClick(dlg.Edit(), Qt::Key_Escape);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible()) << way;
        Click(dlg, way);
        EXPECT_FALSE(dlg.isVisible()) << way;
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << way;
        EXPECT_EQ(pause, (MacroAction{3, 0, 0, 50})) << way;
    }
    // 0xFB is -5. Had the typed 9 been stored, the byte would read 0xF7.
    MacroAction move{0xE5, 0, 0, 0xFB};
    CActionXYModifyDlg moveDlg(move, 5, Recorder());
    moveDlg.ShowModeless();
    Retype(moveDlg.Edit(), QStringLiteral("9"));
    Click(moveDlg, editorid::Cancel);
    EXPECT_EQ(move, (MacroAction{0xE5, 0, 0, 0xFB}));
}

TEST_F(ActionEditorsTest, TheEditBoxTakesOnlyWhatFitsInIt) {
    CMacroKeyOrFolderNameDlg dlg(0);
    dlg.ShowModeless();
    // W is a wide letter, so the box fills long before 200 of them. The limit is the width of the
    // text in pixels, not a number of characters, which is why the test only brackets the count.
    QTest::keyClicks(dlg.Edit(), QString(200, QLatin1Char('W')));
    const int kept = dlg.Edit()->text().size();
    EXPECT_GT(kept, 5);
    EXPECT_LT(kept, 200);
    const QFontMetrics metrics(dlg.Edit()->font());
    EXPECT_LE(metrics.horizontalAdvance(dlg.Edit()->text()), dlg.Edit()->width());
    // A name that is already too long can still be shortened.
    CMacroKeyRenameDlg rename(std::u16string(200, u'W'));
    rename.ShowModeless();
    rename.Edit()->end(false);
    QTest::keyClick(rename.Edit(), Qt::Key_Backspace);
    EXPECT_EQ(rename.Edit()->text().size(), 199);
}

TEST_F(ActionEditorsTest, TheKeyEditorTakesTheKeyFromTheHookAndKeepsPressOrRelease) {
    struct Case {
        const char* what;
        MacroAction before;
        std::vector<unsigned> keys; // tapped in this order
        std::u16string shown;
        MacroAction stored;
    };
    // Byte 0 is the key and byte 1 tells a release (0x80) from a press (0). A tap sends both a
    // press and a release, yet only the key may change: tapping B on a release of A gives 42 80.
    // Enter and Escape are recorded like other keys, so here they neither confirm nor cancel.
    const Case cases[] = {
        {"a release of A given B", {0x41, 0x80, 0, 0}, {KEY_B}, u"B", {0x42, 0x80, 0, 0}},
        {"a press keeps its byte 1", {0x41, 0x00, 0, 0}, {KEY_B}, u"B", {0x42, 0x00, 0, 0}},
        {"the last key wins, Enter and Escape are keys too",
         {0x41, 0x80, 0, 0},
         {KEY_ENTER, KEY_ESC, KEY_C},
         u"C",
         {0x43, 0x80, 0, 0}},
        {"Escape is taken, not obeyed", {0x41, 0, 0, 0}, {KEY_ESC}, u"Esc", {0x1B, 0, 0, 0}},
        {"no key keeps the old one", {0x41, 0x80, 0, 0}, {}, u"A", {0x41, 0x80, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroAction action = c.before;
        CActionKeyModifyDlg dlg(action);
        dlg.ShowModeless();
        EXPECT_TRUE(dlg.Hook().IsStarted());
        // Event times rise from one tap to the next, as they would from a keyboard.
        std::uint64_t time = 1000;
        for (unsigned key : c.keys) {
            test::TapKey(&dlg, key, time);
            time += 100;
        }
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(Caption(dlg, editorid::KeyName), c.shown);
        EXPECT_EQ(action, c.before); // nothing is stored before OK
        Click(dlg, editorid::Confirm);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(action, c.stored);
        // Confirming has to stop the hook and give up the keyboard grab, or other windows would
        // get no key input.
        EXPECT_FALSE(dlg.Hook().IsStarted());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }
}

TEST_F(ActionEditorsTest, TheKeyEditorsHookStopsHoweverItEnds) {
    for (const std::uint32_t way : {editorid::Cancel, editorid::Close}) {
        MacroAction action{0x41, 0x80, 0, 0};
        CActionKeyModifyDlg dlg(action);
        dlg.ShowModeless();
        // The hook's message is sent directly so that a new key is waiting. Without one, the check
        // that the action is unchanged would prove nothing.
        dlg.SendMessage(kMessageKeyboardHook, 0x42, MakeHookLParam(10, true));
        EXPECT_EQ(dlg.PendingKey(), 0x42);
        Click(dlg, way);
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << way;
        EXPECT_EQ(action, (MacroAction{0x41, 0x80, 0, 0})) << way;
        EXPECT_FALSE(dlg.Hook().IsStarted()) << way;
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << way;
    }
    // A window closed by the desktop, and one destroyed while open.
    MacroAction action{0x41, 0, 0, 0};
    {
        CActionKeyModifyDlg dlg(action);
        dlg.ShowModeless();
        // This ends the dialog without any of its buttons, so stopping the hook cannot be left to
        // their handlers.
        dlg.close();
        EXPECT_FALSE(dlg.Hook().IsStarted());
    }
    {
        auto dlg = std::make_unique<CActionKeyModifyDlg>(action);
        dlg->ShowModeless();
        // Makes sure the grab is really held first; otherwise finding it free after the reset
        // would say nothing about the destructor.
        EXPECT_EQ(QWidget::keyboardGrabber(), dlg.get());
        dlg.reset();
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }
    EXPECT_EQ(action, (MacroAction{0x41, 0, 0, 0}));
}

TEST_F(ActionEditorsTest, TheNameDialogsLeaveTheTypedNameForTheManager) {
    {
        CMacroKeyOrFolderNameDlg dlg(1);
        EXPECT_TRUE(dlg.EnteredName().empty());
        dlg.ShowModeless();
        QTest::keyClicks(dlg.Edit(), QStringLiteral("Raid"));
        QTest::keyClick(dlg.Edit(), Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible());
        // Key_Enter is the key on the number pad, Key_Return the main one used in the move editor
        // test. Both have to confirm.
        QTest::keyClick(dlg.Edit(), Qt::Key_Enter);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.EnteredName(), u"Raid");
    }
    {
        // An empty name is the manager's to refuse.
        CMacroKeyOrFolderNameDlg dlg(0);
        dlg.ShowModeless();
        Click(dlg, editorid::Confirm);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.EnteredName().empty());
    }
    struct Rename {
        QString typed; // replaces the whole text; empty: left as it was
        bool accepted;
        std::u16string newName;
    };
    // Confirming an unchanged name closes the dialog as rejected, while a change of case alone is
    // accepted. NewName gives the box's text in both outcomes, so the caller has to go by the
    // result to know whether there is anything to rename.
    const Rename renames[] = {
        {QString(), false, u"Combo"},
        {QStringLiteral("combo"), true, u"combo"}, // the comparison is exact
        {QStringLiteral("Combo 2"), true, u"Combo 2"},
    };
    for (const Rename& r : renames) {
        SCOPED_TRACE(r.typed.toStdString());
        CMacroKeyRenameDlg dlg(u"Combo");
        dlg.ShowModeless();
        EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("Combo"));
        // A null string marks the case that leaves the box alone, so that OK is pressed on the
        // original name.
        if (!r.typed.isNull()) {
            Retype(dlg.Edit(), r.typed);
        }
        Click(dlg, editorid::Confirm);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), r.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dlg.NewName(), r.newName);
    }
}

} // namespace
} // namespace gm

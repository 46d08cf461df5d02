// The macro manager's commands: the loop settings, deleting items, and
// modifying, deleting and inserting the actions of the selected macro, with
// the two choice lists (insert, and the tree's context menu) that start them.

#include "assign/ButtonFunctions.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "macro/MacroEvents.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroListPopup.h"
#include "macro_ui/MacroManagerDlg.h"
#include "macro_ui/MacroManagerParts.h"
#include "settings/Language.h"
#include "settings/SettingsStore.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"
#include "skin/SkinState.h"

#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>

namespace gm {

using macromanager::kInsertListSlot;
using macromanager::kTreeMenuSlot;

// --- loop settings -----------------------------------------------------------

void CMacroManagerDlg::SetLoopType(std::uint8_t type) {
    // Without a macro there is nothing to store, so the bits of the whole radio group are cleared
    // and no loop option stays marked.
    if (m_current == nullptr) {
        SharedSkinState().RadioSelection &= ~RadioBitFor(macroid::LoopCount).groupMask;
        RepaintAll();
        return;
    }
    m_current->loopType = type;
    MarkEdited();
    ShowLoopOptions();
    // The repeat count is the one loop type that uses the number field, so the keyboard goes there
    // for typing the count at once.
    if (type == kLoopTypeRepeatCount && m_loopEdit != nullptr) {
        m_loopEdit->setFocus();
    }
    RepaintAll();
}

void CMacroManagerDlg::OnLoopCountText() {
    // The setText below fires textChanged, which calls this method again; m_settingLoopText makes
    // that inner call return at once. Text that changes while another loop type is active must not
    // alter the stored count.
    if (m_settingLoopText || m_current == nullptr || m_current->loopType != kLoopTypeRepeatCount) {
        return;
    }
    const std::int32_t typed = ParseDecimal(m_loopEdit->text().toStdU16String());
    // The count is stored in one byte and at least one run is required: 0 becomes 1 and 300
    // becomes 255, and the field is rewritten to show the value really kept.
    const std::int32_t count = std::clamp<std::int32_t>(typed, 1, 255);
    if (count != typed) {
        m_settingLoopText = true;
        m_loopEdit->setText(QString::number(count));
        m_loopEdit->setCursorPosition(static_cast<int>(m_loopEdit->text().size()));
        m_settingLoopText = false;
    }
    // Comparing first keeps text that amounts to the same count, such as a leading zero, from
    // marking the library as edited.
    if (m_current->loopCount != count) {
        m_current->loopCount = static_cast<std::uint8_t>(count);
        MarkEdited();
    }
}

// --- items -------------------------------------------------------------------

bool CMacroManagerDlg::SubtreeInUse(const MacroSelection& location) const {
    // One assigned macro anywhere below the location is enough to keep a whole folder. The macro
    // index of a button is looked at only when its key value says that it holds a macro.
    for (const ButtonAssignment& button : m_store.CurrentProfile().Buttons) {
        if (KindOf(button.KeyValue) == ButtonFunctionKind::Macro &&
            m_library.SubtreeUsesMacro(location, button.MacroKeyIndex)) {
            return true;
        }
    }
    return false;
}

void CMacroManagerDlg::DeleteItem() {
    const MacroItem* item = m_library.ItemAt(m_selection);
    // A selection that points at an empty slot is treated like no selection at all.
    if (item == nullptr || !item->Used()) {
        Notice(textid::SelectItemFirst);
        return;
    }
    const bool confirmed =
        m_seams.askQuestion
            ? m_seams.askQuestion(this, Text(textid::Attention), Text(textid::ConfirmDelete))
            : QMessageBox::question(this, QString::fromStdU16String(Text(textid::Attention)),
                                    QString::fromStdU16String(Text(textid::ConfirmDelete))) ==
                  QMessageBox::Yes;
    if (!confirmed) {
        return;
    }
    // The use check follows the question, so a confirmed deletion can still be refused. Nothing
    // has been changed up to here, and both early returns leave the library and the selection as
    // they were.
    if (SubtreeInUse(m_selection)) {
        Notice(textid::MacroInUse);
        return;
    }
    // The macro goes with its slot; nothing may point at it any more.
    m_current = nullptr;
    m_actions->SetMacro(nullptr);
    m_library.DeleteItem(m_selection);
    // The old selection names the slot just emptied, so it is dropped together with the marked row
    // before the scroll bars and the display are worked out again.
    m_selection = MacroSelection::None();
    m_tree->SetSelectedRow(-1);
    UpdateScrollBars();
    MarkEdited();
    Refresh();
    RepaintAll();
}

// --- actions -----------------------------------------------------------------

void CMacroManagerDlg::DeleteSelectedAction() {
    const int selected = m_actions->SelectedRow();
    if (m_current == nullptr || selected < 0 || selected >= m_actions->EntryCount()) {
        return;
    }
    const auto index = static_cast<std::size_t>(selected);
    // The action is copied before it is deleted, since afterwards the same index names the action
    // that followed it. The copy tells below whether the event count has to go down.
    const MacroAction action = m_current->GetAction(index);
    if (!m_current->DeleteAction(index)) {
        return;
    }
    // commandActionCount leaves pauses out and counts the other actions, so deleting a pause does
    // not touch it. The test for zero keeps the unsigned count from wrapping to its largest value.
    if (!IsPauseForDisplay(action) && m_current->commandActionCount > 0) {
        --m_current->commandActionCount;
    }
    // The marked row keeps its number and so moves on to the following action. Only when the last
    // row went does it step back: with rows 0 to 4, deleting row 4 marks row 3, while deleting row
    // 2 leaves row 2 marked.
    const int remaining = m_actions->EntryCount();
    if (remaining == 0) {
        m_actions->SetSelectedRow(-1);
    } else if (selected >= remaining) {
        m_actions->SetSelectedRow(selected - 1);
    }
    MarkEdited();
    UpdateScrollBars();
    RepaintAll();
}

void CMacroManagerDlg::ModifyAction() {
    const int selected = m_actions->SelectedRow();
    if (m_current == nullptr || selected < 0 || selected >= m_actions->EntryCount()) {
        return;
    }
    const auto index = static_cast<std::size_t>(selected);
    // The editor works on this copy, so cancelling it leaves the macro untouched.
    MacroAction action = m_current->GetAction(index);
    // Buttons, moves and the wheel have nothing to edit here.
    if (action[0] >= 0xE0 && action[0] <= 0xE7) {
        return;
    }
    // Found before the change: its key is the old one.
    const std::optional<std::size_t> partner = MatchingKeyAction(*m_current, index);
    const std::uint8_t oldCode = action[0];
    if (RunActionEditor(action, IsPauseForDisplay(action) ? kEditPause : kEditKey)) {
        m_current->SetAction(index, action);
        // The press and its release change together, or the mouse would
        // press the new key and release the old one.
        if (partner && action[0] != oldCode) {
            // Only byte 0, the key code, is carried over; the other bytes of the partner stay its
            // own.
            MacroAction other = m_current->GetAction(*partner);
            other[0] = action[0];
            m_current->SetAction(*partner, other);
        }
        MarkEdited();
    }
    RepaintAll();
}

void CMacroManagerDlg::OpenInsertList() {
    // Closing both lists first leaves at most one choice list open, and resets the selector before
    // it is marked open below.
    CloseChoiceLists();
    auto* selector = dynamic_cast<CComboButton*>(FindControl(macroid::InsertSelector));
    if (selector == nullptr) {
        return;
    }
    auto* list = new CComboActionInsertPopup(PopupRowImages::MenuImages());
    const SkinRect at = selector->GetBounds();
    // The list hangs from the lower left corner of the selector. Popups are placed on the screen,
    // hence the change from window to global coordinates.
    list->Create(this, QRect(mapToGlobal(QPoint(at.left, at.bottom)), QSize(1, 1)),
                 macromsg::InsertChoice, static_cast<std::int32_t>(macroid::InsertSelector));
    SetPopup(kInsertListSlot, list);
    // The selector keeps its open look until CloseChoiceLists resets it.
    selector->SetOpen(true);
    RepaintRect(at);
}

void CMacroManagerDlg::OpenTreeMenu(QPoint clientPoint) {
    CloseChoiceLists();
    const MacroItem* item = m_library.ItemAt(m_selection);
    // An empty slot gets the same menu as no selection, which has no entries for renaming or
    // deleting.
    const CMacroListPopup::Selected selected =
        item == nullptr || !item->Used() ? CMacroListPopup::Selected::Nothing
        : item->HoldsFolder()            ? CMacroListPopup::Selected::Folder
                                         : CMacroListPopup::Selected::Macro;
    auto* menu = new CMacroListPopup(selected, PopupRowImages::MenuImages());
    menu->Create(this, QRect(mapToGlobal(clientPoint), QSize(1, 1)), macromsg::TreeMenuChoice,
                 static_cast<std::int32_t>(macroid::TreeList));
    SetPopup(kTreeMenuSlot, menu);
}

void CMacroManagerDlg::CloseChoiceLists() {
    // Both slots are closed without asking which list is open, so callers need not know. The cast
    // gives null when there is no selector, as before the controls are built.
    ClosePopup(kInsertListSlot);
    ClosePopup(kTreeMenuSlot);
    if (auto* selector = dynamic_cast<CComboButton*>(FindControl(macroid::InsertSelector))) {
        selector->SetOpen(false);
    }
}

// Codes 0 to 2 insert a button click, 3 a pause, 4 a key stroke and 5 to 8 a move. Every branch
// after the hook has been stopped must run on to the end of the method, because an early return
// there would leave a recording without its keyboard hook.
void CMacroManagerDlg::InsertAction(int code) {
    if (m_current == nullptr) {
        Notice(textid::InsertWithoutMacro);
        return;
    }
    // The editors take the keyboard themselves; the recording gets it back after.
    const bool hooked = m_recording;
    if (hooked) {
        m_hook.StopHook();
    }
    MacroKey& macro = *m_current;
    const int selected = m_actions->SelectedRow();
    // New actions go right behind the marked row, or at the end when no valid row is marked: row 2
    // gives p = 3, and a macro of 7 actions without a marked row gives p = 7.
    const std::size_t p = selected >= 0 && selected < m_actions->EntryCount()
                              ? static_cast<std::size_t>(selected) + 1
                              : macro.UsedActionCount();
    // Two limits hold at once, one for events and one for stored actions. A click or key stroke
    // takes 3 actions but only 2 events, because its pause is no event; a lone pause takes 1
    // action and no event.
    const auto fits = [&](std::size_t actions, unsigned events) {
        return macro.commandActionCount + events <= kMacroEventCapacity &&
               macro.UsedActionCount() + actions <= kMacroActionCapacity;
    };
    if (code >= 0 && code <= 2) {
        if (!fits(3, 2)) {
            Notice(textid::InsertMacroFull);
        } else {
            const auto button = static_cast<std::uint8_t>(0xE0 + code);
            macro.commandActionCount = static_cast<std::uint8_t>(macro.commandActionCount + 2);
            // The press, a pause of 50 and the release take p, p + 1 and p + 2. Marking the
            // release makes the next insertion follow the whole click instead of splitting it.
            macro.InsertAction(p, MakeKeyAction(button, false));
            macro.InsertAction(p + 1, MakePauseAction(50));
            macro.InsertAction(p + 2, MakeKeyAction(button, true));
            m_actions->SetSelectedRow(static_cast<int>(p + 2));
            MarkEdited();
        }
    } else if (code == 3) {
        // A pause asked for right behind another pause edits the existing one, so this command
        // puts no second pause after it. With row 4 marked, p is 5 and the action looked at is row
        // 4 itself.
        if (p > 0 && IsPauseForDisplay(macro.GetAction(p - 1))) {
            MacroAction pause = macro.GetAction(p - 1);
            if (RunActionEditor(pause, kEditPause)) {
                macro.SetAction(p - 1, pause);
                MarkEdited();
            }
        } else if (!fits(1, 0)) {
            Notice(textid::InsertMacroFull);
        } else {
            MacroAction pause = MakePauseAction(100);
            // The pause is already in the macro while its editor runs, so Cancel has to take it
            // out again. The event count is not involved either way.
            macro.InsertAction(p, pause);
            if (RunActionEditor(pause, kEditPause)) {
                macro.SetAction(p, pause);
                m_actions->SetSelectedRow(static_cast<int>(p));
                MarkEdited();
            } else {
                macro.DeleteAction(p);
            }
        }
    } else if (code == 4) {
        if (!fits(3, 2)) {
            Notice(textid::InsertMacroFull);
        } else {
            MacroAction key = MakeKeyAction(0x41, false);
            // The three actions go in with a provisional key. The event count is raised only after
            // OK, so Cancel has just the actions to remove.
            macro.InsertAction(p, key);
            macro.InsertAction(p + 1, MakePauseAction(50));
            macro.InsertAction(p + 2, MakeKeyAction(0x41, true));
            if (RunActionEditor(key, kEditKey)) {
                macro.commandActionCount = static_cast<std::uint8_t>(macro.commandActionCount + 2);
                // Press and release are both built again from the one edited code, so they cannot
                // end up naming different keys.
                macro.SetAction(p, MakeKeyAction(key[0], false));
                macro.SetAction(p + 2, MakeKeyAction(key[0], true));
                m_actions->SetSelectedRow(static_cast<int>(p + 2));
                MarkEdited();
            } else {
                // Each deletion moves the later actions down by one, so deleting at p three times
                // removes exactly the press, the pause and the release.
                macro.DeleteAction(p);
                macro.DeleteAction(p);
                macro.DeleteAction(p);
            }
        }
    } else if (code >= 5 && code <= 8) {
        if (!fits(1, 1)) {
            Notice(textid::InsertMacroFull);
        } else {
            // Codes 5 and 6 use action 0xE5 with -1 and +1 for left and right; 7 and 8 use 0xE6
            // with -1 and +1 for up and down. The code itself also serves as the kind of editor to
            // run.
            MacroAction move = MakeMoveAction(code <= 6 ? 0xE5 : 0xE6,
                                              code == 5 || code == 7 ? std::int8_t{-1} : 1);
            macro.InsertAction(p, move);
            if (RunActionEditor(move, code)) {
                macro.commandActionCount = static_cast<std::uint8_t>(macro.commandActionCount + 1);
                macro.SetAction(p, move);
                m_actions->SetSelectedRow(static_cast<int>(p));
                MarkEdited();
            } else {
                macro.DeleteAction(p);
            }
        }
    }
    // The recording is tested again because it may have ended while an editor was open; the hook
    // must then stay off.
    if (hooked && m_recording) {
        m_hook.StartHook(this);
    }
    Refresh();
    ScrollActionsToEnd();
    RepaintAll();
}

void CMacroManagerDlg::RunTreeMenu(int code) {
    // Only the two imports reach the common end of this method; the other commands return from
    // their own case.
    bool changed = false;
    switch (code) {
    case CMacroListPopup::NewMacro:
        NewItem(false);
        return;
    case CMacroListPopup::NewFolder:
        NewItem(true);
        return;
    case CMacroListPopup::ExportMacroFile:
        RunExportMacroFile(FileUi(), m_library, m_selection);
        return;
    case CMacroListPopup::ImportMacroFile:
        changed = RunImportMacroFile(FileUi(), {m_library, m_selection, m_importLibrary});
        break;
    case CMacroListPopup::Rename:
        RenameItem();
        return;
    case CMacroListPopup::Delete:
        DeleteItem();
        return;
    case CMacroListPopup::ImportBundleFile:
        changed = RunImportBundleFile(FileUi(), {m_library, m_selection, m_importLibrary});
        break;
    case CMacroListPopup::ExportBundleFile:
        RunExportBundleFile(FileUi(), m_library, m_selection);
        return;
    default:
        return;
    }
    // An import that changed nothing leaves the edited mark alone, but the display is still
    // refreshed.
    if (changed) {
        MarkEdited();
        m_treeView.Reveal();
    }
    Refresh();
    RepaintAll();
}

MacroFileUi CMacroManagerDlg::FileUi() {
    // The notice callback ignores the parent and title it is given, since ShowNoticeText supplies
    // this dialog and its own title. It captures this, so the returned object must not outlive the
    // dialog.
    return MacroFileUi{this, m_seams.chooseFile,
                       [this](QWidget*, const std::u16string&, const std::u16string& text) {
                           ShowNoticeText(text);
                       }};
}

} // namespace gm

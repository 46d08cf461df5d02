// The manager's edits that ask for a value first: new items and renames ask
// for a name, modified and inserted actions open the action's editor.

#include "base/TextIds.h"
#include "macro_ui/ActionEditors.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroManagerDlg.h"
#include "settings/Language.h"

namespace gm {

bool CMacroManagerDlg::RunActionEditor(MacroAction& action, int kind) {
    // The editors change what they are given only when they end with OK.
    MacroAction edited = action;
    int result = kResultCancel;
    const ShowMacroNotice notice = [this](QWidget*, const std::u16string&,
                                          const std::u16string& text) { ShowNoticeText(text); };
    if (kind == kEditPause) {
        CActionTimeModifyDlg dlg(edited, notice, this);
        result = Run(dlg);
    } else if (kind == kEditKey) {
        CActionKeyModifyDlg dlg(edited, this);
        result = Run(dlg);
    } else {
        CActionXYModifyDlg dlg(edited, kind, notice, this);
        result = Run(dlg);
    }
    if (result != kResultOk) {
        return false;
    }
    action = edited;
    return true;
}

void CMacroManagerDlg::NewItem(bool folder) {
    CMacroKeyOrFolderNameDlg dlg(folder ? 1 : 0, this);
    if (Run(dlg) != kResultOk) {
        return;
    }
    const std::u16string name = dlg.EnteredName();
    if (name.empty()) {
        Notice(textid::EmptyName);
        return;
    }
    const MacroSelection destination = m_selection;
    const bool intoFolder =
        m_library.ItemAt(destination) != nullptr && m_library.ItemAt(destination)->holdsFolder();
    switch (folder ? m_library.CreateFolderItem(name, m_selection)
                   : m_library.CreateMacroItem(name, m_selection)) {
    case CreateItemResult::NameExists:
        Notice(textid::NameExists);
        return;
    case CreateItemResult::InvalidName:
        Notice(textid::EmptyName);
        return;
    case CreateItemResult::Created:
        if (intoFolder) {
            m_library.SetFolderOpen(destination, true);
        }
        MarkEdited();
        m_treeView.Reveal();
        break;
    case CreateItemResult::NoRoom:
        // Said, rather than a click that does nothing.
        ShowNoticeText(u"This level already holds 60 items: delete one, or choose a folder "
                       u"with room, to make a new one.");
        return;
    case CreateItemResult::TooDeep:
        ShowNoticeText(folder ? u"A folder can hold macros and folders, but a folder inside a "
                                u"folder holds macros only."
                              : u"Nothing can be made inside this folder.");
        return;
    }
    Refresh();
    RepaintAll();
}

void CMacroManagerDlg::RenameItem() {
    const MacroItem* item = m_library.ItemAt(m_selection);
    CMacroKeyRenameDlg dlg(item != nullptr ? item->name : std::u16string(), this);
    if (Run(dlg) != kResultOk) {
        return;
    }
    const std::u16string name = dlg.NewName();
    if (name.empty()) {
        Notice(textid::EmptyName);
        return;
    }
    switch (m_library.RenameItem(m_selection, name)) {
    case CreateItemResult::NameExists:
        Notice(textid::NameExists);
        return;
    case CreateItemResult::InvalidName:
        Notice(textid::EmptyName);
        return;
    case CreateItemResult::Created:
        MarkEdited();
        break;
    case CreateItemResult::NoRoom:
    case CreateItemResult::TooDeep:
        break; // nothing selected: nothing to rename
    }
    RepaintAll();
}

} // namespace gm

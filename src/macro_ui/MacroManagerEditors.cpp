// The manager's edits that ask for a value first: new items and renames ask
// for a name, modified and inserted actions open the action's editor.

#include "base/TextIds.h"
#include "macro_ui/ActionEditors.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroManagerDlg.h"
#include "settings/Language.h"

namespace gm {

// Runs the dialog that fits `kind` on a copy and copies it back only after OK, so a false answer
// leaves `action` as it was. A kind that is neither kEditPause nor kEditKey goes to
// CActionXYModifyDlg, which is given `kind` as well.
bool CMacroManagerDlg::RunActionEditor(MacroAction& action, int kind) {
    // The editors change what they are given only when they end with OK.
    MacroAction edited = action;
    int result = kResultCancel;
    // Drops the widget and the first text it is handed and shows only the second. It captures
    // `this`, and the dialogs that use it end within this call.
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

// `name` is a callback because the text can be read only after the dialog has ended with OK.
// Cancel and an empty name both give nullopt, but only the empty name shows a notice, so callers
// just return.
std::optional<std::u16string>
CMacroManagerDlg::AskName(CDlgBase& dialog, const std::function<std::u16string()>& name) {
    if (Run(dialog) != kResultOk) {
        return std::nullopt;
    }
    std::u16string text = name();
    if (text.empty()) {
        Notice(textid::EmptyName);
        return std::nullopt;
    }
    return text;
}

// True means the user has been told and the caller has only to return. NoRoom, TooDeep and Created
// give false and are left to the caller.
bool CMacroManagerDlg::SaidNameRefused(CreateItemResult result) {
    switch (result) {
    case CreateItemResult::NameExists:
        Notice(textid::NameExists);
        return true;
    case CreateItemResult::InvalidName:
        Notice(textid::EmptyName);
        return true;
    default:
        return false;
    }
}

void CMacroManagerDlg::NewItem(bool folder) {
    CMacroKeyOrFolderNameDlg dlg(folder ? 1 : 0, this);
    const std::optional<std::u16string> name = AskName(dlg, [&] { return dlg.EnteredName(); });
    if (!name) {
        return;
    }
    // Kept from before the create call, because SetFolderOpen below must name the place chosen by
    // the user, whatever m_selection holds by then.
    const MacroSelection destination = m_selection;
    const bool intoFolder =
        m_library.ItemAt(destination) != nullptr && m_library.ItemAt(destination)->HoldsFolder();
    const CreateItemResult result = folder ? m_library.CreateFolderItem(*name, m_selection)
                                           : m_library.CreateMacroItem(*name, m_selection);
    if (SaidNameRefused(result)) {
        return;
    }
    if (result == CreateItemResult::NoRoom) {
        // Said, rather than a click that does nothing.
        ShowNoticeText(u"This level already holds 60 items: delete one, or choose a folder "
                       u"with room, to make a new one.");
        return;
    }
    if (result == CreateItemResult::TooDeep) {
        ShowNoticeText(folder ? u"A folder can hold macros and folders, but a folder inside a "
                                u"folder holds macros only."
                              : u"Nothing can be made inside this folder.");
        return;
    }
    // Opened before Reveal and Refresh, so that the folder's rows already count as visible when
    // the scroll bar is worked out.
    if (intoFolder) {
        m_library.SetFolderOpen(destination, true);
    }
    MarkEdited();
    m_treeView.Reveal();
    Refresh();
    RepaintAll();
}

void CMacroManagerDlg::RenameItem() {
    // With nothing selected the dialog still opens, on an empty name.
    const MacroItem* item = m_library.ItemAt(m_selection);
    CMacroKeyRenameDlg dlg(item != nullptr ? item->name : std::u16string(), this);
    const std::optional<std::u16string> name = AskName(dlg, [&] { return dlg.NewName(); });
    if (!name) {
        return;
    }
    const CreateItemResult result = m_library.RenameItem(m_selection, *name);
    if (SaidNameRefused(result)) {
        return;
    }
    // No room and too deep come only with nothing selected: nothing to rename.
    if (result == CreateItemResult::Created) {
        MarkEdited();
    }
    RepaintAll();
}

} // namespace gm

/*
 * Turns the tree's selection into menu entries and the chosen entry back into its code, with item
 * codes kept one above the codes sent to the owner.
 */
#include "macro_ui/MacroListPopup.h"

#include "base/TextIds.h"
#include "settings/Language.h"

namespace gm {

CMacroListPopup::CMacroListPopup(Selected selected, PopupRowImages images)
    : CComboPopupBase(kKind, 22, 160, std::move(images)), m_selected(selected) {}

std::vector<int> CMacroListPopup::CodesFor(Selected selected) {
    switch (selected) {
    case Selected::Nothing:
        return {NewMacro, NewFolder, ImportMacroFile, ImportBundleFile, ExportBundleFile};
    case Selected::Folder:
        return {NewMacro, NewFolder,        ImportMacroFile, Rename,
                Delete,   ImportBundleFile, ExportBundleFile};
    case Selected::Macro:
        break;
    }
    return {NewMacro, NewFolder, ExportMacroFile,  ImportMacroFile,
            Rename,   Delete,    ImportBundleFile, ExportBundleFile};
}

void CMacroListPopup::FillItems() {
    for (const int code : CodesFor(m_selected)) {
        // Item codes run from 1 to 8: Rename, code 4, becomes item 5 with the text at
        // FirstMacroListEntry + 4, and OnChoose takes the one off again.
        AddItem(code + 1, Text(textid::FirstMacroListEntry + code));
    }
}

void CMacroListPopup::OnChoose(int index) {
    const int code = m_items[static_cast<std::size_t>(index)].ItemCode - 1;
    SendResult(u"", {static_cast<std::uint8_t>(code)});
}

} // namespace gm

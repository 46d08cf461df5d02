#pragma once

#include "skin/ComboPopups.h"

namespace gm {

// The context menu of the macro library tree. Which entries it offers depends
// on what is selected; every entry hands its code (0..7) to the owner in byte
// 0 of the result record.
class CMacroListPopup : public CComboPopupBase {
public:
    static constexpr int kKind = 15;

    enum class Selected { Nothing, Folder, Macro };

    // Codes of the entries, in menu order.
    enum Code {
        NewMacro = 0,
        NewFolder = 1,
        ExportMacroFile = 2,
        ImportMacroFile = 3,
        Rename = 4,
        Delete = 5,
        ImportBundleFile = 6,
        ExportBundleFile = 7,
    };

    CMacroListPopup(Selected selected, PopupRowImages images);

    // The codes offered for a selection, in menu order.
    static std::vector<int> CodesFor(Selected selected);

protected:
    void FillItems() override;
    void OnChoose(int index) override;

private:
    Selected m_selected;
};

} // namespace gm

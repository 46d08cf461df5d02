#pragma once

// Export and import of macro files (.mkf, one macro) and bundle files (.mbf,
// a folder, a run of items or the whole library) from the manager's tree
// menu. The core reads and writes the files; this part asks for the path and
// tells the user what went wrong.

#include "macro/MacroImportExport.h"
#include "macro_ui/MacroDialogSeams.h"

#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace gm {

struct MacroFileRequest {
    enum class Mode { Open, Save };
    enum class Kind { Macro, Bundle };
    Mode mode = Mode::Open;
    Kind kind = Kind::Macro;
    std::u16string title;         // the dialog's title
    std::u16string filter;        // "mkf file (*.mkf)" or "mbf file (*.mbf)"
    std::u16string defaultSuffix; // "mkf" or "mbf", added to a name typed without one
    std::u16string proposedName;  // the file name the dialog starts with
    bool operator==(const MacroFileRequest&) const = default;
};

// Asks for a file; an empty path means the user cancelled.
using ChooseMacroFile =
    std::function<std::filesystem::path(QWidget* parent, const MacroFileRequest& request)>;

// The request of each operation: the title, filter and suffix of its kind and,
// for a save, the name `proposedName`; an open starts with the bare suffix.
MacroFileRequest MakeMacroFileRequest(MacroFileRequest::Mode mode, MacroFileRequest::Kind kind,
                                      std::u16string proposedName = {});

// Qt's file dialog in the process's current folder: the seam's real member.
std::filesystem::path ChooseMacroFileWithDialog(QWidget* parent, const MacroFileRequest& request);

// What the operations need from their window.
struct MacroFileUi {
    QWidget* parent = nullptr;
    ChooseMacroFile chooseFile; // empty: ChooseMacroFileWithDialog
    ShowMacroNotice showNotice;
};

// Each asks for the path and runs the operation. A failed write, a damaged
// or foreign file, a name clash and an unstorable name are each told in a
// notice; a cancelled dialog does nothing. The exports answer whether a file
// was written, the imports whether the library changed (the selection then
// names the item to show).
bool RunExportMacroFile(const MacroFileUi& ui, const MacroLibraryTree& library,
                        const MacroSelection& selection);
bool RunExportBundleFile(const MacroFileUi& ui, const MacroLibraryTree& library,
                         const MacroSelection& selection);
bool RunImportMacroFile(const MacroFileUi& ui, MacroLibraryEdit edit);
bool RunImportBundleFile(const MacroFileUi& ui, MacroLibraryEdit edit);

} // namespace gm

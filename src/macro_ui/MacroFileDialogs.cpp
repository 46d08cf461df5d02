/*
 * Runs the four export and import operations of macro and bundle files as one chain: get a path,
 * hand it to the core reader or writer, and turn a failure into a notice. The four public entry
 * points only fix the kind and, for exports, the proposed name; the shared Export and Import do
 * the rest. An empty path ends either one quietly with false. Nothing is kept between calls: the
 * window, the file chooser and the notice all come in through the MacroFileUi argument.
 */
#include "macro_ui/MacroFileDialogs.h"

#include "base/TextIds.h"
#include "macro/MacroLibraryFile.h"
#include "settings/Language.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QString>
#include <string>

namespace gm {

namespace {

// Without a notice callback the message is dropped, and the caller's false result is then the only
// sign of the failure.
void Tell(const MacroFileUi& ui, int textIndex) {
    if (ui.showNotice) {
        ui.showNotice(ui.parent, Text(textid::Attention), Text(textIndex));
    }
}

std::filesystem::path Choose(const MacroFileUi& ui, const MacroFileRequest& request) {
    return ui.chooseFile ? ui.chooseFile(ui.parent, request)
                         : ChooseMacroFileWithDialog(ui.parent, request);
}

bool Export(const MacroFileUi& ui, MacroFileRequest::Kind kind, const MacroLibraryTree& library,
            const MacroSelection& selection, std::u16string proposedName) {
    const std::filesystem::path path = Choose(
        ui, MakeMacroFileRequest(MacroFileRequest::Mode::Save, kind, std::move(proposedName)));
    if (path.empty()) {
        return false;
    }
    // The user's own path: a link, device or pipe there is refused, not
    // written through or replaced. The library itself is untouched; only the
    // chosen file failed, and the notice names it with the reason.
    if (std::string error; !ExportBundleFile(path, library, selection, &error)) {
        if (ui.showNotice) {
            const std::u16string file = QFile::decodeName(path.c_str()).toStdU16String();
            // Only the first line of the error is shown. An error without a line break is kept
            // whole, because find then gives npos and substr takes everything.
            std::u16string reason =
                QString::fromStdString(error.substr(0, error.find('\n'))).toStdU16String();
            // The file is named once, first.
            if (reason.starts_with(file + u": ")) {
                // The 2 covers the colon and the space. For the file "/a/x.mkf" (8 units) and the
                // reason "/a/x.mkf: denied", 10 units go and "denied" remains.
                reason.erase(0, file.size() + 2);
            }
            ui.showNotice(ui.parent, Text(textid::Attention),
                          Text(textid::ExportFailed) + u"\n" + file +
                              (reason.empty() ? std::u16string() : u"\n" + reason));
        }
        return false;
    }
    return true;
}

// Whether the file holds something the import can take: it reads to its end
// and, for a macro file, its saved selection names an item. The import would
// quietly take nothing from any other file; the user is told instead.
bool HoldsImportable(const std::filesystem::path& path, MacroFileRequest::Kind kind) {
    // The trial read fills a scratch tree, so a damaged file is turned down before the user's
    // library is involved.
    MacroLibraryTree scratch;
    const MacroLibraryReadResult read = ReadMacroLibraryFile(path, scratch);
    if (!read.ok) {
        return false;
    }
    if (kind == MacroFileRequest::Kind::Bundle) {
        return true;
    }
    // Both tests are needed: the saved selection may lead to no item at all, or to a slot that is
    // not in use.
    const MacroItem* item = scratch.ItemAt(read.savedSelection);
    return item != nullptr && item->Used();
}

bool Import(const MacroFileUi& ui, MacroFileRequest::Kind kind, MacroLibraryEdit edit) {
    const std::filesystem::path path =
        Choose(ui, MakeMacroFileRequest(MacroFileRequest::Mode::Open, kind));
    if (path.empty()) {
        return false;
    }
    // Must come before the import, which would take nothing from such a file without saying so.
    if (!HoldsImportable(path, kind)) {
        Tell(ui, textid::NotAMacroFile);
        return false;
    }
    const MacroImportResult result = kind == MacroFileRequest::Kind::Macro
                                         ? ImportMacroFile(path, edit)
                                         : ImportBundleFile(path, edit);
    // Index 0 means there is nothing to tell. The notice does not decide the answer; only the
    // status does.
    if (result.noticeTextIndex != 0) {
        Tell(ui, result.noticeTextIndex);
    }
    return result.status == MacroImportStatus::Imported;
}

} // namespace

MacroFileRequest MakeMacroFileRequest(MacroFileRequest::Mode mode, MacroFileRequest::Kind kind,
                                      std::u16string proposedName) {
    const bool macro = kind == MacroFileRequest::Kind::Macro;
    const bool open = mode == MacroFileRequest::Mode::Open;
    MacroFileRequest request;
    request.mode = mode;
    request.kind = kind;
    request.title = Text(macro ? (open ? textid::ImportMacroTitle : textid::ExportMacroTitle)
                               : (open ? textid::ImportBundleTitle : textid::ExportBundleTitle));
    request.filter = macro ? u"mkf file (*.mkf)" : u"mbf file (*.mbf)";
    request.defaultSuffix = macro ? u"mkf" : u"mbf";
    // An open ignores the caller's name and gets ".mkf" or ".mbf". The suffix is read here, so it
    // has to be set first.
    request.proposedName = open ? u"." + request.defaultSuffix : std::move(proposedName);
    return request;
}

std::filesystem::path ChooseMacroFileWithDialog(QWidget* parent, const MacroFileRequest& request) {
    const bool open = request.mode == MacroFileRequest::Mode::Open;
    QFileDialog dialog(parent, QString::fromStdU16String(request.title), QDir::currentPath(),
                       QString::fromStdU16String(request.filter));
    dialog.setDefaultSuffix(QString::fromStdU16String(request.defaultSuffix));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A save must accept a name that does not exist yet, while an open insists on an existing
    // file.
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // An open dialog starts empty: a name that is only the suffix would have
    // to be cleared before any file could be picked.
    if (!open && !request.proposedName.empty()) {
        dialog.selectFile(QString::fromStdU16String(request.proposedName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The name is encoded as Qt encodes file names on this system; Export reverses this with
    // decodeName when it shows the path.
    return std::filesystem::path(
        QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

bool RunExportMacroFile(const MacroFileUi& ui, const MacroLibraryTree& library,
                        const MacroSelection& selection) {
    // Checked before any dialog opens: with a folder or nothing selected, the call returns false
    // without asking for a path or showing a notice.
    const MacroItem* item = library.ItemAt(selection);
    if (item == nullptr || !item->HoldsMacro()) {
        return false;
    }
    return Export(ui, MacroFileRequest::Kind::Macro, library, selection,
                  MacroFileDefaultName(library, selection));
}

// Unlike the macro export, this does not look at the selection first, since a bundle need not be a
// single macro.
bool RunExportBundleFile(const MacroFileUi& ui, const MacroLibraryTree& library,
                         const MacroSelection& selection) {
    return Export(ui, MacroFileRequest::Kind::Bundle, library, selection,
                  BundleFileDefaultName(library, selection));
}

bool RunImportMacroFile(const MacroFileUi& ui, MacroLibraryEdit edit) {
    return Import(ui, MacroFileRequest::Kind::Macro, edit);
}

bool RunImportBundleFile(const MacroFileUi& ui, MacroLibraryEdit edit) {
    return Import(ui, MacroFileRequest::Kind::Bundle, edit);
}

} // namespace gm

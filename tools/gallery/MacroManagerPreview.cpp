/*
 * Photographs the macro manager and its tree menu without a user at the mouse. A small library is
 * built in memory, the dialog is opened on it, and mouse handlers are called directly to open a
 * folder, pick a macro and pick an action, each step relying on the one before. Both pictures are
 * then saved, and whatever goes wrong is appended to the caller's list while the run goes on.
 */
#include "MacroManagerPreview.h"

#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroListPopup.h"
#include "macro_ui/MacroManagerDlg.h"
#include "settings/Language.h"
#include "settings/SettingsStore.h"
#include "skin/SkinGeometry.h"

#include <QDir>
#include <QImage>

namespace gm {

namespace {

MacroLibraryTree SampleLibrary() {
    MacroLibraryTree library;
    MacroSelection games = MacroSelection::None();
    library.CreateFolderItem(u"Games", games);
    for (const char16_t* name : {u"Reload", u"Sprint jump"}) {
        // Each macro starts from a fresh copy of the folder's selection, so whatever
        // CreateMacroItem writes into its argument cannot carry over to the next one.
        MacroSelection at = games;
        library.CreateMacroItem(name, at);
    }
    MacroSelection tools = MacroSelection::None();
    library.CreateFolderItem(u"Tools", tools);
    for (const char16_t* name : {u"Copy line", u"Burst fire"}) {
        MacroSelection at = MacroSelection::None();
        library.CreateMacroItem(name, at);
    }
    // Location (0, 0) is the first macro of the first folder, so this relies on the creation order
    // above.
    MacroKey& reload = *library.MacroAt(MacroItemLocation::At(0, 0));
    const MacroAction actions[] = {MakeKeyAction(0x52, false), MakePauseAction(50),
                                   MakeKeyAction(0x52, true),  MakePauseAction(120),
                                   MakeKeyAction(0xE0, false), MakePauseAction(50),
                                   MakeKeyAction(0xE0, true),  MakeMoveAction(0xE5, -5)};
    for (const MacroAction& action : actions) {
        // Inserting at the current count appends, which keeps the order of the array.
        reload.InsertAction(reload.UsedActionCount(), action);
    }
    reload.commandActionCount = 5;
    reload.loopCount = 3;
    return library;
}

void Click(CDlgBase& dlg, QPoint p) {
    dlg.HandleMouseMove(0, p);
    dlg.HandleLButtonDown(mk::LButton, p, dlg.mapToGlobal(p));
    dlg.HandleLButtonUp(0, p);
}

} // namespace

void RenderMacroManager(CDlgBase& owner, const QString& out, const QString& suffix,
                        QStringList& failures) {
    MacroLibraryTree library = SampleLibrary();
    const SettingsStore store(QDir::tempPath().toStdString());
    // Declared after the library and the store, so it is destroyed before them.
    CMacroManagerDlg dlg(library, store, {}, &owner);
    dlg.ShowModeless();
    // Open the folder by its picture, pick its first macro and its third action.
    const SkinRect tree = dlg.TreeList()->GetBounds();
    const int row = geometry::Scaled(20, UiScale);
    Click(dlg, QPoint(tree.left + geometry::Scaled(6, UiScale), tree.top + row / 2));
    // At scale 1 this is y = 20 + 10 = 30, the middle of the second row, which holds the first
    // macro only once the folder is open.
    Click(dlg, QPoint(tree.left + geometry::Scaled(60, UiScale), tree.top + row + row / 2));
    const SkinRect actions = dlg.ActionList()->GetBounds();
    Click(dlg, QPoint(actions.left + geometry::Scaled(60, UiScale), actions.top + 2 * row + 5));
    if (dlg.CurrentMacro() == nullptr) {
        failures << QStringLiteral("macro manager selection");
    }
    // Grabbed, not rendered, so the loop count box is in the picture.
    const QImage image = dlg.grab().toImage();
    const QString path = out + "/macro_manager" + suffix;
    if (image.isNull() || !image.save(path)) {
        failures << path;
    }

    auto* menu =
        new CMacroListPopup(CMacroListPopup::Selected::Macro, PopupRowImages::MenuImages());
    menu->Create(&dlg, QRect(0, 0, 1, 1), macromsg::TreeMenuChoice, 0);
    // Counting 22 design pixels a row, 22 * 3 + 11 = 77 is the middle of the fourth row.
    menu->HandleMouseMove(QPoint(menu->width() / 2, geometry::Scaled(22 * 3 + 11, UiScale)));
    const QString menuPath = out + "/popup_macro_tree" + suffix;
    if (menu->RenderedImage().isNull() || !menu->RenderedImage().save(menuPath)) {
        failures << menuPath;
    }
    menu->close();
    dlg.close();
}

} // namespace gm

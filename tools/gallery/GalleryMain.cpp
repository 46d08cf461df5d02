// gaming-mouse-gallery OUTDIR [--scale S]
// Renders each dialog and popup of the skin toolkit and a sheet of every
// control class in each state to PNG files, on the offscreen platform.

#include "GallerySheet.h"
#include "MacroManagerPreview.h"
#include "MainWindowPreview.h"
#include "assign_ui/FunctionPopups.h"
#include "assign_ui/ShortcutDlg.h"
#include "base/TextIds.h"
#include "keys/EvdevKeys.h"
#include "macro/MacroLibraryTree.h"
#include "macro_ui/ActionEditors.h"
#include "macro_ui/MacroSelectDlg.h"
#include "pages/ColorPaletteDialog.h"
#include "pages/DpiValueDialog.h"
#include "pages/NoticeDialogs.h"
#include "pages/ProgramLinksDialog.h"
#include "settings/Language.h"
#include "skin/ComboPopups.h"
#include "skin/OSDDialog.h"
#include "skin/SkinGeometry.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <array>
#include <cstdio>
#include <cstring>
#include <linux/input-event-codes.h>
#include <optional>
#include <string>

namespace {

using namespace gm;

// Puts sample English texts into the shared table before dialogs are built. Entries not listed
// keep what they held, and the table stays in use until the main window rendering loads the
// shipped texts.
void FillSampleTexts() {
    const std::pair<int, const char16_t*> texts[] = {
        {0, u"English"},
        {4, u"OK"},
        {5, u"Cancel"},
        {10, u"Profiles"},
        {20, u"Left click"},
        {21, u"Right click"},
        {22, u"Middle click"},
        {23, u"Forward"},
        {24, u"Back"},
        {25, u"DPI"},
        {26, u"Fire key"},
        {27, u"Double click"},
        {28, u"Shortcut"},
        {29, u"Macro"},
        {30, u"Multimedia"},
        {31, u"Office"},
        {32, u"Windows"},
        {33, u"Scroll lock"},
        {34, u"Disable"},
        {36, u"DPI lock"},
        {100, u"Static"},
        {102, u"Breathing"},
        {103, u"Neon"},
        {106, u"Wave"},
        {109, u"Off"},
        {140, u"All settings of the mouse return to their factory values. Continue?"},
        {150, u"Attention"},
        {180, u"Press the key combination"},
        {200, u"Manage profiles"},
        {205, u"Back button"},
        {206, u"Forward button"},
        {207, u"Move pointer"},
        {208, u"Wheel"},
        {209, u"Pause"},
        {210, u"Key"},
        {273, u"DPI Value"},
        {281, u"Programs that switch to this profile"},
        {282, u"(none)"},
        {283, u"Choose..."},
        {284, u"Pick a window"},
        {285, u"Clear"},
    };
    for (const auto& [index, text] : texts) {
        // at() throws if the table has no such index, so a wrong number stops the run instead of
        // writing outside the table.
        TextTable.at(static_cast<std::size_t>(index)) = text;
    }
}

// A failure is noted and the run goes on, so one run reports each picture that could not be made.
// Paths that were written go to standard output.
bool Save(const QImage& image, const QString& path, QStringList& failures) {
    if (image.isNull() || !image.save(path)) {
        failures << path;
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Moves the pointer to the point first, as a real mouse would, so the dialog has hover state there
// before the press. sendEvent delivers both events before returning, so the result can be read
// straight after the call.
void Click(CDlgBase& dlg, QPoint p) {
    dlg.HandleMouseMove(0, p);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(dlg.mapToGlobal(p)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dlg, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(dlg.mapToGlobal(p)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dlg, &release);
}

// The five editors of the macro manager and the macro selection, in the
// shipped texts.
void RenderMacroDialogs(CDlgBase& owner, const QString& out, const QString& suffix,
                        QStringList& failures) {
    const double s = UiScale;
    MacroAction pause{3, 0, 0x01, 0xF4};
    // The editors are opened without blocking, pictured, and destroyed when this function returns;
    // the owner must outlive them.
    CActionTimeModifyDlg pauseDlg(pause, {}, &owner);
    pauseDlg.ShowModeless();
    // grab() draws child widgets along with the dialog, which matters for editors that hold real
    // input widgets.
    Save(pauseDlg.grab().toImage(), out + "/macro_pause" + suffix, failures);

    MacroAction key{0x41, 0x80, 0, 0};
    CActionKeyModifyDlg keyDlg(key, &owner);
    keyDlg.ShowModeless();
    // Rests the pointer on the confirm button so the picture shows its hover state. The control
    // must exist, since the result is used unchecked.
    keyDlg.HandleMouseMove(0,
                           keyDlg.FindControl(editorid::Confirm)->GetBounds().ToQRect().center());
    Save(keyDlg.RenderToImage(), out + "/macro_key" + suffix, failures);
    keyDlg.done(QDialog::Rejected);

    MacroAction move{0xE6, 0, 0, 0xF6};
    CActionXYModifyDlg moveDlg(move, 7, {}, &owner);
    moveDlg.ShowModeless();
    Save(moveDlg.grab().toImage(), out + "/macro_move" + suffix, failures);

    CMacroKeyOrFolderNameDlg nameDlg(1, &owner);
    nameDlg.ShowModeless();
    Save(nameDlg.grab().toImage(), out + "/macro_name" + suffix, failures);

    CMacroKeyRenameDlg renameDlg(u"Reload and jump", &owner);
    renameDlg.ShowModeless();
    Save(renameDlg.grab().toImage(), out + "/macro_rename" + suffix, failures);

    // Declared before the dialog that receives them, so both are destroyed after it.
    MacroLibraryTree library;
    MacroSelection selection;
    // Takes the next free index for each macro and raises the counter, so no two share one, then
    // hands ownership of the macro to the library.
    const auto addMacro = [&library](const char16_t* name, const MacroItemLocation& at) {
        auto macro = std::make_unique<MacroKey>();
        macro->name = name;
        macro->macroKeyIndex = library.NextMacroKeyIndex++;
        library.PlaceMacroItem(name, at, std::move(macro));
    };
    // Built from the top down, since a folder must exist before items go into it. The result is
    // Shooter at 0 with Burst fire, Builds and Reload and jump inside, Office at 1 and Signature
    // at 2.
    library.PlaceFolderItem(u"Shooter", MacroItemLocation::At(0), 0);
    addMacro(u"Burst fire", MacroItemLocation::At(0, 0));
    library.PlaceFolderItem(u"Builds", MacroItemLocation::At(0, 1), 0);
    addMacro(u"Reload and jump", MacroItemLocation::At(0, 2));
    library.PlaceFolderItem(u"Office", MacroItemLocation::At(1), 0);
    addMacro(u"Signature", MacroItemLocation::At(2));
    CMacroSelectDlg select(library, selection, 0, {}, &owner);
    select.ShowModeless();
    // The first folder opened by its picture, a macro inside it selected.
    const QRect list = select.FindControl(selectid::TreeList)->GetBounds().ToQRect();
    Click(select,
          QPoint(list.left() + geometry::Scaled(8, s), list.top() + geometry::Scaled(10, s)));
    // With Shooter open the rows read Shooter, Burst fire, Builds, Reload and jump, so this click
    // aims at the fourth. It depends on the first click: with the folder closed there are just
    // three rows.
    Click(select,
          QPoint(list.left() + geometry::Scaled(100, s), list.top() + geometry::Scaled(70, s)));
    // Confirms that both clicks landed. A change to the row height or the tree layout would
    // otherwise give a wrong picture without notice.
    if (selection != MacroItemLocation::At(0, 2)) {
        failures << QStringLiteral("macro selection pick");
    }
    Save(select.RenderToImage(), out + "/macro_select" + suffix, failures);
}

// Shows a popup under the owner, hovers one row, saves the picture and closes it. Callers pass a
// newly allocated popup and do not touch it afterwards.
template <class Popup>
void RenderPopup(Popup* popup, CDlgBase& owner, int hoverRow, int rowHeight, const QString& path,
                 QStringList& failures) {
    popup->Create(&owner, QRect(0, 0, 1, 1), 1030, 2013);
    const int s = geometry::Scaled(1, UiScale);
    // Aims at the middle of the hovered row, one scaled pixel further down. At scale 1, row 5 of
    // height 22 gives 1 + 110 + 11 = 122; row 2 of height 25 gives 1 + 50 + 12 = 63, as the half
    // is rounded down.
    const int y = s + geometry::Scaled(rowHeight * hoverRow + rowHeight / 2, UiScale);
    popup->HandleMouseMove(QPoint(popup->width() / 2, y));
    Save(popup->RenderedImage(), path, failures);
    popup->close();
}

} // namespace

// Exits with 2 for bad arguments, 1 if a picture or check failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gaming-mouse-gallery OUTDIR [--scale S]\n");
        return 2;
    }
    double scale = 1.0;
    // Starts after OUTDIR and stops one short of the end, so argv[i + 1] exists. If --scale is
    // repeated, the last one counts.
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0) {
            scale = std::atof(argv[i + 1]);
        }
    }
    // Exact comparison works because 1, 1.5 and 2 have exact binary forms. Text that is not a
    // number comes out of atof as 0 and is refused here.
    if (scale != 1.0 && scale != 1.5 && scale != 2.0) {
        std::fprintf(stderr, "gaming-mouse-gallery: the scale is 1, 1.5 or 2\n");
        return 2;
    }
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    // Scale, font and texts are set before the first dialog is built, so the dialogs find them in
    // place.
    UiScale = scale;
    ApplicationFont = FontChoice{u"Tahoma", geometry::Scaled(16, scale), 1};
    FillSampleTexts();

    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Scale 1.5 gives "_x1.5.png" and scale 1 gives "_x1.png", so runs at different scales can
    // share a folder.
    const QString suffix = QStringLiteral("_x%1.png").arg(scale);
    QStringList failures;

    // Lives until the end of main: it is the owner of most dialogs and popups below, and is asked
    // for its missing images last.
    CGallerySheetDlg sheet;
    sheet.ShowModeless();
    Save(sheet.RenderToImage(), out + "/controls" + suffix, failures);

    {
        // Each block destroys its dialog before the next one opens, so they do not pile up on the
        // sheet.
        CAttentionDlg notice(Text(textid::Attention),
                             u"The profile file could not be read and was replaced.", &sheet);
        notice.ShowModeless();
        CControlBase* ok = notice.FindControl(dlgid::Confirm);
        // The pointer rests on OK, so the picture includes a hovered button.
        notice.HandleMouseMove(0, ok->GetBounds().ToQRect().center());
        Save(notice.RenderToImage(), out + "/notice" + suffix, failures);
    }
    {
        // An import error naming a long path: the notice grows to fit it.
        CAttentionDlg notice(
            Text(textid::Attention),
            u"The profile was not imported and is unchanged: /home/someone/Documents/"
            u"mouse profiles/shared by the team/tournament settings, final version (2).psf "
            u"could not be read: the file holds 40 bytes where a profile file holds 3120.",
            &sheet);
        notice.ShowModeless();
        Save(notice.RenderToImage(), out + "/notice_long" + suffix, failures);
    }
    {
        // Ctrl and Shift held while J is pressed tick their boxes.
        CShortcutDlg shortcut(&sheet, false);
        shortcut.ShowModeless();
        // The modifiers go down before J and come up after it, as a hand would do it, so J is
        // pressed while both are held.
        const std::pair<QEvent::Type, unsigned> keys[] = {
            {QEvent::KeyPress, KEY_LEFTCTRL},    {QEvent::KeyPress, KEY_LEFTSHIFT},
            {QEvent::KeyPress, KEY_J},           {QEvent::KeyRelease, KEY_J},
            {QEvent::KeyRelease, KEY_LEFTSHIFT}, {QEvent::KeyRelease, KEY_LEFTCTRL}};
        std::uint64_t time = 1000;
        for (const auto& [type, evdev] : keys) {
            // The Qt key is unknown and the key's text is empty, so the scan code, the evdev
            // number plus the native offset, is what identifies the key.
            QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, evdev + kNativeScanCodeOffset, 0,
                            0);
            // Timestamps rise by 100 per event, from 1100 for the first to 1600 for the sixth, so
            // the events keep a plausible order in time.
            event.setTimestamp(time += 100);
            QCoreApplication::sendEvent(&shortcut, &event);
        }
        // 0x4A is the letter J. An empty or different capture is noted as a failure, and the
        // picture is still saved for inspection.
        if (shortcut.CapturedKey() != std::optional<std::uint8_t>(0x4A)) {
            failures << QStringLiteral("shortcut capture");
        }
        Save(shortcut.RenderToImage(), out + "/shortcut_held" + suffix, failures);
        shortcut.done(QDialog::Rejected);
    }
    {
        CFirmwareResetDlg reset;
        reset.ShowModeless();
        Save(reset.RenderToImage(), out + "/reset" + suffix, failures);
    }
    {
        CProgressBarDlg progress(u"Saving to the mouse", u"", &sheet);
        progress.ShowModeless();
        // main does not enter the event loop, so the animation is moved on by hand. A fixed number
        // of steps also gives the same progress in each run.
        for (int i = 0; i < 30; ++i) {
            progress.AnimationStep();
        }
        Save(progress.RenderToImage(), out + "/progress" + suffix, failures);
    }
    {
        // Opened on a level of 1250 DPI with sensor 0x3395.
        SensorDpiTable sensor;
        SelectSensorDpiTable(sensor, 0x3395);
        CDPIValueSettingDlg dpi(sensor, 24, &sheet);
        dpi.ShowModeless();
        // Grabbed, not rendered, so the edit box is in the picture.
        Save(dpi.grab().toImage(), out + "/dpi_value" + suffix, failures);
    }
    {
        // A native game, a Windows game under Proton and a free slot.
        const std::array<std::string, 3> programs{"/usr/games/supertuxkart", "Game.exe", ""};
        CProgramLinksDlg::Hooks hooks;
        // The hook holds a reference to the array, which is declared before the dialog and so
        // outlives it. at() throws for a slot past the third.
        hooks.programOf = [&programs](std::size_t slot) { return programs.at(slot); };
        CProgramLinksDlg links(&sheet, u"Racing", std::move(hooks));
        links.ShowModeless();
        Save(links.RenderToImage(), out + "/program_links" + suffix, failures);
    }
    {
        // Declared before the palette, whose target is made from it, so the profile is destroyed
        // last.
        ProfileRecord profile;
        CColorPaletteDlg palette(PaletteTarget::DpiLevel(profile, 0), &sheet);
        palette.ShowModeless();
        // A swatch picked, the pointer resting on OK.
        const QPointF swatch(geometry::Scaled(400, scale), geometry::Scaled(120, scale));
        QMouseEvent press(QEvent::MouseButtonPress, swatch, palette.mapToGlobal(swatch),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&palette, &press);
        // The press alone has to pick a colour, as no release is sent. Zero is read as nothing
        // picked, so the chosen swatch must not be black.
        if (palette.PickedColour() == 0) {
            failures << QStringLiteral("palette pick");
        }
        CControlBase* ok = palette.FindControl(dlgid::Confirm);
        palette.HandleMouseMove(0, ok->GetBounds().ToQRect().center());
        Save(palette.RenderToImage(), out + "/palette" + suffix, failures);
    }
    {
        COSDDialog osd;
        osd.PlaceOnScreen();
        osd.SetOsdTexts(u"DPI", u"1600", u"Level3");
        Save(osd.RenderToImage(), out + "/osd" + suffix, failures);
    }

    const PopupRowImages rows = PopupRowImages::MenuImages();
    // A missing menu picture is noted and the popups are still rendered, so their own failures
    // show in the same run.
    if (!rows.normal || !rows.over || !rows.submenuNormal || !rows.submenuOver) {
        failures << QStringLiteral("menu images");
    }
    RenderPopup(new CComboPopup(rows), sheet, 5, 22, out + "/popup_function" + suffix, failures);
    RenderPopup(new CComboActionInsertPopup(rows), sheet, 2, 22, out + "/popup_insert" + suffix,
                failures);
    RenderPopup(new CComboLightingPopup(rows), sheet, 1, 22, out + "/popup_lighting" + suffix,
                failures);
    auto* profiles = new CComboProfilePopup(rows);
    // Passes a row height of 25 where the other popups use 22; a wrong height would put the hover
    // on another row.
    RenderPopup(profiles, sheet, 2, 25, out + "/popup_profile" + suffix, failures);

    // Last: it loads the shipped English texts over the samples above.
    RenderMainWindowLayouts(out, suffix, failures);
    RenderMacroDialogs(sheet, out, suffix, failures);

    // The function list's sub-lists, in the shipped texts the main window left.
    const std::pair<FunctionSubList, const char*> subLists[] = {
        {FunctionSubList::Dpi, "dpi"},         {FunctionSubList::Multimedia, "multimedia"},
        {FunctionSubList::Office, "office"},   {FunctionSubList::WindowsManage, "windows"},
        {FunctionSubList::DpiLock, "dpilock"},
    };
    for (const auto& [list, name] : subLists) {
        // A fresh popup is made for each list, with the second row hovered, and the short name
        // goes into the file name, as in popup_sub_dpi_x1.png.
        RenderPopup(NewFunctionSubPopup(list, rows), sheet, 1, 22,
                    out + "/popup_sub_" + QLatin1String(name) + suffix, failures);
    }

    RenderMacroManager(sheet, out, suffix, failures);

    // Asked at the very end, after the rendering is done, and added to the same list, so a missing
    // picture also makes the exit code 1.
    failures << sheet.MissingImages();
    for (const QString& f : failures) {
        std::fprintf(stderr, "gaming-mouse-gallery: failed: %s\n", qPrintable(f));
    }
    return failures.isEmpty() ? 0 : 1;
}

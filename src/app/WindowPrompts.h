#pragma once

#include "macro_ui/MacroFileDialogs.h"
#include "pages/ProfileOperations.h"

#include <filesystem>
#include <string>

class QWidget;

namespace gm {

class CDlgBase;
struct MacroManagerSeams;

// The modal dialogs the main window runs to ask or tell the user something.
// The window goes through one of these, so a test can answer in place of
// the user without a nested event loop; this base runs the real dialogs.
class CWindowPrompts {
public:
    virtual ~CWindowPrompts() = default;

    // A notice with one confirm button.
    virtual void Notice(QWidget* parent, const std::u16string& title, const std::u16string& text);
    // A notice that asks: true only when the user confirmed it.
    virtual bool Ask(QWidget* parent, const std::u16string& title, const std::u16string& text);
    // The factory reset question; true when the user confirmed.
    virtual bool ConfirmFactoryReset(QWidget* parent);
    // The short progress bar that closes itself.
    virtual void Progress(QWidget* parent, const std::u16string& text);
    // A profile name dialog, run to its end: kResultOk or kResultCancel.
    virtual int RunDialog(CDlgBase& dialog);
    // The file a profile is imported from or exported to; empty when cancelled.
    virtual std::filesystem::path ChooseProfileFile(QWidget* parent,
                                                    const ProfileFileRequest& request);

    // The file a macro or bundle is exported to or imported from; empty when cancelled.
    virtual std::filesystem::path ChooseMacroFile(QWidget* parent, const MacroFileRequest& request);
    // A program (any file) for a profile to follow; empty when cancelled.
    virtual std::filesystem::path ChooseProgramFile(QWidget* parent, const std::u16string& title);
    // The same answers for the profile operations and for the macro manager.
    ProfileUiSeam ProfileSeam();
    MacroManagerSeams MacroSeams();
};

} // namespace gm

#pragma once

// The profile operations the main window offers on its profile tabs, its
// profile buttons and its profile popups. Each runs to its end on the
// interface thread (name dialog, file dialog, notices), changes the store
// through the profile list logic, and tells the window what to do next.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace gm {

class CDlgBase;
class SettingsStore;

// Numbered as the main window keeps its pending profile operation.
enum class ProfileOperation : std::uint8_t {
    Import = 0,
    Export = 1,
    EditName = 2,
    Delete = 3,
    Add = 4,
    RefuseAdd = 5,
    // The programs the profile follows; the main window opens their dialog.
    Programs = 6,
};

// The operation of a stored number; none for a number outside 0..6.
std::optional<ProfileOperation> ProfileOperationFromCode(int code);

// The profile buttons of the main window (2068 edit name, 2069 export,
// 2070 import, 2071 add) act on the current profile at once.
std::optional<ProfileOperation> ProfileButtonOperation(std::uint32_t controlId);

struct ProfileFileRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::u16string title;
    // The name a save dialog proposes; empty for an open dialog.
    std::u16string proposedName;
};

// What the operations ask of the user. An empty member uses the real thing:
// the modal name dialog, Qt's file dialog, the modal notice. Tests answer
// through it so nothing waits on a modal loop they cannot drive.
struct ProfileUiSeam {
    // Runs a name dialog to its end; answers kResultOk or kResultCancel.
    std::function<int(CDlgBase& dialog)> runDialog;
    // The chosen file; empty when the user cancelled.
    std::function<std::filesystem::path(QWidget* parent, const ProfileFileRequest& request)>
        chooseFile;
    // Shows a notice and returns once it is dismissed.
    std::function<void(QWidget* parent, const std::u16string& title, const std::u16string& text)>
        showNotice;
};

// What the window does after an operation.
struct ProfileOperationOutcome {
    // The store changed (names, show list, a profile's settings): refresh
    // every control from the model.
    bool modelChanged = false;
    // The current profile's settings were replaced (an import into it):
    // mark it changed so that it is sent to the mouse.
    bool currentProfileChanged = false;
    // config.ini or a profile file of the data folder could not be written;
    // the notice has said why. Keep a save pending so that a later one
    // retries it (without showing the same notice again).
    bool saveFailed = false;
};

// Runs one operation on `profile` (the target of import, export, edit name
// and delete; add takes the first hidden profile and refuse-add none).
// `parent` owns the dialogs and notices (the main window).
ProfileOperationOutcome RunProfileOperation(ProfileOperation operation, int profile,
                                            SettingsStore& store, QWidget* parent,
                                            const ProfileUiSeam& seam = {});

// The seam's real file chooser, for callers that wrap it.
std::filesystem::path ChooseProfileFileWithDialog(QWidget* parent,
                                                  const ProfileFileRequest& request);

} // namespace gm

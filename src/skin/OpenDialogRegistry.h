#pragma once

#include <array>
#include <cstddef>

class QWidget;

namespace gm {

// The open secondary dialogs, so the main window can close them all when it
// ends. Ten places; a dialog that finds none free is simply not listed.
inline constexpr std::size_t kOpenDialogCapacity = 10;

bool RegisterOpenDialog(QWidget* dialog);
// Removes the dialog and closes the gap behind it.
void UnregisterOpenDialog(QWidget* dialog);
std::array<QWidget*, kOpenDialogCapacity> OpenDialogs();
// Posts a close request to every listed dialog.
void CloseOpenDialogs();

} // namespace gm

#pragma once

#include "skin/DlgBase.h"

#include <functional>
#include <string>

class QWidget;

namespace gm {

// Shows a modal notice (title, text) over `parent`; the main window passes its
// own notice dialog, tests record the calls.
using ShowMacroNotice =
    std::function<void(QWidget* parent, const std::u16string& title, const std::u16string& text)>;

// Runs a dialog to its end and answers kResultOk or kResultCancel. Empty means
// the dialog's own modal loop; tests answer through it so nothing blocks.
using RunMacroDialog = std::function<int(CDlgBase&)>;

} // namespace gm

#pragma once

#include <functional>
#include <string>

class QWidget;

namespace gm {

class CDlgBase;

// Shows a modal notice (title, text) over `parent`; the owner passes its own
// notice dialog, tests record the calls.
using ShowMacroNotice =
    std::function<void(QWidget* parent, const std::u16string& title, const std::u16string& text)>;

// Runs a dialog to its end and answers kResultOk or kResultCancel; an empty
// one means a modal run. Tests answer through it instead of blocking.
using RunMacroDialog = std::function<int(CDlgBase&)>;

} // namespace gm

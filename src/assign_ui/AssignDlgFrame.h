#pragma once

#include "assign/ButtonFunctions.h"
#include "skin/FramedDlg.h"
#include "skin/SkinImages.h"

#include <functional>
#include <string>

namespace gm {

// Control ids both dialogs share.
namespace assignid {
inline constexpr std::uint32_t Close = 2004;
inline constexpr std::uint32_t Confirm = 2010;
inline constexpr std::uint32_t Cancel = 2011;
} // namespace assignid

// What a button-function dialog hands back for AssignButtonFunction: the
// name the button's selector shows and the three code bytes.
struct ChosenFunction {
    std::u16string name;
    FunctionCode code{};
    bool operator==(const ChosenFunction&) const = default;
};

// Shows a modal notice (title, text) over `parent`; the main window passes
// its own notice dialog, tests record the calls.
using ShowAssignNotice =
    std::function<void(QWidget* parent, const std::u16string& title, const std::u16string& text)>;

// The common frame of the button-function dialogs: the design size times the
// scale, drawn over the common frame picture, listed as an open dialog while
// it lives.
class CAssignDlgFrame : public CFramedDlg {
public:
    explicit CAssignDlgFrame(QWidget* parent);

protected:
    // Drops the pictures first, so nothing is drawn from them while closing.
    void End(bool confirmed) { EndWithImagesReleased(confirmed); }

    void AddTitle(std::uint32_t id, int textIndex);
    void AddTextButton(std::uint32_t id, const SkinRect& design, int textIndex);
    void AddCloseButton();
};

// The design rectangle times the interface scale.
SkinRect AssignDesignRect(const SkinRect& design);

} // namespace gm

/*
 * Builds a dialog with one row per program slot and runs its clicks. OnMessage turns a click into
 * Choose, Pick or Clear, and both a chosen file and a picked window end in Link. The dialog keeps
 * no copy of the links: Refresh reads them back through the hooks, so the rows show what the owner
 * holds. A pick may be answered later, so m_pickingSlot remembers the waiting row until the
 * callback, Leave or the destructor ends the wait.
 */
#include "pages/ProgramLinksDialog.h"

#include "base/TextConvert.h"
#include "base/TextIds.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

namespace gm {
namespace {

// The common frame, stretched below its title for three slots and a status line.
constexpr int kBandTop = 40;
constexpr int kBandBottom = 100;
constexpr int kGrowth = 80;
constexpr int kFirstRowTop = 38;
constexpr int kRowStep = 30;

SkinRect Design(const SkinRect& r) {
    return geometry::ScaledRect(r, UiScale);
}

std::unique_ptr<CImageButton> TextButton(CDlgBase* dlg, std::uint32_t id, SkinRect rect,
                                         std::u16string caption) {
    auto button =
        std::make_unique<CImageButton>(dlg, id, rect, std::move(caption), true, true, false);
    button->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
    button->SetTextAlign(1);
    return button;
}

// A path is shown by its file name first: the slot is narrow, and the name
// is what the user recognises.
std::u16string Shown(const std::string& program) {
    // "/opt/tools/draw" becomes "draw  (/opt/tools/)". Cutting at a byte position is fine in
    // UTF-8, because the byte of '/' never occurs inside a longer character.
    const auto slash = program.find_last_of('/');
    // Without a slash, or with nothing after the last one, there is no file name to put first, so
    // the text is shown whole.
    if (slash == std::string::npos || slash + 1 == program.size()) {
        return FromUtf8(program);
    }
    return FromUtf8(program.substr(slash + 1)) + u"  (" + FromUtf8(program.substr(0, slash + 1)) +
           u")";
}

} // namespace

CProgramLinksDlg::CProgramLinksDlg(QWidget* parent, std::u16string profileName, Hooks hooks,
                                   std::u16string offReason)
    : CFramedNoticeDlg(parent, QSize(429, 140), QStringLiteral("Frame_common.bmp")),
      m_profileName(std::move(profileName)), m_hooks(std::move(hooks)),
      m_offReason(std::move(offReason)) {
    // The OK button reaches down to 210, beyond the height of 140 given to the base, so the layout
    // in InitUI depends on this growth.
    GrowHeight(kBandTop, kBandBottom, geometry::Scaled(kGrowth, UiScale));
}

CProgramLinksDlg::~CProgramLinksDlg() {
    // The callback given to pickWindow holds a plain pointer to this dialog, so a pick still
    // waiting has to be called off before the dialog is gone.
    if (m_pickingSlot && m_hooks.cancelPick) {
        m_hooks.cancelPick();
    }
}

void CProgramLinksDlg::InitUI(const SkinRect&) {
    // A second call would add every control again under the same ids.
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    auto title = std::make_unique<CStaticText>(this, dlgid::Title, Design({10, 5, 400, 23}),
                                               kTextGrey, 0, true, true);
    title->SetCaption(Text(textid::ProgramsTitle) + u": " + m_profileName);
    title->SetFont(geometry::Scaled(12, UiScale), ApplicationFont.UiFontName);
    AddControl(1, std::move(title));
    AddControl(1, std::make_unique<CImageButton>(this, dlgid::Close, Design({405, 4, 420, 19}), u"",
                                                 true, true, false));
    // The cast is not checked for null: the button must already have been added under this id.
    static_cast<CImageButton*>(FindControl(dlgid::Close))
        ->LoadImages(QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"));

    // Ids are base + slot and the bases lie 10 apart, so more than ten slots would run one group
    // of ids into the next. The row tops come out as 38, 68 and 98.
    for (std::size_t slot = 0; slot < kProgramLinkSlots; ++slot) {
        const int top = kFirstRowTop + static_cast<int>(slot) * kRowStep;
        const auto k = static_cast<std::uint32_t>(slot);
        auto name = std::make_unique<CStaticText>(this, dlgid::ProgramName + k,
                                                  Design({14, top + 2, 196, top + 20}), kTextWhite,
                                                  0, true, true);
        name->SetFont(geometry::Scaled(11, UiScale), ApplicationFont.UiFontName);
        AddControl(1, std::move(name));
        AddControl(1, TextButton(this, dlgid::ProgramChoose + k, Design({200, top, 265, top + 20}),
                                 Text(textid::ChooseProgram)));
        AddControl(1, TextButton(this, dlgid::ProgramPick + k, Design({270, top, 350, top + 20}),
                                 Text(textid::PickWindow)));
        AddControl(1, TextButton(this, dlgid::ProgramClear + k, Design({355, top, 420, top + 20}),
                                 Text(textid::ClearProgram)));
    }
    // Three slots give 38 + 3 * 30 + 4 = 132, so the status covers 132 to 168, above the OK button
    // fixed at 190. A fourth slot would make it 162 to 198 and overlap that button.
    const int statusTop = kFirstRowTop + static_cast<int>(kProgramLinkSlots) * kRowStep + 4;
    auto status = std::make_unique<CStaticText>(this, dlgid::ProgramStatus,
                                                Design({14, statusTop, 420, statusTop + 36}),
                                                kTextGrey, CStaticText::kWordBreak, true, true);
    status->SetFont(geometry::Scaled(10, UiScale), ApplicationFont.UiFontName);
    AddControl(1, std::move(status));
    AddControl(1, TextButton(this, dlgid::Confirm, Design({350, 190, 419, 210}), Text(textid::Ok)));
    if (!m_offReason.empty()) {
        // Set directly, since the Refresh below writes it into the status control.
        m_status = Text(textid::NoFocusHere) + u" " + m_offReason;
    }
    Refresh();
}

// Reads the caption back from the control, so an unused slot gives the "no program" text, while a
// slot without a control, as before InitUI, gives an empty string.
std::u16string CProgramLinksDlg::SlotText(std::size_t slot) const {
    if (const auto* name = dynamic_cast<const CStaticText*>(
            FindControl(dlgid::ProgramName + std::uint32_t(slot)))) {
        return name->Caption();
    }
    return {};
}

std::u16string CProgramLinksDlg::StatusText() const {
    return m_status;
}

// Controls that do not exist yet are skipped, so a status set before InitUI is only kept in
// m_status and appears once InitUI refreshes.
void CProgramLinksDlg::Refresh() {
    for (std::size_t slot = 0; slot < kProgramLinkSlots; ++slot) {
        auto* name =
            dynamic_cast<CStaticText*>(FindControl(dlgid::ProgramName + std::uint32_t(slot)));
        if (name == nullptr) {
            continue;
        }
        const std::string program = m_hooks.programOf ? m_hooks.programOf(slot) : std::string();
        name->SetCaption(program.empty() ? Text(textid::NoProgram) : Shown(program));
        name->SetColour(program.empty() ? kTextGrey : kTextWhite);
    }
    if (auto* status = dynamic_cast<CStaticText*>(FindControl(dlgid::ProgramStatus))) {
        status->SetCaption(m_status);
    }
    RepaintAll();
}

void CProgramLinksDlg::SetStatus(const std::u16string& text) {
    m_status = text;
    Refresh();
}

void CProgramLinksDlg::Link(std::size_t slot, const std::string& program) {
    if (!m_hooks.link) {
        return;
    }
    // An empty refusal means the link was made. The rows are refreshed either way, and before the
    // notice, so they are current even if the notice blocks until it is closed.
    const std::u16string refusal = m_hooks.link(slot, program);
    Refresh();
    if (!refusal.empty() && m_hooks.notice) {
        m_hooks.notice(this, Text(textid::Attention), refusal);
    }
}

void CProgramLinksDlg::Choose(std::size_t slot) {
    if (!m_hooks.chooseFile) {
        return;
    }
    // Both a cancelled dialog and an empty path leave the slot as it was.
    if (const std::optional<std::string> file = m_hooks.chooseFile(); file && !file->empty()) {
        Link(slot, *file);
    }
}

void CProgramLinksDlg::Pick(std::size_t slot) {
    // One pick at a time: m_pickingSlot has room for a single waiting row.
    if (m_pickingSlot || !m_hooks.pickWindow) {
        return;
    }
    // Set before the hook is called, because the callback finds its row here.
    m_pickingSlot = slot;
    const bool started = m_hooks.pickWindow([this](std::optional<std::string> program) {
        // The slot is copied and the wait ended first, so a new pick can already start while Link
        // or its notice runs.
        const std::optional<std::size_t> picking = m_pickingSlot;
        m_pickingSlot.reset();
        // Takes the pick hint away again, back to the reason for being off or to an empty line.
        SetStatus(m_offReason.empty() ? u"" : Text(textid::NoFocusHere) + u" " + m_offReason);
        // No slot means the wait was already ended, for instance by Leave; a late answer then
        // links nothing.
        if (!picking || !program) {
            return; // given up
        }
        if (program->empty()) {
            SetStatus(Text(textid::ProgramUnknown));
            return;
        }
        Link(*picking, *program);
    });
    if (!started) {
        // Without this the check at the top would turn down every later pick.
        m_pickingSlot.reset();
        SetStatus(Text(textid::NoFocusHere) + u" " + m_offReason);
        return;
    }
    SetStatus(Text(textid::PickWindowHint));
}

void CProgramLinksDlg::Clear(std::size_t slot) {
    if (m_hooks.clear) {
        m_hooks.clear(slot);
    }
    Refresh();
}

void CProgramLinksDlg::Leave() {
    // Cancelled while the slot is still set; the reset that follows keeps the destructor from
    // cancelling a second time.
    if (m_pickingSlot && m_hooks.cancelPick) {
        m_hooks.cancelPick();
    }
    m_pickingSlot.reset();
    EndWithImagesReleased(true);
}

std::intptr_t CProgramLinksDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                          std::intptr_t second) {
    // For a click, `message` is the id of the control: 2041 is ProgramPick + 1 and so picks for
    // slot 1. Anything not handled here goes on to the base class.
    if (second == ev::Click) {
        if (message == dlgid::Confirm || message == dlgid::Close) {
            Leave();
            return 0;
        }
        for (std::size_t slot = 0; slot < kProgramLinkSlots; ++slot) {
            const auto k = static_cast<std::uint32_t>(slot);
            if (message == dlgid::ProgramChoose + k) {
                Choose(slot);
                return 0;
            }
            if (message == dlgid::ProgramPick + k) {
                Pick(slot);
                return 0;
            }
            if (message == dlgid::ProgramClear + k) {
                Clear(slot);
                return 0;
            }
        }
    }
    return CFramedNoticeDlg::OnMessage(message, first, second);
}

// Escape and Enter do the same, since changes were applied when made and there is nothing to undo
// or confirm.
void CProgramLinksDlg::OnKeyEscape() {
    Leave();
}

void CProgramLinksDlg::OnKeyEnter() {
    Leave();
}

} // namespace gm

/*
 * Implements three small modal dialogs: a notice that grows with its message, the factory reset
 * question, and a progress bar that closes itself. The first two report a click by control id to
 * OnMessage, which ends the dialog with true for Confirm and false for the other buttons. The
 * progress dialog is driven by two timers in turn, one filling the bar and one closing the window
 * after it is full. Coordinates are written in design units and scaled by UiScale through the
 * helpers at the top.
 */
#include "NoticeDialogs.h"

#include "base/TextIds.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace gm {

namespace {

SkinRect Design(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

QSize DesignSize(int w, int h) {
    return QSize(geometry::Scaled(w, UiScale), geometry::Scaled(h, UiScale));
}

std::unique_ptr<CImageButton> CloseButton(CDlgBase* dlg, SkinRect rect) {
    auto button = std::make_unique<CImageButton>(dlg, dlgid::Close, rect, u"", true, true, false);
    button->LoadImages(QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"));
    return button;
}

// Has to stand before the Text helper below. Once declared, that helper would hide the
// one-argument Text of the language table from code in this unnamed namespace, and the call here
// would no longer compile.
std::unique_ptr<CImageButton> TextButton(CDlgBase* dlg, std::uint32_t id, SkinRect rect, int text) {
    auto button = std::make_unique<CImageButton>(dlg, id, rect, Text(text), true, true, false);
    button->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
    button->SetTextAlign(1);
    return button;
}

std::unique_ptr<CStaticText> Text(CDlgBase* dlg, std::uint32_t id, SkinRect rect, ColorRef colour,
                                  int flags, std::u16string caption) {
    auto text = std::make_unique<CStaticText>(dlg, id, rect, colour, flags, true, true);
    text->SetCaption(caption);
    return text;
}

// Controls send other events under the same id, so handlers test for this one and pass the rest to
// the base class.
bool IsClick(std::intptr_t second) {
    return second == ev::Click;
}

} // namespace

// --- framed notice -----------------------------------------------------------

// --- notice ------------------------------------------------------------------

namespace {

// The message area of a notice, in design units.
constexpr int kMessageTop = 40;
constexpr int kMessageBottom = 60;

// How much taller than its design the notice must be for its word-wrapped
// message to fit; never more than the screen allows.
int NoticeGrowth(const std::u16string& message) {
    const SkinRect box = Design(0, kMessageTop, 319, kMessageBottom);
    const QFontMetrics metrics(ApplicationUiFont());
    const int needed =
        metrics
            .boundingRect(QRect(0, 0, box.right - box.left, 1 << 20),
                          Qt::AlignHCenter | Qt::TextWordWrap, QString::fromStdU16String(message))
            .height();
    int growth = std::max(0, needed - (box.bottom - box.top));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // What the screen has left beyond the unenlarged notice. It is negative on a screen lower
        // than that, hence the clamp to 0 below; without a primary screen the growth stays
        // unlimited.
        const int room = screen->availableGeometry().height() - DesignSize(319, 102).height();
        growth = std::min(growth, std::max(0, room));
    }
    return growth;
}

} // namespace

CAttentionDlg::CAttentionDlg(std::u16string title, std::u16string message, QWidget* parent)
    : CFramedNoticeDlg(parent, QSize(319, 102), QStringLiteral("Frame_warning.bmp")),
      m_title(std::move(title)), m_message(std::move(message)) {
    // A long message makes the notice taller rather than running over its
    // title and its button.
    if (const int growth = NoticeGrowth(m_message); growth > 0) {
        // Runs in the constructor so that the extra height is known when InitUI places the
        // controls. The measurement uses m_message because the parameter has already been moved
        // from.
        GrowHeight(kMessageTop, kMessageBottom + 2, growth);
    }
}

// Only what lies at or below the message reacts to the extra height: the message box gets a lower
// bottom edge and the Confirm button moves down whole. With 37 extra at scale 1 the message spans
// 40 to 97 and the button 107 to 127, while title and close button stay.
void CAttentionDlg::InitUI(const SkinRect&) {
    const int extra = ExtraHeight();
    const auto below = [extra](SkinRect r) {
        r.top += extra;
        r.bottom += extra;
        return r;
    };
    SkinRect message = Design(0, kMessageTop, 319, kMessageBottom);
    message.bottom += extra;
    AddControl(1, CloseButton(this, Design(300, 4, 315, 19)));
    AddControl(1, TextButton(this, dlgid::Confirm, below(Design(240, 70, 309, 90)), 4));
    AddControl(1, Text(this, dlgid::Title, Design(21, 11, 175, 31), 0x00FE9252, 0, m_title));
    AddControl(
        1, Text(this, dlgid::Message, message, kTextGrey, 1 | CStaticText::kWordBreak, m_message));
}

std::intptr_t CAttentionDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                       std::intptr_t second) {
    if (message == dlgid::Close && IsClick(second)) {
        EndWithImagesReleased(false);
        return 0;
    }
    if (message == dlgid::Confirm && IsClick(second)) {
        EndWithImagesReleased(true);
        return 0;
    }
    return CDlgBase::OnMessage(message, first, second);
}

// --- factory reset -----------------------------------------------------------

CFirmwareResetDlg::CFirmwareResetDlg()
    : CFramedNoticeDlg(nullptr, QSize(429, 140), QStringLiteral("Frame_common.bmp")) {}

void CFirmwareResetDlg::InitUI(const SkinRect&) {
    AddControl(1, CloseButton(this, Design(405, 4, 420, 19)));
    AddControl(1, TextButton(this, dlgid::Confirm, Design(260, 110, 329, 130), 4));
    AddControl(1, TextButton(this, dlgid::Cancel, Design(350, 110, 419, 130), 5));
    AddControl(1, Text(this, dlgid::ResetText, Design(0, 60, 429, 108), kTextGrey,
                       1 | CStaticText::kWordBreak, Text(textid::ResetQuestion)));
    auto title = Text(this, dlgid::Title, Design(10, 3, 164, 23), 0xBEBEBE, 0, u"");
    title->SetFont(geometry::Scaled(18, UiScale), ApplicationFont.UiFontName);
    AddControl(1, std::move(title));
}

// Close and Cancel both mean no; only Confirm yields true, which the caller has to check before
// resetting.
std::intptr_t CFirmwareResetDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                           std::intptr_t second) {
    if ((message == dlgid::Close || message == dlgid::Cancel) && IsClick(second)) {
        EndWithImagesReleased(false);
        return 0;
    }
    if (message == dlgid::Confirm && IsClick(second)) {
        EndWithImagesReleased(true);
        return 0;
    }
    return CDlgBase::OnMessage(message, first, second);
}

// The empty override keeps Escape from reaching the base class, so the key leaves the question
// open.
void CFirmwareResetDlg::OnKeyEscape() {
    // A reset is only ever confirmed or refused with the buttons.
}

// Enter counts as a click on Confirm and ends the dialog with true at once.
void CFirmwareResetDlg::OnKeyEnter() {
    EndWithImagesReleased(true);
}

// --- progress ----------------------------------------------------------------

CProgressBarDlg::CProgressBarDlg(std::u16string title, std::u16string message, QWidget* parent)
    : CDlgBase(parent), m_title(std::move(title)), m_message(std::move(message)) {
    SetWindowSize(DesignSize(429, 140).width(), DesignSize(429, 140).height());
}

// Written so that the same object can be shown again: the images are reloaded if the last run
// released them, InitUI adds its controls once, and the progress returns to 0 before the timer
// starts.
bool CProgressBarDlg::OnInitDialog() {
    if (!m_background) {
        m_background = LoadSkinImage(QStringLiteral("Frame_progress_nr.bmp"));
    }
    if (!m_bar) {
        m_bar = LoadSkinImage(QStringLiteral("Frame_progress_ov.bmp"));
    }
    InitUI(SkinRect{0, 0, WindowSize().width(), WindowSize().height()});
    CDlgBase::OnInitDialog();
    m_progress = 0;
    m_steps = 0;
    // Each dialog animates its own bar on the interface thread, so a second
    // bar can never wait for the first one and stay open for good.
    SetTimer(kStepTimer, kStepMs);
    return true;
}

void CProgressBarDlg::InitUI(const SkinRect&) {
    // Without this guard a second showing would add another title on top of the first.
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    auto title = Text(this, dlgid::Title, Design(10, 3, 164, 23), 0xBEBEBE, 0, m_title);
    title->SetFont(geometry::Scaled(18, UiScale), ApplicationFont.UiFontName);
    AddControl(1, std::move(title));
}

void CProgressBarDlg::DrawWindow(QPainter& p, const SkinRect& client) {
    const double s = UiScale;
    p.fillRect(client.ToQRect(), Qt::black);
    DrawImageStretched(p, m_background, QRect(0, 0, 429, 140),
                       QRect(0, 0, geometry::Scaled(429, s), geometry::Scaled(140, s)));
    // Filled width in design units, rounded down: 50 percent gives 21450 / 100 = 214. The same
    // width cuts the source and sizes the target, so the bar picture is uncovered from the left
    // rather than squeezed.
    const int w = m_progress * 429 / 100;
    if (w > 0) {
        DrawImageStretched(
            p, m_bar, QRect(0, 66, w, 12),
            QRect(0, geometry::Scaled(66, s), geometry::Scaled(w, s), geometry::Scaled(12, s)));
    }
    DrawControls(p, client);
}

// Advances the bar by one step, capped at 100 so that the last step cannot overshoot, and repaints
// only the strip from 66 to 78 that DrawWindow fills.
void CProgressBarDlg::AnimationStep() {
    if (m_progress >= 100) {
        return;
    }
    m_progress = std::min(100, m_progress + kStepPercent);
    ++m_steps;
    RepaintRect(geometry::ScaledRect({0, 66, 429, 78}, UiScale));
    if (m_progress >= 100) {
        // Hands over from the step timer to the close timer, which leaves the full bar on screen
        // for kCloseDelayMs.
        KillTimer(kStepTimer);
        SetTimer(kCloseTimer, kCloseDelayMs);
    }
}

void CProgressBarDlg::OnTimer(int id) {
    if (id == kStepTimer) {
        AnimationStep();
    } else if (id == kCloseTimer) {
        // Stopped first, since a timer runs until it is killed and a second tick would end the
        // dialog twice. Clearing the images makes the next OnInitDialog load them again.
        KillTimer(kCloseTimer);
        m_background = nullptr;
        m_bar = nullptr;
        ReleaseControlImages();
        OnOK();
    }
}

// An empty `run` falls back to the dialog's own modal loop; otherwise the caller's function
// decides how it is run and what is returned.
int RunModalDialog(CDlgBase& dialog, const DialogRunner& run) {
    return run ? run(dialog) : dialog.RunModal();
}

// Returns only after the notice is closed and drops its result, so Confirm and Close are the same
// to the caller.
void ShowNoticeModally(QWidget* parent, const std::u16string& title, const std::u16string& text) {
    CAttentionDlg notice(title, text, parent);
    notice.RunModal();
}

} // namespace gm

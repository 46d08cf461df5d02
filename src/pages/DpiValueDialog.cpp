/*
 * Builds the modal dialog that picks a DPI step, and the rule that turns a typed number into a
 * step. The current step index is the one state that counts: slider messages, arrow keys and typed
 * text all end in ShowStep, which clamps the index and writes it back to the slider, the hidden
 * text and the edit box. Typed text has no effect until Enter or OK parses it. ChooseDpiStep runs
 * the dialog and reads the step only after an OK result.
 */
#include "DpiValueDialog.h"

#include "base/NumberText.h"
#include "base/TextIds.h"
#include "pages/NoticeDialogs.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace gm {

namespace {

SkinRect Design(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

// The caption is taken by value and moved into the button. `shown` decides only whether the button
// starts visible; a hidden one is still added to the dialog.
std::unique_ptr<CImageButton> ImageButton(CDlgBase* dlg, std::uint32_t id, SkinRect rect,
                                          std::u16string caption, const QString& normal,
                                          const QString& over, bool shown) {
    auto button =
        std::make_unique<CImageButton>(dlg, id, rect, std::move(caption), true, shown, false);
    button->LoadImages(normal, over);
    button->SetTextAlign(1);
    return button;
}

// The floor of 0 covers a table without steps, where count - 1 would be -1 and std::clamp would
// get an upper bound below its lower one.
int LastStep(const SensorDpiTable& table) {
    return std::max(0, static_cast<int>(table.DpiStepCount) - 1);
}

// Long enough for any DPI a sensor offers, short enough for the centred box.
constexpr int kEditMaxLength = 8;

} // namespace

// With step values 8, 16 and 32 (400, 800 and 1600 DPI), typing 800 gives step 1, and 900 passes
// both tested steps and gives step 2. The loop leaves out the last step because it is the
// fallback, so a table without steps is never indexed. Confirm parses the shown number again, so a
// step's own DPI has to lead back to that step; this needs ascending values and the same factor of
// 50 in StepIndexToDpi.
int DpiStepForTypedValue(const SensorDpiTable& table, std::u16string_view text) {
    const std::int64_t typed = ParseDecimal(text);
    const int last = LastStep(table);
    for (int i = 0; i < last; ++i) {
        // Widened before the multiplication, so the product and the comparison with the parsed
        // number are both done in 64 bits.
        if (static_cast<std::int64_t>(table.DpiStepValue[static_cast<std::size_t>(i)]) * 50 >=
            typed) {
            return i;
        }
    }
    return last;
}

// The dialog keeps its own copy of the table, so the caller's table need not outlive the
// constructor call.
CDPIValueSettingDlg::CDPIValueSettingDlg(const SensorDpiTable& table, int step, QWidget* parent)
    : CFramedNoticeDlg(parent, QSize(429, 140), QStringLiteral("Frame_common.bmp")), m_table(table),
      m_step(std::clamp(step, 0, LastStep(table))) {}

std::uint32_t CDPIValueSettingDlg::Dpi() const {
    return StepIndexToDpi(m_table, static_cast<std::uint16_t>(m_step));
}

void CDPIValueSettingDlg::InitUI(const SkinRect&) {
    // A second pass would add every control again and replace the stored pointers.
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    auto title = std::make_unique<CStaticText>(this, dlgid::Title, Design(20, 3, 230, 27),
                                               kTextWhite, 0, true, true);
    title->SetCaption(Text(textid::DpiValueTitle));
    title->SetFont(geometry::Scaled(12, UiScale), ApplicationFont.UiFontName);
    AddControl(1, std::move(title));

    auto track = std::make_unique<CStaticImage>(this, dlgid::DpiSliderTrack,
                                                Design(20, 55, 409, 58), true, true);
    track->LoadImage(QStringLiteral("Slider_bar.png"));
    AddControl(1, std::move(track));
    auto slider = std::make_unique<CSliderControl>(this, dlgid::DpiSlider, Design(20, 50, 409, 63),
                                                   StepCount(), 6, 7, true, true, false);
    slider->LoadThumb(QStringLiteral("Slider_Circle.png"));
    m_slider = AddControl(1, std::move(slider));

    // Kept only as the number the dialog holds; the edit box is what is seen.
    m_valueText = AddControl(1, std::make_unique<CStaticText>(this, dlgid::DpiValueText,
                                                              Design(164, 76, 264, 98), kTextGrey,
                                                              1, true, false));

    AddControl(1, ImageButton(this, dlgid::Confirm, Design(350, 110, 419, 130), Text(textid::Ok),
                              QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"),
                              true));
    // Starts hidden, though OnMessage treats its click like that of the close button.
    AddControl(1, ImageButton(this, dlgid::Cancel, Design(260, 110, 329, 130), Text(textid::Cancel),
                              QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"),
                              false));
    AddControl(1, ImageButton(this, dlgid::Close, Design(405, 4, 420, 19), u"",
                              QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"), true));

    // A real Qt child widget, not a skin control: the dialog deletes it as its parent, and it lies
    // exactly over the hidden value text.
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("DpiValueEdit"));
    m_edit->setProperty("controlId", dlgid::DpiValueEdit);
    m_edit->setGeometry(Design(164, 76, 264, 98).ToQRect());
    m_edit->setFont(MakeSkinFont(u"Tahoma", geometry::Scaled(14, UiScale)));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: #141414; color: #e6e6e6; "
                                         "border: 1px solid #505050; }"));
    m_edit->setMaxLength(kEditMaxLength);
    // While the edit box has the focus, key presses go to it first; the filter lets the dialog
    // take the arrow keys before the box moves its caret.
    m_edit->installEventFilter(this);
    // Comes after the slider, the text and the edit box exist, since ShowStep skips those whose
    // pointer is still null.
    ShowStep(m_step);
    m_edit->show();
    m_edit->setFocus();
}

// The one place that changes the step after construction. The number is formatted after the clamp,
// so an index beyond the table shows the last step's DPI.
void CDPIValueSettingDlg::ShowStep(int step) {
    m_step = std::clamp(step, 0, LastStep(m_table));
    const std::u16string number = FormatDecimal(Dpi());
    if (m_slider != nullptr) {
        m_slider->SetStopIndex(m_step);
    }
    if (m_valueText != nullptr) {
        m_valueText->SetCaption(number);
    }
    if (m_edit != nullptr) {
        m_edit->setText(QString::fromStdU16String(number));
        // With the whole number selected, the next digit typed replaces it instead of being added
        // to it.
        m_edit->selectAll();
    }
    RepaintAll();
}

void CDPIValueSettingDlg::TakeTypedValue() {
    if (m_edit != nullptr) {
        ShowStep(DpiStepForTypedValue(m_table, m_edit->text().toStdU16String()));
    }
}

// The text is read before the dialog ends, so a number typed without pressing Enter still counts.
void CDPIValueSettingDlg::Confirm() {
    TakeTypedValue();
    EndWithImagesReleased(true);
}

std::intptr_t CDPIValueSettingDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                             std::intptr_t second) {
    if (message == dlgid::DpiSlider && m_slider != nullptr) {
        if (second == ev::Changing) {
            // While the thumb is dragged, the message itself carries the new stop; for a click the
            // stop is read from the slider.
            ShowStep(static_cast<int>(first));
        } else if (second == ev::Click) {
            ShowStep(m_slider->StopIndex());
        }
        return 0;
    }
    if (second == ev::Click) {
        if (message == dlgid::Confirm) {
            Confirm();
            return 0;
        }
        if (message == dlgid::Close || message == dlgid::Cancel) {
            EndWithImagesReleased(false);
            return 0;
        }
    }
    return CFramedNoticeDlg::OnMessage(message, first, second);
}

// Steps from the last accepted index, not from text typed since, which ShowStep overwrites. At
// either end it still returns true, so the key is used up and nothing changes.
bool CDPIValueSettingDlg::StepByArrow(int key) {
    if (key == Qt::Key_Left) {
        if (m_step > 0) {
            ShowStep(m_step - 1);
        }
        return true;
    }
    if (key == Qt::Key_Right) {
        if (m_step < StepCount() - 1) {
            ShowStep(m_step + 1);
        }
        return true;
    }
    return false;
}

void CDPIValueSettingDlg::keyPressEvent(QKeyEvent* event) {
    if (!StepByArrow(event->key())) {
        CFramedNoticeDlg::keyPressEvent(event);
    }
}

bool CDPIValueSettingDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        StepByArrow(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return CFramedNoticeDlg::eventFilter(watched, event);
}

void CDPIValueSettingDlg::OnKeyEscape() {
    // Only the buttons leave this dialog.
}

void CDPIValueSettingDlg::OnKeyEnter() {
    TakeTypedValue();
}

std::optional<int> ChooseDpiStep(QWidget* parent, const SensorDpiTable& table, int step,
                                 const std::function<int(CDlgBase&)>& run) {
    CDPIValueSettingDlg dlg(table, step, parent);
    const int result = RunModalDialog(dlg, run);
    // An empty result lets the caller tell leaving the dialog from confirming the step it already
    // had.
    if (result != kResultOk) {
        return std::nullopt;
    }
    return dlg.Step();
}

} // namespace gm

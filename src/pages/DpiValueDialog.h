#pragma once

#include "pages/NoticeDialogs.h"
#include "settings/SensorDpiTable.h"

#include <functional>
#include <optional>
#include <string_view>

class QLineEdit;

namespace gm {

class CSliderControl;

namespace dlgid {
inline constexpr std::uint32_t DpiValueText = 2013;
inline constexpr std::uint32_t DpiValueEdit = 2017;
inline constexpr std::uint32_t DpiSliderTrack = 2020;
inline constexpr std::uint32_t DpiSlider = 2021;
} // namespace dlgid

// The step a typed DPI selects: the first step whose DPI is not below the
// number, the last step when every step is below it. The text is read by the
// C rules, so text without digits reads as 0 and selects step 0. A table
// without steps answers 0.
int DpiStepForTypedValue(const SensorDpiTable& table, std::u16string_view text);

// Picks the DPI step of one level: a slider with a stop per step of the
// sensor, an edit box for a typed DPI (Enter snaps it to a step and keeps the
// dialog open), the arrow keys for one step either way, and OK. Escape is
// ignored; the close button leaves without a choice.
class CDPIValueSettingDlg : public CFramedNoticeDlg {
public:
    // `step` is the level's step now; one beyond the table shows the last step.
    CDPIValueSettingDlg(const SensorDpiTable& table, int step, QWidget* parent = nullptr);

    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;

    // The step shown; after OK, the chosen one.
    int Step() const { return m_step; }
    int StepCount() const { return static_cast<int>(m_table.DpiStepCount); }
    // The DPI of the step shown.
    std::uint32_t Dpi() const;
    // Null until the dialog is shown.
    QLineEdit* ValueEdit() const { return m_edit; }
    CSliderControl* Slider() const { return m_slider; }

    // As Enter: the typed number selects its step.
    void TakeTypedValue();
    // As the OK button: the typed number selects its step and the dialog ends with OK.
    void Confirm();

protected:
    void OnKeyEscape() override;
    void OnKeyEnter() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The arrow keys step the slider even while the edit box has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool StepByArrow(int key);
    // The slider, the value text and the edit box follow the step.
    void ShowStep(int step);

    SensorDpiTable m_table;
    int m_step = 0;
    CSliderControl* m_slider = nullptr;
    CStaticText* m_valueText = nullptr;
    QLineEdit* m_edit = nullptr;
};

// Runs the dialog on a level's step: the chosen step after OK, nothing after
// the close button. `run` ends the dialog (tests answer through it); by
// default it runs modally.
std::optional<int> ChooseDpiStep(QWidget* parent, const SensorDpiTable& table, int step,
                                 const std::function<int(CDlgBase&)>& run = {});

} // namespace gm

#pragma once

#include "assign_ui/AssignDlgFrame.h"

#include <optional>

class QLineEdit;

namespace gm {

namespace firekeyid {
inline constexpr std::uint32_t Text = 2012;  // the title, both labels and the hint
inline constexpr std::uint32_t Value = 2017; // both edit boxes
} // namespace firekeyid

// Sets up a fire key: two numbers the mouse repeats the click by, the first
// 5 .. 255, the second 0 .. 255. Values are read like atoi (leading digits,
// so "7x" is 7); a value above 255 is put back to 255 within the check
// period, with its warning. Confirming a first value of 4 or less warns and
// keeps the dialog open; otherwise the dialog closes with OK and Result()
// holds the name (language text 26) and the code 30, first, second. Enter
// and Escape do nothing; the close button leaves without a result.
class CFireKeyDlg : public CAssignDlgFrame {
public:
    static constexpr int kCheckTimer = 1;
    static constexpr int kCheckPeriodMs = 100;
    static constexpr int kLowestInterval = 5;
    static constexpr int kHighestValue = 255;

    CFireKeyDlg(QWidget* parent, ShowAssignNotice notice);

    bool OnInitDialog() override;
    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;
    void OnTimer(int id) override;

    // As the confirm button.
    void Confirm();
    // One check period: puts a value above 255 back to 255 and warns;
    // answers whether it changed anything.
    bool CheckLimits();

    const std::optional<ChosenFunction>& Result() const { return m_result; }
    // Null until the dialog is shown.
    QLineEdit* IntervalEdit() const { return m_interval; }
    QLineEdit* CountEdit() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnKeyEscape() override;
    void OnKeyEnter() override;

private:
    QLineEdit* AddEdit(const SkinRect& design, const QString& initial, const QString& name);
    void AddText(const SkinRect& design, int textIndex);
    void Warn(int textIndex);

    ShowAssignNotice m_notice;
    QLineEdit* m_interval = nullptr;
    QLineEdit* m_count = nullptr;
    std::optional<ChosenFunction> m_result;
};

} // namespace gm

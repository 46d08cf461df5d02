#pragma once

#include "skin/DlgBase.h"
#include "skin/FramedDlg.h"
#include "skin/SkinImages.h"

#include <functional>
#include <string>

namespace gm {

// How a caller runs a modal dialog to its end (a test answers in place of
// the user); the dialog's result, kResultOk or kResultCancel.
using DialogRunner = std::function<int(CDlgBase&)>;
// Runs the dialog with `run`, or in its own event loop when there is none.
int RunModalDialog(CDlgBase& dialog, const DialogRunner& run = {});
// A notice with one confirm button, run to its end.
void ShowNoticeModally(QWidget* parent, const std::u16string& title, const std::u16string& text);

class CStaticText;

// Control ids shared by the small dialogs.
namespace dlgid {
inline constexpr std::uint32_t Close = 2004;
inline constexpr std::uint32_t Confirm = 2010;
inline constexpr std::uint32_t Cancel = 2011;
inline constexpr std::uint32_t Title = 2012;
inline constexpr std::uint32_t Message = 2013;
inline constexpr std::uint32_t ResetText = 3001;
} // namespace dlgid

// The small dialogs of the pages share the toolkit's framed dialog.
using CFramedNoticeDlg = CFramedDlg;

// A notice: title, message and one confirm button.
class CAttentionDlg : public CFramedNoticeDlg {
public:
    CAttentionDlg(std::u16string title, std::u16string message, QWidget* parent = nullptr);
    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;

private:
    std::u16string m_title;
    std::u16string m_message;
};

// Asks before the mouse is reset to its factory settings. Escape does not
// dismiss it; Enter confirms.
class CFirmwareResetDlg : public CFramedNoticeDlg {
public:
    CFirmwareResetDlg();
    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;

protected:
    void OnKeyEscape() override;
    void OnKeyEnter() override;
};

// A short animated bar that closes itself with OK about half a second after
// it is shown.
class CProgressBarDlg : public CDlgBase {
public:
    static constexpr int kStepTimer = 1;
    static constexpr int kCloseTimer = 2;
    static constexpr int kStepMs = 10;
    static constexpr int kCloseDelayMs = 20;
    static constexpr int kStepPercent = 2;

    CProgressBarDlg(std::u16string title, std::u16string message, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DrawWindow(QPainter& p, const SkinRect& client) override;
    void InitUI(const SkinRect& client) override;
    void OnTimer(int id) override;

    int Progress() const { return m_progress; }
    int StepsTaken() const { return m_steps; }
    // One animation step: the band grows and the progress advances.
    void AnimationStep();

private:
    std::u16string m_title;
    std::u16string m_message;
    SkinImage m_background;
    SkinImage m_bar;
    int m_progress = 0;
    int m_steps = 0;
};

} // namespace gm

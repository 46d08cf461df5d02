#include "app/WindowPrompts.h"

#include "pages/NoticeDialogs.h"

namespace gm {

void CWindowPrompts::Notice(QWidget* parent, const std::u16string& title,
                            const std::u16string& text) {
    CAttentionDlg notice(title, text, parent);
    notice.RunModal();
}

bool CWindowPrompts::ConfirmFactoryReset(QWidget*) {
    // The question has no owner of its own: it is listed among the open
    // dialogs and closed with them.
    CFirmwareResetDlg question;
    return question.RunModal() == kResultOk;
}

void CWindowPrompts::Progress(QWidget* parent, const std::u16string& text) {
    CProgressBarDlg progress(u"", text, parent);
    progress.RunModal();
}

} // namespace gm

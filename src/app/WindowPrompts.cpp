/*
 * Answers the main window's questions with real modal dialogs, each call returning once its dialog
 * has closed. The two seam methods pass the same answers on as callbacks, so profile operations
 * and the macro manager ask through this object too.
 */
#include "app/WindowPrompts.h"

#include "macro_ui/MacroManagerDlg.h"
#include "pages/NoticeDialogs.h"

#include <QFileDialog>

namespace gm {

void CWindowPrompts::Notice(QWidget* parent, const std::u16string& title,
                            const std::u16string& text) {
    ShowNoticeModally(parent, title, text);
}

bool CWindowPrompts::Ask(QWidget* parent, const std::u16string& title, const std::u16string& text) {
    CAttentionDlg question(title, text, parent);
    // Any result other than kResultOk counts as a no.
    return question.RunModal() == kResultOk;
}

bool CWindowPrompts::ConfirmFactoryReset(QWidget* parent) {
    // The question has no owner of its own: it is listed among the open
    // dialogs and closed with them. The window system still learns whose
    // question it is, so it stays over that window.
    CFirmwareResetDlg question;
    question.SetTransientOwner(parent);
    return question.RunModal() == kResultOk;
}

void CWindowPrompts::Progress(QWidget* parent, const std::u16string& text) {
    // The bar's one line of text is its title.
    CProgressBarDlg progress(text, text, parent);
    progress.RunModal();
}

// The dialog stays the caller's, which can still read its outcome after the run, as
// RunMacroManager does.
int CWindowPrompts::RunDialog(CDlgBase& dialog) {
    return RunModalDialog(dialog);
}

std::filesystem::path CWindowPrompts::ChooseProfileFile(QWidget* parent,
                                                        const ProfileFileRequest& request) {
    return ChooseProfileFileWithDialog(parent, request);
}

std::filesystem::path CWindowPrompts::ChooseMacroFile(QWidget* parent,
                                                      const MacroFileRequest& request) {
    return ChooseMacroFileWithDialog(parent, request);
}

std::filesystem::path CWindowPrompts::ChooseProgramFile(QWidget* parent,
                                                        const std::u16string& title) {
    // Neither a start folder nor a filter is given, so any file can be picked.
    const QString file = QFileDialog::getOpenFileName(parent, QString::fromStdU16String(title));
    // A cancelled dialog yields an empty string, passed on as an empty path. Otherwise the name is
    // converted as UTF-8.
    return file.isEmpty() ? std::filesystem::path() : std::filesystem::path(file.toStdString());
}

// The callbacks call the virtual methods through this, so an override in a derived class answers
// here as well. They hold a bare pointer: the seam must not be used after this object is gone.
ProfileUiSeam CWindowPrompts::ProfileSeam() {
    ProfileUiSeam seam;
    seam.runDialog = [this](CDlgBase& dialog) { return RunDialog(dialog); };
    seam.chooseFile = [this](QWidget* parent, const ProfileFileRequest& request) {
        return ChooseProfileFile(parent, request);
    };
    seam.showNotice = [this](QWidget* parent, const std::u16string& title,
                             const std::u16string& text) { Notice(parent, title, text); };
    return seam;
}

// Built like ProfileSeam and bound by the same lifetime. It adds the yes-or-no question, and its
// file callback takes a macro request instead of a profile one.
MacroManagerSeams CWindowPrompts::MacroSeams() {
    MacroManagerSeams seams;
    seams.showNotice = [this](QWidget* parent, const std::u16string& title,
                              const std::u16string& text) { Notice(parent, title, text); };
    seams.askQuestion = [this](QWidget* parent, const std::u16string& title,
                               const std::u16string& text) { return Ask(parent, title, text); };
    seams.runDialog = [this](CDlgBase& dialog) { return RunDialog(dialog); };
    seams.chooseFile = [this](QWidget* parent, const MacroFileRequest& request) {
        return ChooseMacroFile(parent, request);
    };
    return seams;
}

} // namespace gm

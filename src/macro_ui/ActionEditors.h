#pragma once

#include "keyhook/KeyboardHook.h"
#include "macro/MacroKey.h"
#include "macro_ui/MacroDialogSeams.h"
#include "skin/FramedDlg.h"
#include "skin/SkinImages.h"

#include <functional>
#include <string>

class QLineEdit;

namespace gm {

class CStaticText;

// Control ids of the editors.
namespace editorid {
inline constexpr std::uint32_t Close = 2004;
inline constexpr std::uint32_t Confirm = 2010;
inline constexpr std::uint32_t Cancel = 2011;
inline constexpr std::uint32_t Title = 2012;
inline constexpr std::uint32_t KeyName = 2012;        // the key editor's key name
inline constexpr std::uint32_t KeyEditorTitle = 2013; // so the key name keeps 2012
inline constexpr std::uint32_t Edit = 2017;
} // namespace editorid

// The longest pause an editor stores, in milliseconds (the mouse itself plays
// at most 4095 of it).
inline constexpr int kLongestEditedPause = 15300000;
inline constexpr int kLargestEditedMove = 127;

// Watches a number box: each change the user makes (typed, pasted, dropped)
// that puts in anything but digits calls `refused` once, and the characters
// go in as typed letters do; control characters (tabs, line breaks from a
// paste) would be unseen and are taken out again.
void WarnOnNonDigits(QLineEdit* edit, std::function<void()> refused);

// The common frame of the five small editors: a title, a close button that
// cancels, OK and Cancel, and for all but the key editor one edit box whose
// text is limited to what fits in it. Cancel and the close button never change
// anything. Escape does nothing; Enter confirms where the editor says so.
class CMacroEditorFrame : public CFramedDlg {
public:
    CMacroEditorFrame(int titleText, bool wideTitle, QWidget* parent);

    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;

    // As the OK button.
    virtual void Confirm() = 0;
    // As the Cancel and the close button.
    virtual void Dismiss();

    // Null in the key editor and until the dialog is shown.
    QLineEdit* Edit() const { return m_edit; }

protected:
    // Adds the controls below the title; the frame's own are there already.
    virtual void AddContent() = 0;
    // The initial text of the edit box (the key editor has none).
    virtual bool HasEdit() const { return true; }
    virtual std::uint32_t TitleId() const { return editorid::Title; }
    virtual QString InitialText() const { return {}; }
    // Whether typing anything but digits warns (the number editors).
    virtual bool DigitsOnly() const { return false; }

    // Drops the pictures first, so nothing is drawn from them while closing.
    void End(bool confirmed) { EndWithImagesReleased(confirmed); }
    std::u16string EditText() const;

    void OnKeyEscape() override;
    void OnKeyEnter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    ShowMacroNotice m_notice;

private:
    void AddEditBox();

    int m_titleText;
    bool m_wideTitle;
    QLineEdit* m_edit = nullptr;
};

// Changes the key of a key action: every key pressed or released while the
// dialog is open becomes the pending key, and OK writes it into byte 0 only,
// so a press stays a press and a release a release. The keyboard hook runs
// exactly while the dialog is open.
class CActionKeyModifyDlg : public CMacroEditorFrame {
public:
    explicit CActionKeyModifyDlg(MacroAction& action, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;
    // Ending the dialog in any way stops the hook first.
    void done(int result) override;
    void Confirm() override;

    std::uint8_t PendingKey() const { return m_pendingKey; }
    const CKeyboardHook& Hook() const { return m_hook; }

protected:
    void AddContent() override;
    bool HasEdit() const override { return false; }
    std::uint32_t TitleId() const override { return editorid::KeyEditorTitle; }
    void OnKeyEnter() override;

private:
    void ShowKeyName();

    MacroAction& m_action;
    std::uint8_t m_pendingKey;
    CStaticText* m_keyName = nullptr;
    CKeyboardHook m_hook;
};

// Edits the length of a pause: digits only (anything else warns but still
// goes in), read like atoi and limited to 0 .. 15,300,000 ms on OK or Enter.
class CActionTimeModifyDlg : public CMacroEditorFrame {
public:
    CActionTimeModifyDlg(MacroAction& action, ShowMacroNotice notice, QWidget* parent = nullptr);
    void Confirm() override;

protected:
    void AddContent() override {}
    QString InitialText() const override;
    bool DigitsOnly() const override { return true; }

private:
    MacroAction& m_action;
};

// Edits the amount of a pointer move; `kind` 5 left, 6 right, 7 up, 8 down
// chooses the title, the axis and the sign. The amount is read like atoi and
// limited to 1 .. 127 on OK or Enter; the move's byte 1 stays.
class CActionXYModifyDlg : public CMacroEditorFrame {
public:
    CActionXYModifyDlg(MacroAction& action, int kind, ShowMacroNotice notice,
                       QWidget* parent = nullptr);
    void Confirm() override;

protected:
    void AddContent() override {}
    QString InitialText() const override;
    bool DigitsOnly() const override { return true; }

private:
    bool Negative() const { return m_kind == 5 || m_kind == 7; }

    MacroAction& m_action;
    int m_kind;
};

// Asks for the name of a new macro (mode 0) or folder (mode 1). OK or Enter
// keeps the text as EnteredName(); the manager checks it afterwards.
class CMacroKeyOrFolderNameDlg : public CMacroEditorFrame {
public:
    explicit CMacroKeyOrFolderNameDlg(int mode, QWidget* parent = nullptr);
    void Confirm() override;
    // Empty until the dialog is confirmed.
    const std::u16string& EnteredName() const { return m_enteredName; }

protected:
    void AddContent() override {}

private:
    std::u16string m_enteredName;
};

// Asks for a new name of an item, starting from its current one. OK or Enter
// keeps the text as NewName() and ends with OK only when it differs from the
// current name (exactly); the same name again ends with Cancel.
class CMacroKeyRenameDlg : public CMacroEditorFrame {
public:
    explicit CMacroKeyRenameDlg(std::u16string currentName, QWidget* parent = nullptr);
    void Confirm() override;
    // Empty until the dialog is confirmed.
    const std::u16string& NewName() const { return m_newName; }

protected:
    void AddContent() override {}
    QString InitialText() const override;

private:
    std::u16string m_currentName;
    std::u16string m_newName;
};

} // namespace gm

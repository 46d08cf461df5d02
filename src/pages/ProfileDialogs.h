#pragma once

#include "pages/NoticeDialogs.h"
#include "settings/ProfileList.h"

#include <functional>
#include <string>

class QLineEdit;

namespace gm {

namespace dlgid {
inline constexpr std::uint32_t NameEdit = 2017;
} // namespace dlgid

// Profile names are kept short enough for a tab to show most of one; a
// longer name read from a file is kept whole when it is edited.
inline constexpr int kProfileNameMaxLength = 32;

// The title of the empty-name warning, fixed in every language.
inline constexpr char16_t kEmptyNameNoticeTitle[] = u"警告!";

// Asks for a profile name. Confirming (the button or Enter) hands the name to
// the store's operation, which applies it or refuses it: a refusal is shown
// as its notice and the dialog stays open; anything else closes it with OK.
// Escape does nothing; cancel and close leave without a change.
class CProfileNameDlg : public CFramedNoticeDlg {
public:
    using ApplyName = std::function<ProfileOperationResult(const std::u16string& name)>;
    using ShowNotice = std::function<void(QWidget* parent, const std::u16string& title,
                                          const std::u16string& text)>;

    void InitUI(const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;

    // What the store's operation answered for the name the dialog closed with.
    const ProfileOperationResult& Applied() const { return m_applied; }
    // Null until the dialog is shown.
    QLineEdit* NameEdit() const { return m_edit; }
    // As the confirm button.
    void Confirm();

protected:
    CProfileNameDlg(QWidget* parent, int titleText, SkinRect titleRect, SkinRect editRect,
                    std::u16string initialName, ApplyName apply, ShowNotice notice);
    void OnKeyEscape() override;
    void OnKeyEnter() override;

private:
    int m_titleText;
    SkinRect m_titleRect;
    SkinRect m_editRect;
    std::u16string m_initialName;
    ApplyName m_apply;
    ShowNotice m_notice;
    QLineEdit* m_edit = nullptr;
    ProfileOperationResult m_applied;
};

// Names the profile an "add" makes visible; starts empty.
class CAddProfileDlg : public CProfileNameDlg {
public:
    CAddProfileDlg(QWidget* parent, ApplyName apply, ShowNotice notice = {});
};

// Renames a profile; starts with its current name.
class CEditProfileDlg : public CProfileNameDlg {
public:
    CEditProfileDlg(QWidget* parent, std::u16string currentName, ApplyName apply,
                    ShowNotice notice = {});
};

} // namespace gm

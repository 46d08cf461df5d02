/*
 * Asks the user for a profile name in a skinned dialog and keeps asking until the name is accepted
 * or the user leaves. InitUI places the controls once; a click on the confirm button or the Enter
 * key leads to Confirm, which hands the typed text to the callback given at construction. An
 * answer with a notice leaves the dialog open, while any other answer is stored before the dialog
 * ends, so that the caller can read it afterwards. The add and edit dialogs supply only their
 * title, rectangles and starting name.
 */
#include "ProfileDialogs.h"

#include "base/TextIds.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QLineEdit>

namespace gm {

namespace {

// Rectangles below are written in unscaled design units. InitUI passes them through here so that
// the layout follows UiScale.
SkinRect Design(const SkinRect& r) {
    return geometry::ScaledRect(r, UiScale);
}

std::unique_ptr<CImageButton> ImageButton(CDlgBase* dlg, std::uint32_t id, SkinRect rect,
                                          std::u16string caption, const QString& normal,
                                          const QString& over) {
    auto button =
        std::make_unique<CImageButton>(dlg, id, rect, std::move(caption), true, true, false);
    button->LoadImages(normal, over);
    button->SetTextAlign(1);
    return button;
}

} // namespace

// An empty notice callback is replaced by ShowNoticeModally, so Confirm can call m_notice without
// a test. The apply callback has no such fallback and must be set, since calling an empty
// std::function throws.
CProfileNameDlg::CProfileNameDlg(QWidget* parent, int titleText, SkinRect titleRect,
                                 SkinRect editRect, std::u16string initialName, ApplyName apply,
                                 ShowNotice notice)
    : CFramedNoticeDlg(parent, QSize(429, 140), QStringLiteral("Frame_common.bmp")),
      m_titleText(titleText), m_titleRect(titleRect), m_editRect(editRect),
      m_initialName(std::move(initialName)), m_apply(std::move(apply)),
      m_notice(notice ? std::move(notice) : ShowNotice(ShowNoticeModally)) {}

void CProfileNameDlg::InitUI(const SkinRect&) {
    // A second call must stop here: it would add every control again and point m_edit at a new,
    // unedited field.
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    auto title = std::make_unique<CStaticText>(this, dlgid::Title, Design(m_titleRect), kTextGrey,
                                               0, true, true);
    title->SetCaption(Text(m_titleText));
    title->SetFont(geometry::Scaled(12, UiScale), ApplicationFont.UiFontName);
    AddControl(1, std::move(title));
    AddControl(1, ImageButton(this, dlgid::Confirm, Design({260, 110, 329, 130}), Text(textid::Ok),
                              QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png")));
    AddControl(1,
               ImageButton(this, dlgid::Cancel, Design({350, 110, 419, 130}), Text(textid::Cancel),
                           QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png")));
    AddControl(1, ImageButton(this, dlgid::Close, Design({405, 4, 420, 19}), u"",
                              QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png")));

    // The skin has no text field of its own; a real one takes the typing,
    // the input method and the clipboard.
    m_edit = new QLineEdit(this);
    // The dialog is the Qt parent of the field and deletes it, so m_edit is a plain pointer that
    // must not be deleted.
    m_edit->setObjectName(QStringLiteral("NameEdit"));
    m_edit->setProperty("controlId", dlgid::NameEdit);
    m_edit->setGeometry(Design(m_editRect).ToQRect());
    m_edit->setFont(MakeSkinFont(u"Tahoma", geometry::Scaled(14, UiScale)));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: #141414; color: #e6e6e6; "
                                         "border: 1px solid #505050; }"));
    // The limit has to be set before the text, because QLineEdit cuts text to its current maximum.
    // A name of 40 UTF-16 units raises the limit to 40; one of 10 leaves it at 32.
    m_edit->setMaxLength(std::max(kProfileNameMaxLength, static_cast<int>(m_initialName.size())));
    m_edit->setText(QString::fromStdU16String(m_initialName));
    // With the old name selected, the first key typed replaces it.
    m_edit->selectAll();
    m_edit->show();
    m_edit->setFocus();
}

void CProfileNameDlg::Confirm() {
    if (m_edit == nullptr) {
        return;
    }
    const std::u16string name = m_edit->text().toStdU16String();
    // The callback runs while the dialog is still open, so a refused name can be corrected in
    // place. Only a notice text counts as a refusal: a failed write without one also closes the
    // dialog with OK, and the caller finds it in Applied().
    ProfileOperationResult result = m_apply(name);
    if (result.noticeText != 0) {
        const std::u16string title = result.noticeText == textid::EmptyProfileName
                                         ? std::u16string(kEmptyNameNoticeTitle)
                                         : Text(textid::Attention);
        m_notice(this, title, Text(result.noticeText));
        m_edit->setFocus();
        return;
    }
    m_applied = std::move(result);
    EndWithImagesReleased(true);
}

std::intptr_t CProfileNameDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                         std::intptr_t second) {
    // For a click, the message number is the id of the control and the second parameter is the
    // event. Everything not handled here goes on to the base class.
    if (second == ev::Click) {
        if (message == dlgid::Confirm) {
            Confirm();
            return 0;
        }
        if (message == dlgid::Cancel || message == dlgid::Close) {
            EndWithImagesReleased(false);
            return 0;
        }
    }
    return CFramedNoticeDlg::OnMessage(message, first, second);
}

void CProfileNameDlg::OnKeyEscape() {
    // Only the buttons leave the dialog without a name.
}

void CProfileNameDlg::OnKeyEnter() {
    Confirm();
}

CAddProfileDlg::CAddProfileDlg(QWidget* parent, ApplyName apply, ShowNotice notice)
    : CProfileNameDlg(parent, 141, {10, 5, 420, 23}, {15, 65, 415, 87}, u"", std::move(apply),
                      std::move(notice)) {}

CEditProfileDlg::CEditProfileDlg(QWidget* parent, std::u16string currentName, ApplyName apply,
                                 ShowNotice notice)
    : CProfileNameDlg(parent, 144, {10, 5, 220, 23}, {11, 40, 306, 62}, std::move(currentName),
                      std::move(apply), std::move(notice)) {}

} // namespace gm

/*
 * Implements the small dialogs that edit a macro action (key, pause or move) or ask for a name.
 * CMacroEditorFrame builds the shared window in InitUI, adds an edit box when HasEdit() says so,
 * then lets the dialog add its own content. Clicks arrive in OnMessage and Enter through the event
 * filter, and both lead to the dialog's Confirm, which reads the input, stores the result and
 * calls End. The action is written only in Confirm, so leaving by Cancel or the close button keeps
 * it unchanged.
 */
#include "macro_ui/ActionEditors.h"

#include "assign/KeyTables.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>
#include <algorithm>
#include <memory>
#include <utility>

namespace gm {

namespace {

constexpr int kDesignWidth = 319;
constexpr int kDesignHeight = 102;
const QString kFrameName = QStringLiteral("Frame_warning.bmp");

// Takes the four edges in unscaled design units, not a width and height. Control positions go
// through here so that they follow UiScale together.
SkinRect Design(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

// Only ASCII digits count; QChar::isDigit would also accept the digits of other scripts.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The box does not scroll sideways, so a character that would not fit is
// refused; a text that already overflows (a long name handed in) may still
// shrink.
class FitsInBoxValidator : public QValidator {
public:
    // The box holds the new text already while it is checked, so the length
    // to compare with is kept from the last change.
    explicit FitsInBoxValidator(QLineEdit* edit)
        : QValidator(edit), m_edit(edit), m_acceptedLength(edit->text().size()) {
        // Follows every change, including setText, so the length is always that of the text last
        // in the box.
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_acceptedLength = text.size(); });
    }

    State validate(QString& input, int&) const override {
        // A text no longer than the previous one passes without being measured, which is what lets
        // an overlong name be shortened step by step.
        if (input.size() <= m_acceptedLength) {
            return Acceptable;
        }
        const QFontMetrics metrics(m_edit->font());
        return metrics.horizontalAdvance(input) <= Room() ? Acceptable : Invalid;
    }

private:
    // The line edit keeps a small margin inside its frame on either side,
    // and the caret needs a pixel after the last character.
    int Room() const {
        // With a contents width of 300 and no text margins this leaves 295 pixels: 300 less 2 on
        // either side and 1 for the caret.
        const QMargins margins = m_edit->textMargins();
        return m_edit->contentsRect().width() - margins.left() - margins.right() - 2 * 2 - 1;
    }

    QLineEdit* m_edit;
    qsizetype m_acceptedLength;
};

} // namespace

// Compares the text before and after a user edit to find what was added, and calls refused when
// that holds anything but digits. Control characters are taken out again; other characters stay in
// the box, so whoever reads the text must still parse it with care.
void WarnOnNonDigits(QLineEdit* edit, std::function<void()> refused) {
    // The text the box held before the user's change: textEdited comes
    // before textChanged, and a change made while handling it may be followed
    // by textChanged with the text before that, so the box itself is asked.
    auto known = std::make_shared<QString>(edit->text());
    // Both handlers share this string, and it lives as long as either connection does.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, known](const QString&) { *known = edit->text(); });
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit, known, refused = std::move(refused)](const QString& text) {
                         const QString before = *known;
                         // Length of the unchanged start. For "120" becoming "1a20" the head is 1
                         // and the tail below is 2, which leaves "a" as the added part.
                         qsizetype head = 0;
                         while (head < before.size() && head < text.size() &&
                                before[head] == text[head]) {
                             ++head;
                         }
                         qsizetype tail = 0;
                         // The limits keep the tail from overlapping the head. When "11" becomes
                         // "111" the head is already 2, so the tail must be 0 and the added part
                         // is one "1".
                         while (tail < before.size() - head && tail < text.size() - head &&
                                before[before.size() - 1 - tail] == text[text.size() - 1 - tail]) {
                             ++tail;
                         }
                         const QString added = text.mid(head, text.size() - head - tail);
                         // A pure deletion adds nothing, and all_of is true for an empty range, so
                         // it passes without a notice.
                         if (std::all_of(added.begin(), added.end(), IsDigit)) {
                             return;
                         }
                         QString kept;
                         for (const QChar c : added) {
                             if (c.category() != QChar::Other_Control) {
                                 kept += c;
                             }
                         }
                         if (kept.size() != added.size()) {
                             // setText emits textChanged but not textEdited, so this handler does
                             // not call itself. It also moves the cursor to the end, hence the
                             // line after it, which puts it back behind the added text.
                             edit->setText(text.left(head) + kept + text.right(tail));
                             edit->setCursorPosition(static_cast<int>(head + kept.size()));
                         }
                         // Called last, so the box already shows its corrected text while a modal
                         // notice is open.
                         if (refused) {
                             refused();
                         }
                     });
}

// --- common frame ------------------------------------------------------------

CMacroEditorFrame::CMacroEditorFrame(int titleText, bool wideTitle, QWidget* parent)
    : CFramedDlg(parent, QSize(kDesignWidth, kDesignHeight), kFrameName), m_titleText(titleText),
      m_wideTitle(wideTitle) {}

// The guard makes repeated calls harmless; without it every control would be added twice. The edit
// box is created before AddContent, so a dialog can rely on it there.
void CMacroEditorFrame::InitUI(const SkinRect&) {
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    auto title = std::make_unique<CStaticText>(
        this, TitleId(), m_wideTitle ? Design(10, 3, 300, 21) : Design(10, 3, 220, 21), kTextWhite,
        0, true, true);
    title->SetCaption(Text(m_titleText));
    title->SetFont(geometry::Scaled(14, UiScale), ApplicationFont.UiFontName);
    AddControl(1, std::move(title));

    auto close = std::make_unique<CImageButton>(this, editorid::Close, Design(300, 4, 315, 19), u"",
                                                true, true, false);
    close->LoadImages(QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"));
    AddControl(1, std::move(close));

    const std::pair<std::uint32_t, SkinRect> buttons[] = {
        {editorid::Confirm, Design(170, 70, 235, 93)},
        {editorid::Cancel, Design(240, 70, 305, 93)},
    };
    for (const auto& [id, rect] : buttons) {
        auto button = std::make_unique<CImageButton>(
            this, id, rect, Text(id == editorid::Confirm ? 4 : 5), true, true, false);
        button->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
        button->SetTextAlign(1);
        AddControl(1, std::move(button));
    }

    if (HasEdit()) {
        AddEditBox();
    }
    AddContent();
}

void CMacroEditorFrame::AddEditBox() {
    // The skin has no text field of its own; a real one takes the typing,
    // the input method and the clipboard.
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditorEdit"));
    m_edit->setProperty("controlId", editorid::Edit);
    m_edit->setGeometry(Design(11, 40, 306, 62).ToQRect());
    m_edit->setFont(MakeSkinFont(u"Tahoma", geometry::Scaled(14, UiScale)));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: #ffffff; color: #000000; "
                                         "border: 1px solid #7a7a7a; }"));
    // The text goes in before the validator and the digit check are attached, because both take
    // the box's current text as their starting point. Attached earlier, the validator would start
    // from length 0.
    m_edit->setText(InitialText());
    // The box is the validator's parent and deletes it, so the pointer the validator keeps cannot
    // outlive its target.
    m_edit->setValidator(new FitsInBoxValidator(m_edit));
    if (DigitsOnly()) {
        WarnOnNonDigits(m_edit, [this] {
            // Looked up when a character is refused rather than at setup; with no notice set, the
            // refusal is silent.
            if (m_notice) {
                m_notice(this, Text(textid::Attention), Text(textid::DigitsOnly));
            }
        });
    }
    m_edit->installEventFilter(this);
    m_edit->show();
    m_edit->selectAll();
    m_edit->setFocus();
}

// Gives an empty string for a dialog that has no edit box.
std::u16string CMacroEditorFrame::EditText() const {
    return m_edit != nullptr ? m_edit->text().toStdU16String() : std::u16string();
}

// Only clicks on the frame's own three buttons are handled; everything else goes on to the base
// class.
std::intptr_t CMacroEditorFrame::OnMessage(std::uint32_t message, std::intptr_t first,
                                           std::intptr_t second) {
    if (second == ev::Click) {
        switch (message) {
        case editorid::Confirm:
            Confirm();
            return 0;
        case editorid::Cancel:
        case editorid::Close:
            Dismiss();
            return 0;
        default:
            break;
        }
    }
    return CDlgBase::OnMessage(message, first, second);
}

void CMacroEditorFrame::Dismiss() {
    End(false);
}

void CMacroEditorFrame::OnKeyEscape() {
    // Only Cancel and the close button leave without a change.
}

void CMacroEditorFrame::OnKeyEnter() {
    Confirm();
}

// Sees the box's key presses before the box does. Enter and Escape are consumed here, so the box
// neither handles them nor passes them on to its parent, and both follow the dialog's own
// OnKeyEnter and OnKeyEscape.
bool CMacroEditorFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && m_edit != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnKeyEnter();
            return true;
        case Qt::Key_Escape:
            OnKeyEscape();
            return true;
        default:
            break;
        }
        return false; // typing is for the box (and WarnOnNonDigits)
    }
    return CDlgBase::eventFilter(watched, event);
}

// --- key editor --------------------------------------------------------------

CActionKeyModifyDlg::CActionKeyModifyDlg(MacroAction& action, QWidget* parent)
    : CMacroEditorFrame(textid::KeyEditorTitle, false, parent), m_action(action),
      m_pendingKey(action[0]) {}

// The hook starts only after the base class has set the dialog up, and reports its keys to this
// window as messages.
bool CActionKeyModifyDlg::OnInitDialog() {
    CMacroEditorFrame::OnInitDialog();
    m_hook.StartHook(this);
    return true;
}

void CActionKeyModifyDlg::AddContent() {
    auto name = std::make_unique<CStaticText>(this, editorid::KeyName, Design(11, 40, 306, 62),
                                              kTextWhite, 1, true, true);
    name->SetFont(geometry::Scaled(22, UiScale), u"Tahoma");
    m_keyName = AddControl(1, std::move(name));
    ShowKeyName();
}

// The name control exists only once AddContent has run, hence the check. The caption shows the
// pending key, not yet the one in the action.
void CActionKeyModifyDlg::ShowKeyName() {
    if (m_keyName != nullptr) {
        m_keyName->SetCaption(KeyName(m_pendingKey));
        RepaintRect(m_keyName->GetBounds());
    }
}

std::intptr_t CActionKeyModifyDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                             std::intptr_t second) {
    if (message == kMessageKeyboardHook) {
        // A press and a release count alike: only the key is taken.
        m_pendingKey = static_cast<std::uint8_t>(first & 0xFF);
        ShowKeyName();
        return 0;
    }
    return CMacroEditorFrame::OnMessage(message, first, second);
}

// Replaces byte 0 alone and leaves the rest of the action as it was, so a press stays a press and
// a release a release.
void CActionKeyModifyDlg::Confirm() {
    m_action[0] = m_pendingKey;
    m_hook.StopHook();
    End(true);
}

void CActionKeyModifyDlg::OnKeyEnter() {
    // The hook takes every key while it runs; only the OK button confirms.
}

// Stops the hook before the base class closes the dialog. Dismiss, unlike Confirm, does not stop
// it itself.
void CActionKeyModifyDlg::done(int result) {
    m_hook.StopHook();
    CMacroEditorFrame::done(result);
}

// --- pause editor ------------------------------------------------------------

CActionTimeModifyDlg::CActionTimeModifyDlg(MacroAction& action, ShowMacroNotice notice,
                                           QWidget* parent)
    : CMacroEditorFrame(textid::PauseEditorTitle, false, parent), m_action(action) {
    m_notice = std::move(notice);
}

QString CActionTimeModifyDlg::InitialText() const {
    return QString::number(PauseLength(m_action));
}

void CActionTimeModifyDlg::Confirm() {
    // Clamping comes before the conversion to unsigned, where a negative number would turn into a
    // huge pause. Zero is allowed.
    const int length = std::clamp(ParseDecimal(EditText()), 0, kLongestEditedPause);
    // The whole action is rebuilt, not just its length.
    m_action = MakePauseAction(static_cast<std::uint32_t>(length));
    End(true);
}

// --- move editor -------------------------------------------------------------

CActionXYModifyDlg::CActionXYModifyDlg(MacroAction& action, int kind, ShowMacroNotice notice,
                                       QWidget* parent)
    : CMacroEditorFrame(textid::MoveLeftTitle + std::clamp(kind, 5, 8) - 5, true, parent),
      m_action(action), m_kind(std::clamp(kind, 5, 8)) {
    m_notice = std::move(notice);
}

// Shows the distance without its sign, which the title's direction expresses. A stored 0xFB in a
// negative direction is negated within one byte and shows as 5.
QString CActionXYModifyDlg::InitialText() const {
    const std::uint8_t stored = m_action[3];
    const auto shown = Negative() ? static_cast<std::uint8_t>(-stored) : stored;
    return QString::number(shown);
}

void CActionXYModifyDlg::Confirm() {
    // The smallest distance is 1, so a 0 is raised rather than stored as a move that goes nowhere.
    const int amount = std::clamp(ParseDecimal(EditText()), 1, kLargestEditedMove);
    // Kinds 5 and 6 share one code and 7 and 8 the other; the two kinds of a pair differ only in
    // the sign of byte 3. Byte 1 is left as it was.
    m_action[0] = (m_kind == 5 || m_kind == 6) ? 0xE5 : 0xE6;
    m_action[2] = 0;
    // A negative amount is kept as two's complement in one byte: 5 becomes 0xFB, which InitialText
    // turns back into 5.
    m_action[3] = static_cast<std::uint8_t>(Negative() ? -amount : amount);
    End(true);
}

// --- name dialogs ------------------------------------------------------------

CMacroKeyOrFolderNameDlg::CMacroKeyOrFolderNameDlg(int mode, QWidget* parent)
    : CMacroEditorFrame(mode == 1 ? textid::NewFolderTitle : textid::NewMacroTitle, true, parent) {}

// The name is taken as typed, even when empty; the library tree refuses an empty name with
// InvalidName when the item is created.
void CMacroKeyOrFolderNameDlg::Confirm() {
    m_enteredName = EditText();
    End(true);
}

CMacroKeyRenameDlg::CMacroKeyRenameDlg(std::u16string currentName, QWidget* parent)
    : CMacroEditorFrame(textid::RenameTitle, true, parent), m_currentName(std::move(currentName)) {}

QString CMacroKeyRenameDlg::InitialText() const {
    return QString::fromStdU16String(m_currentName);
}

void CMacroKeyRenameDlg::Confirm() {
    m_newName = EditText();
    // An unchanged name ends the dialog like a cancel. Passed on to RenameItem it would come back
    // as NameExists, since that check also finds the item itself.
    End(m_newName != m_currentName);
}

} // namespace gm

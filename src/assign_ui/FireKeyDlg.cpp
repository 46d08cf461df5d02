#include "assign_ui/FireKeyDlg.h"

#include "base/NumberText.h"
#include "base/TextIds.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace gm {

namespace {

int ValueOf(const QLineEdit* edit) {
    return edit != nullptr ? ParseDecimal(edit->text().toStdU16String()) : 0;
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

CFireKeyDlg::CFireKeyDlg(QWidget* parent, ShowAssignNotice notice)
    : CAssignDlgFrame(parent), m_notice(std::move(notice)) {}

bool CFireKeyDlg::OnInitDialog() {
    CAssignDlgFrame::OnInitDialog();
    SetTimer(kCheckTimer, kCheckPeriodMs);
    return true;
}

void CFireKeyDlg::AddText(const SkinRect& design, int textIndex) {
    auto text = std::make_unique<CStaticText>(this, firekeyid::Text, AssignDesignRect(design),
                                              kTextGrey, 0, true, true);
    text->SetCaption(Text(textIndex));
    AddControl(1, std::move(text));
}

QLineEdit* CFireKeyDlg::AddEdit(const SkinRect& design, const QString& initial,
                                const QString& name) {
    // The skin has no text field of its own; a real one takes the typing,
    // the input method and the clipboard.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setProperty("controlId", firekeyid::Value);
    edit->setGeometry(AssignDesignRect(design).ToQRect());
    edit->setFont(MakeSkinFont(u"Tahoma", geometry::Scaled(14, UiScale)));
    edit->setAlignment(Qt::AlignCenter);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #141414; color: #e6e6e6; "
                                       "border: 1px solid #505050; }"));
    edit->setText(initial);
    edit->installEventFilter(this);
    edit->show();
    return edit;
}

void CFireKeyDlg::InitUI(const SkinRect&) {
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);
    AddTitle(firekeyid::Text, textid::FireKeyTitle);
    AddText({70, 30, 280, 48}, textid::FireInterval);
    AddText({250, 30, 460, 48}, textid::FireCount);
    AddText({70, 75, 420, 111}, textid::FireHint);
    AddCloseButton();
    AddTextButton(assignid::Confirm, {350, 110, 419, 130}, 4);
    AddTextButton(assignid::Cancel, {240, 70, 309, 90}, 5);
    // Kept from the layout but never seen: the close button is the way out.
    FindControl(assignid::Cancel)->SetShown(false);

    m_interval = AddEdit({70, 50, 168, 72}, QStringLiteral("50"), QStringLiteral("IntervalEdit"));
    m_count = AddEdit({250, 50, 348, 72}, QStringLiteral("0"), QStringLiteral("CountEdit"));
    m_interval->selectAll();
    m_interval->setFocus();
}

void CFireKeyDlg::Warn(int textIndex) {
    if (m_notice) {
        m_notice(this, Text(textid::Attention), Text(textIndex));
    }
}

bool CFireKeyDlg::CheckLimits() {
    bool changed = false;
    // Each value is put back before its warning, so a check period that
    // passes while the warning is open finds nothing more to do.
    if (ValueOf(m_interval) > kHighestValue) {
        m_interval->setText(QString::number(kHighestValue));
        changed = true;
        Warn(textid::FireIntervalRange);
    }
    if (ValueOf(m_count) > kHighestValue) {
        m_count->setText(QString::number(kHighestValue));
        changed = true;
        Warn(textid::FireCountLimit);
    }
    return changed;
}

void CFireKeyDlg::Confirm() {
    if (m_interval == nullptr || m_count == nullptr) {
        return;
    }
    // A value typed just before the click has not met a check period yet.
    if (CheckLimits()) {
        return;
    }
    const int interval = ValueOf(m_interval);
    if (interval < kLowestInterval) {
        Warn(textid::FireIntervalRange);
        return;
    }
    // A minus sign gets past the typing warning; a count below 0 means none.
    const int count = std::max(ValueOf(m_count), 0);
    m_result =
        ChosenFunction{Text(textid::FireKey),
                       {static_cast<std::uint8_t>(ButtonFunctionKind::FireKey),
                        static_cast<std::uint8_t>(interval), static_cast<std::uint8_t>(count)}};
    End(true);
}

std::intptr_t CFireKeyDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                     std::intptr_t second) {
    if (second == ev::Click) {
        if (message == assignid::Confirm) {
            Confirm();
            return 0;
        }
        if (message == assignid::Close || message == assignid::Cancel) {
            End(false);
            return 0;
        }
    }
    return CAssignDlgFrame::OnMessage(message, first, second);
}

void CFireKeyDlg::OnTimer(int id) {
    if (id == kCheckTimer) {
        CheckLimits();
    }
}

bool CFireKeyDlg::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_interval || watched == m_count) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        default:
            break;
        }
        // Typed characters only: Backspace, the arrows and shortcuts such
        // as Ctrl+V carry no printable text.
        const QString text = key->text();
        if (!text.isEmpty() && text.front().isPrint() &&
            !std::all_of(text.begin(), text.end(), IsDigit)) {
            Warn(textid::DigitsOnly);
        }
        return false; // the character still reaches the box
    }
    return CAssignDlgFrame::eventFilter(watched, event);
}

void CFireKeyDlg::OnKeyEscape() {
    // Only the close button leaves the dialog.
}

void CFireKeyDlg::OnKeyEnter() {
    // Only the confirm button confirms.
}

} // namespace gm

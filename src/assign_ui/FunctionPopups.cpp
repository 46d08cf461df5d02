#include "assign_ui/FunctionPopups.h"

#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/DlgBase.h"
#include "skin/SkinGeometry.h"

#include <QApplication>
#include <algorithm>

namespace gm {

namespace {

constexpr FunctionSubList kSubLists[] = {FunctionSubList::Dpi, FunctionSubList::Multimedia,
                                         FunctionSubList::Office, FunctionSubList::WindowsManage,
                                         FunctionSubList::DpiLock};

constexpr int kRowHeight = 22;
// The DPI lists hold short words and numbers; the others hold names of keys
// and media functions as wide as the function list's own.
constexpr int kNarrowWidth = 117;
constexpr int kWideWidth = 161;

int WidthOf(FunctionSubList list) {
    return list == FunctionSubList::Dpi || list == FunctionSubList::DpiLock ? kNarrowWidth
                                                                            : kWideWidth;
}

// Keeps a window of `size` at `wanted` on the work area; where it would run
// past the right or bottom edge it goes to `otherX` or `otherY` instead, the
// far side of what it opens from.
QPoint FitOnScreen(QPoint wanted, QSize size, int otherX, int otherY) {
    const QRect area = DesktopWorkArea();
    QPoint at = wanted;
    if (at.x() + size.width() > area.right() + 1) {
        at.setX(otherX);
    }
    if (at.y() + size.height() > area.bottom() + 1) {
        at.setY(otherY);
    }
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    return at;
}

FunctionPopupEvent Event(FunctionPopupEvent::Kind kind, std::intptr_t selector = 0) {
    FunctionPopupEvent event;
    event.kind = kind;
    event.selectorId = static_cast<int>(selector);
    return event;
}

} // namespace

// --- sub-lists ---------------------------------------------------------------

CFunctionSubPopup::CFunctionSubPopup(FunctionSubList list, PopupRowImages images)
    : CComboPopupBase(KindOf(list), kRowHeight, WidthOf(list), std::move(images)),
      m_info(SubListOf(list)) {}

int CFunctionSubPopup::KindOf(FunctionSubList list) {
    switch (list) {
    case FunctionSubList::Dpi:
        return 2;
    case FunctionSubList::Multimedia:
        return 3;
    case FunctionSubList::DpiLock:
        return 10;
    case FunctionSubList::WindowsManage:
        return 11;
    case FunctionSubList::Office:
        return 12;
    case FunctionSubList::None:
        break;
    }
    return 4; // a kind that tells nobody about losing activation
}

void CFunctionSubPopup::FillItems() {
    int code = 1;
    for (const PopupEntry& entry : m_info.entries) {
        AddItem(code++, PopupEntryText(entry, TextTable));
    }
}

void CFunctionSubPopup::OnChoose(int index) {
    const int code = m_items[static_cast<std::size_t>(index)].ItemCode;
    if (code < 1 || code > static_cast<int>(m_info.entries.size())) {
        return;
    }
    const PopupEntry& entry = m_info.entries[static_cast<std::size_t>(code - 1)];
    SendResult(SubListResultText(m_info.list, entry, TextTable),
               {entry.code[0], entry.code[1], entry.code[2]});
}

CFunctionSubPopup* NewFunctionSubPopup(FunctionSubList list, PopupRowImages images) {
    switch (list) {
    case FunctionSubList::Dpi:
        return new CDPIPopup(std::move(images));
    case FunctionSubList::Multimedia:
        return new CMultimediaPopup(std::move(images));
    case FunctionSubList::Office:
        return new COfficePopup(std::move(images));
    case FunctionSubList::WindowsManage:
        return new CWindowsManagePopup(std::move(images));
    case FunctionSubList::DpiLock:
        return new CDPILockPopup(std::move(images));
    case FunctionSubList::None:
        break;
    }
    return nullptr;
}

// --- the lists of the main window ---------------------------------------------

CFunctionPopups::CFunctionPopups(CDlgBase& owner, FunctionPopupSlots slots, PopupRowImages images)
    : m_owner(owner), m_slots(slots), m_images(std::move(images)),
      m_queue(std::make_unique<QObject>()) {}

CFunctionPopups::~CFunctionPopups() {
    CloseAll();
}

CComboPopup* CFunctionPopups::FunctionListPopup() const {
    return dynamic_cast<CComboPopup*>(m_owner.Popup(m_slots.list));
}

CFunctionSubPopup* CFunctionPopups::SubListPopup() const {
    return dynamic_cast<CFunctionSubPopup*>(m_owner.Popup(m_slots.subList));
}

CComboPopup* CFunctionPopups::OpenFunctionList(int selectorId) {
    const CControlBase* selector = m_owner.FindControl(static_cast<std::uint32_t>(selectorId));
    if (selector == nullptr) {
        return nullptr;
    }
    CloseAll();
    auto* list = new CComboPopup(m_images);
    // Built once ahead, so the list opens where it fits instead of moving there.
    list->BuildItems();
    const SkinRect bounds = selector->GetBounds();
    const QPoint below = m_owner.mapToGlobal(QPoint(bounds.left, bounds.bottom));
    const QPoint above = m_owner.mapToGlobal(QPoint(bounds.left, bounds.top));
    const QPoint at = FitOnScreen(below, list->size(), below.x(), above.y() - list->height());
    m_selector = selectorId;
    list->Create(&m_owner, QRect(at, QSize(1, 1)), functionmsg::Chosen, selectorId);
    m_owner.SetPopup(m_slots.list, list);
    SetSelectorOpen(true);
    return list;
}

void CFunctionPopups::OpenSubList(FunctionSubList which, int entryNumber) {
    CComboPopup* list = FunctionListPopup();
    if (list == nullptr) {
        return;
    }
    if (CFunctionSubPopup* open = SubListPopup(); open != nullptr && open->List() == which) {
        open->raise();
        return;
    }
    CloseSubList();
    CFunctionSubPopup* sub = NewFunctionSubPopup(which, m_images);
    if (sub == nullptr) {
        return;
    }
    sub->BuildItems();
    // Beside the group row, its first row level with it; on the left of the
    // list when the screen ends on the right.
    int rowTop = 0;
    for (const PopupItem& item : list->Items()) {
        if (item.ItemCode == entryNumber) {
            rowTop = item.rect.top;
        }
    }
    const int border = geometry::Scaled(1, UiScale);
    const QPoint listTopLeft = list->mapToGlobal(QPoint(0, 0));
    const QPoint beside(listTopLeft.x() + list->width(), listTopLeft.y() + rowTop - border);
    const QPoint at = FitOnScreen(beside, sub->size(), listTopLeft.x() - sub->width(),
                                  DesktopWorkArea().bottom() + 1 - sub->height());
    sub->Create(&m_owner, QRect(at, QSize(1, 1)), sub->ChoiceMessage(), m_selector);
    m_owner.SetPopup(m_slots.subList, sub);
}

void CFunctionPopups::CloseSubList() {
    m_owner.ClosePopup(m_slots.subList);
}

void CFunctionPopups::CloseAll() {
    CloseSubList();
    m_owner.ClosePopup(m_slots.list);
    SetSelectorOpen(false);
    m_selector = 0;
}

void CFunctionPopups::SetSelectorOpen(bool open) {
    if (m_selector == 0) {
        return;
    }
    auto* combo =
        dynamic_cast<CComboButton*>(m_owner.FindControl(static_cast<std::uint32_t>(m_selector)));
    if (combo != nullptr && combo->IsOpen() != open) {
        combo->SetOpen(open);
        m_owner.RepaintRect(combo->GetBounds());
    }
}

bool CFunctionPopups::IsOurs(const QWidget* window) const {
    return window != nullptr && (window == FunctionListPopup() || window == SubListPopup());
}

void CFunctionPopups::CheckActivationLater() {
    // Activation moves between the lists as sub-lists open (each takes it),
    // and a window system may report the loss before the gain; so the lists
    // close only if, once the move has settled, none of them holds it.
    QMetaObject::invokeMethod(
        m_queue.get(),
        [this] {
            if (FunctionListPopup() != nullptr && !IsOurs(QApplication::activeWindow())) {
                CloseAll();
            }
        },
        Qt::QueuedConnection);
}

FunctionPopupEvent CFunctionPopups::Choose(std::intptr_t selector, std::intptr_t record) {
    const auto* result = reinterpret_cast<const PopupResult*>(record);
    // A list already told to close may still deliver a click.
    if (FunctionListPopup() == nullptr || result == nullptr || result->valueCount != 3) {
        return Event(FunctionPopupEvent::Kind::Handled);
    }
    FunctionPopupEvent event = Event(FunctionPopupEvent::Kind::Chosen, selector);
    event.name = result->label;
    event.code = result->value;
    CloseAll();
    return event;
}

FunctionPopupEvent CFunctionPopups::HandOver(std::intptr_t selector, std::uint32_t runMessage) {
    if (FunctionListPopup() == nullptr) {
        return Event(FunctionPopupEvent::Kind::Handled);
    }
    CloseAll();
    m_pendingSelector = static_cast<int>(selector);
    m_owner.PostMessage(runMessage, selector, 0);
    return Event(FunctionPopupEvent::Kind::Handled);
}

FunctionPopupEvent CFunctionPopups::OnMessage(std::uint32_t message, std::intptr_t first,
                                              std::intptr_t second) {
    using Kind = FunctionPopupEvent::Kind;
    const FunctionPopupEvent handled = Event(Kind::Handled);
    switch (message) {
    case functionmsg::OpenList:
        if (second == ev::Click) {
            OpenFunctionList(static_cast<int>(first));
        }
        return handled;
    case functionmsg::Chosen:
        if (first == 0 && second == 0) {
            // A press on a list row: keep the open sub-list in view.
            if (CFunctionSubPopup* sub = SubListPopup()) {
                sub->raise();
            }
            return handled;
        }
        return Choose(first, second);
    case functionmsg::CloseSubList:
        if (SubListPopup() != nullptr) {
            CloseSubList();
            // The sub-list held the activation; without it back, a click
            // elsewhere would not close the list.
            if (CComboPopup* list = FunctionListPopup()) {
                list->activateWindow();
            }
        }
        return handled;
    case functionmsg::ListDeactivated:
    case functionmsg::UnusedDeactivation:
        CheckActivationLater();
        return handled;
    case functionmsg::ShortcutHandOver:
        return HandOver(first, functionmsg::RunShortcutDialog);
    case functionmsg::FireKeyHandOver:
        return HandOver(first, functionmsg::RunFireKeyDialog);
    case functionmsg::MacroHandOver:
        return HandOver(first, functionmsg::RunMacroSelection);
    case functionmsg::RunShortcutDialog:
        return Event(Kind::RunShortcutDialog, first);
    case functionmsg::RunFireKeyDialog:
        return Event(Kind::RunFireKeyDialog, first);
    case functionmsg::RunMacroSelection:
        return Event(Kind::RunMacroSelection, first);
    default:
        break;
    }
    for (FunctionSubList list : kSubLists) {
        const SubListInfo info = SubListOf(list);
        if (message == static_cast<std::uint32_t>(info.openMessage)) {
            OpenSubList(list, static_cast<int>(second));
            return handled;
        }
        if (message == static_cast<std::uint32_t>(info.resultMessage)) {
            return Choose(first, second);
        }
        if (message == DeactivationMessage(CFunctionSubPopup::KindOf(list))) {
            CheckActivationLater();
            return handled;
        }
    }
    // The last number of the sub-lists' range; no list of ours sends it.
    if (message == 1163) {
        return handled;
    }
    return {};
}

} // namespace gm

#include "macro_ui/MacroManagerDlg.h"

#include "assign/ButtonFunctions.h"
#include "base/NumberText.h"
#include "base/TextIds.h"
#include "keyhook/LayoutKeyNames.h"
#include "macro/MacroEvents.h"
#include "macro/MacroLibraryFile.h"
#include "macro_ui/ActionEditors.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroListPopup.h"
#include "settings/Language.h"
#include "settings/SettingsStore.h"
#include "settings/UserData.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"
#include "skin/ScrollBar.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinState.h"
#include "skin/StaticControls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace gm {

namespace {

constexpr int kDesignWidth = 528;
constexpr int kDesignHeight = 365;
const QString kFrameName = QStringLiteral("Frame_Macro_Manager.bmp");

// Posted after a popup's choice, so the choice runs once the list is gone.
constexpr std::uint32_t kRunPendingChoices = 0x8001;

// Popup slots of the two choice lists.
constexpr int kInsertListSlot = 1;
constexpr int kTreeMenuSlot = 2;

// The loop count box sits this far to the right while it is not in use.
constexpr int kOutOfViewShift = 1000;

constexpr ColorRef kListBorder = 0x949494;
constexpr ColorRef kCaptionColour = kTextWhite;

SkinRect Design(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

} // namespace

CMacroManagerDlg::CMacroManagerDlg(MacroLibraryTree& library, const SettingsStore& store,
                                   MacroManagerSeams seams, QWidget* parent)
    : CDlgBase(parent), m_library(library), m_store(store), m_seams(std::move(seams)) {
    SetWindowSize(geometry::Scaled(kDesignWidth, UiScale),
                  geometry::Scaled(kDesignHeight, UiScale));
    m_frame = LoadSkinImage(kFrameName);
}

CMacroManagerDlg::~CMacroManagerDlg() {
    // The hook calls into this dialog, so it stops before anything goes.
    m_hook.StopHook();
    CloseChoiceLists();
}

bool CMacroManagerDlg::OnInitDialog() {
    // Every folder starts closed and nothing is selected.
    CloseEveryFolder(m_library);
    m_selection = MacroSelection::none();
    // The actions show their keys by the names of the layout in use.
    ReadLayoutKeyNamesFromWindowSystem();
    CDlgBase::OnInitDialog();
    RegisterAsOpenDialog();
    Refresh();
    return true;
}

void CMacroManagerDlg::AddLabel(std::uint32_t id, const SkinRect& design, int textIndex) {
    const bool caption = id == macroid::TreeCaption || id == macroid::ActionCaption;
    auto label = std::make_unique<CStaticText>(this, id, geometry::ScaledRect(design, UiScale),
                                               caption ? kCaptionColour : kTextGrey, 0, true, true);
    label->SetCaption(Text(textIndex));
    AddControl(1, std::move(label));
}

void CMacroManagerDlg::AddTextButton(std::uint32_t id, const SkinRect& design, int textIndex,
                                     bool shown) {
    auto button = std::make_unique<CImageButton>(this, id, geometry::ScaledRect(design, UiScale),
                                                 Text(textIndex), true, shown, false);
    button->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
    button->SetTextAlign(1);
    AddControl(1, std::move(button));
}

void CMacroManagerDlg::AddLoopOption(std::uint32_t id, const SkinRect& design) {
    auto option = std::make_unique<CRadioButton>(this, id, geometry::ScaledRect(design, UiScale),
                                                 u"", true, true, false);
    option->LoadImages(QStringLiteral("radio_nr.png"), QStringLiteral("radio_ov.png"),
                       QStringLiteral("radio_dn.png"));
    AddControl(1, std::move(option));
}

void CMacroManagerDlg::InitUI(const SkinRect&) {
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);

    AddLabel(macroid::TreeCaption, {24, 35, 124, 52}, textid::Macros);
    AddLabel(macroid::ActionCaption, {189, 35, 289, 52}, textid::ActionCaption);
    AddLabel(macroid::PauseLabel, {390, 84, 590, 102}, textid::PauseLabel);
    AddLabel(macroid::LoopLabelWhileHeld, {390, 113, 590, 130}, textid::LoopWhileHeld);
    AddLabel(macroid::LoopLabelToggle, {390, 141, 590, 158}, textid::LoopToggle);
    AddLabel(macroid::LoopLabelCount, {390, 169, 590, 186}, textid::LoopCount);
    AddLabel(macroid::InsertLabel, {370, 230, 470, 247}, textid::InsertLabel);

    auto close = std::make_unique<CImageButton>(this, macroid::Close, Design(505, 3, 520, 18), u"",
                                                true, true, false);
    close->LoadImages(QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"));
    AddControl(1, std::move(close));

    auto record = std::make_unique<CCheckButton>(this, macroid::Record, Design(370, 53, 460, 71),
                                                 Text(textid::Record), true, true, false);
    record->LoadImages(QStringLiteral("macro_record_nr.png"), QStringLiteral("macro_record_nr.png"),
                       QStringLiteral("macro_record_dn.png"));
    record->SetStateTexts(Text(textid::Record), Text(textid::Stop));
    record->SetTextAlign(1);
    m_record = AddControl(1, std::move(record));

    auto pauses = std::make_unique<CCheckButton>(this, macroid::PauseBox, Design(370, 86, 381, 97),
                                                 u"", true, true, false);
    pauses->LoadImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                       QStringLiteral("check_dn.png"));
    m_pauseBox = AddControl(1, std::move(pauses));

    AddLoopOption(macroid::LoopWhileHeld, {368, 113, 383, 128});
    AddLoopOption(macroid::LoopToggle, {368, 141, 383, 156});
    AddLoopOption(macroid::LoopCount, {368, 169, 383, 184});

    auto selector =
        std::make_unique<CComboButton>(this, macroid::InsertSelector, Design(370, 250, 487, 264),
                                       macromsg::InsertOpen, true, true, false);
    selector->LoadImages(QStringLiteral("combo3_nr.png"), QStringLiteral("combo3_ov.png"));
    selector->SetTextAlign(1);
    AddControl(1, std::move(selector));

    AddTextButton(macroid::NewMacro, {24, 333, 89, 356}, textid::New, true);
    AddTextButton(macroid::DeleteItem, {104, 333, 169, 356}, textid::Delete, true);
    AddTextButton(macroid::ModifyAction, {189, 333, 254, 356}, textid::Modify, true);
    AddTextButton(macroid::DeleteAction, {269, 333, 334, 356}, textid::Delete, true);
    AddTextButton(macroid::Import, {367, 333, 432, 356}, textid::Import, false);
    AddTextButton(macroid::Export, {444, 333, 509, 356}, textid::Export, false);

    auto tree = std::make_unique<CEditShowList>(this, Design(25, 54, 168, 323), true, true, false);
    tree->LoadImages();
    m_tree = AddControl(1, std::move(tree));

    auto actions =
        std::make_unique<CImageShowList>(this, Design(190, 54, 333, 323), true, true, false);
    actions->LoadImages();
    m_actions = AddControl(1, std::move(actions));

    auto treeScroll = std::make_unique<CVScrollBar>(this, macroid::TreeScroll,
                                                    Design(169, 53, 187, 324), true, true, false);
    treeScroll->LoadImages();
    m_treeScroll = AddControl(1, std::move(treeScroll));
    auto actionScroll = std::make_unique<CVScrollBar>(this, macroid::ActionScroll,
                                                      Design(334, 53, 352, 324), true, true, false);
    actionScroll->LoadImages();
    m_actionScroll = AddControl(1, std::move(actionScroll));
    m_treeView.Bind(m_tree, m_treeScroll);

    CreateLoopCountEdit();
}

void CMacroManagerDlg::CreateLoopCountEdit() {
    m_loopEdit = new QLineEdit(this);
    m_loopEdit->setObjectName(QStringLiteral("MacroLoopCountEdit"));
    m_loopEdit->setProperty("controlId", macroid::LoopCountEdit);
    m_loopEdit->setFont(MakeSkinFont(u"Tahoma", geometry::Scaled(14, UiScale)));
    m_loopEdit->setAlignment(Qt::AlignCenter);
    m_loopEdit->setFrame(false);
    m_loopEdit->setStyleSheet(
        QStringLiteral("QLineEdit { background: #141414; color: #b4b4b4; border: none; }"));
    WarnOnNonDigits(m_loopEdit, [this] {
        if (m_current != nullptr && m_current->loopType == kLoopTypeRepeatCount) {
            Notice(textid::DigitsOnly);
        }
    });
    connect(m_loopEdit, &QLineEdit::textChanged, this, [this] { OnLoopCountText(); });
    ShowLoopCountEdit(false);
    m_loopEdit->show();
}

void CMacroManagerDlg::DrawWindow(QPainter& p, const SkinRect& client) {
    p.fillRect(client.ToQRect(), QColor(30, 30, 30));
    if (m_frame) {
        DrawImageStretched(p, m_frame, client.ToQRect());
    }
    // A one-pixel border around each list: the lists paint over the inside.
    p.fillRect(Design(24, 53, 169, 324).ToQRect(), FromColorRef(kListBorder));
    p.fillRect(Design(189, 53, 334, 324).ToQRect(), FromColorRef(kListBorder));
    DrawControls(p, client);
}

bool CMacroManagerDlg::RepaintsWholeWindow(std::uint32_t controlId) const {
    switch (controlId) {
    case macroid::TreeList:
    case macroid::ActionList:
    case macroid::Record:
    case macroid::LoopWhileHeld:
    case macroid::LoopToggle:
    case macroid::LoopCount:
        return true;
    default:
        return false;
    }
}

std::filesystem::path CMacroManagerDlg::LibraryFilePath() const {
    return m_store.ConfigFolder() / kMacroLibraryFileName;
}

// --- display -----------------------------------------------------------------

void CMacroManagerDlg::Refresh() {
    MacroKey* now = m_library.MacroAt(m_selection);
    if (now != m_current) {
        m_current = now;
        if (m_actions != nullptr) {
            m_actions->SetMacro(now);
            m_actions->SetFirstRow(0);
            m_actions->SetSelectedRow(-1);
        }
    }
    UpdateScrollBars();
    ShowLoopOptions();
}

void CMacroManagerDlg::UpdateScrollBars() {
    if (m_tree != nullptr && m_treeScroll != nullptr) {
        // Deleting or closing folders can leave the list scrolled past its end.
        const int rows = m_library.VisibleRowCount();
        m_tree->SetFirstRow(Clamp(m_tree->FirstRow(), 0, std::max(0, rows - m_tree->RowCount())));
        m_treeView.UpdateScrollBar();
    }
    if (m_actions != nullptr && m_actionScroll != nullptr) {
        const int rows = m_actions->EntryCount();
        m_actions->SetFirstRow(
            Clamp(m_actions->FirstRow(), 0, std::max(0, rows - m_actions->RowCount())));
        m_actionScroll->SetScrollInfo(m_actions->FirstRow(), m_actions->RowCount(), rows);
    }
}

void CMacroManagerDlg::ShowLoopOptions() {
    std::uint32_t& radios = SharedSkinState().RadioSelection;
    radios &= ~RadioBitFor(macroid::LoopCount).groupMask;
    if (m_current == nullptr) {
        ShowLoopCountEdit(false);
        return;
    }
    switch (m_current->loopType) {
    case 1:
        radios = SelectRadio(radios, macroid::LoopWhileHeld);
        break;
    case 4:
        radios = SelectRadio(radios, macroid::LoopToggle);
        break;
    case kLoopTypeRepeatCount:
        radios = SelectRadio(radios, macroid::LoopCount);
        break;
    default:
        break; // a type the options do not offer shows none of them
    }
    ShowLoopCountEdit(m_current->loopType == kLoopTypeRepeatCount);
}

void CMacroManagerDlg::ShowLoopCountEdit(bool inView) {
    if (m_loopEdit == nullptr) {
        return;
    }
    SkinRect at = Design(392, 190, 470, 210);
    if (!inView) {
        const int shift = geometry::Scaled(kOutOfViewShift, UiScale);
        at.left += shift;
        at.right += shift;
    }
    m_loopEdit->setGeometry(at.ToQRect());
    if (inView && m_current != nullptr) {
        m_settingLoopText = true;
        m_loopEdit->setText(QString::number(m_current->loopCount));
        m_settingLoopText = false;
        m_loopEdit->setEnabled(true);
        m_loopEdit->setCursorPosition(static_cast<int>(m_loopEdit->text().size()));
    }
}

void CMacroManagerDlg::ScrollActionsToEnd() {
    const int rows = m_actions->EntryCount();
    if (rows > m_actions->RowCount()) {
        m_actions->SetFirstRow(rows - m_actions->RowCount());
    }
    UpdateScrollBars();
}

void CMacroManagerDlg::OnTreeEvent(std::intptr_t event, std::intptr_t first) {
    // A double click opened or closed a folder in the list; the rows below moved.
    m_treeView.OnListEvent(static_cast<int>(event));
    UpdateScrollBars();
    if (event == ev::RightClick) {
        Refresh();
        RepaintAll();
        const auto* at = reinterpret_cast<const QPoint*>(first);
        OpenTreeMenu(at != nullptr ? *at : m_tree->GetBounds().ToQRect().center());
        return;
    }
    Refresh();
    RepaintAll();
}

void CMacroManagerDlg::OnActionScrollEvent(std::intptr_t first, std::intptr_t event) {
    int pos = m_actionScroll->ScrollPos();
    if (event == ev::Press) {
        pos = ScrollPositionAfter(static_cast<int>(first), pos, m_actionScroll->ScrollPage(),
                                  m_actionScroll->ScrollRange());
    } else if (event == ev::Changing) {
        pos = static_cast<int>(first);
    } else {
        RepaintRect(m_actionScroll->GetBounds());
        return;
    }
    m_actions->SetFirstRow(pos);
    m_actionScroll->SetScrollInfo(pos, m_actionScroll->ScrollPage(), m_actionScroll->ScrollRange());
    RepaintRect(m_actions->GetBounds());
    RepaintRect(m_actionScroll->GetBounds());
}

bool CMacroManagerDlg::WheelActions(int rows) {
    const int entries = m_actions->EntryCount();
    if (entries <= m_actions->RowCount()) {
        return false;
    }
    const int pos = Clamp(m_actions->FirstRow() + rows, 0, entries - m_actions->RowCount());
    if (pos == m_actions->FirstRow()) {
        return false;
    }
    m_actions->SetFirstRow(pos);
    m_actionScroll->SetScrollInfo(pos, m_actions->RowCount(), entries);
    RepaintRect(m_actions->GetBounds());
    RepaintRect(m_actionScroll->GetBounds());
    return true;
}

void CMacroManagerDlg::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0 || m_tree == nullptr) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    if (m_tree->GetBounds().Contains(p)) {
        if (m_treeView.OnWheel(p, delta)) {
            RepaintRect(m_tree->GetBounds());
            RepaintRect(m_treeScroll->GetBounds());
        }
    } else if (m_actions->GetBounds().Contains(p)) {
        WheelActions(delta > 0 ? -1 : 1);
    }
    event->accept();
}

// --- messages ----------------------------------------------------------------

std::intptr_t CMacroManagerDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                          std::intptr_t second) {
    if (message == kMessageKeyboardHook) {
        RecordKey(static_cast<std::uintptr_t>(first), static_cast<std::uint32_t>(second));
        return 0;
    }
    switch (message) {
    case kRunPendingChoices:
        RunPendingChoices();
        return 0;
    case macroid::TreeList:
        OnTreeEvent(second, first);
        return 0;
    case macroid::ActionList:
        if (second == ev::DoubleClick) {
            ModifyAction();
        }
        return 0;
    case macroid::TreeScroll:
        if (m_treeView.OnScrollBarEvent(static_cast<int>(second), first)) {
            RepaintRect(m_tree->GetBounds());
            RepaintRect(m_treeScroll->GetBounds());
        }
        return 0;
    case macroid::ActionScroll:
        OnActionScrollEvent(first, second);
        return 0;
    case macromsg::InsertOpen:
        if (second == ev::Click) {
            OpenInsertList();
        }
        return 0;
    case macromsg::InsertChoice:
    case macromsg::TreeMenuChoice: {
        const auto* result = reinterpret_cast<const PopupResult*>(second);
        if (result != nullptr && result->valueCount > 0) {
            (message == macromsg::InsertChoice ? m_pendingInsert : m_pendingTreeMenu) =
                result->value[0];
        }
        CloseChoiceLists();
        RepaintAll();
        PostMessage(kRunPendingChoices, 0, 0);
        return 0;
    }
    case macromsg::InsertClosed:
        ClosePopup(kInsertListSlot);
        if (auto* selector = dynamic_cast<CComboButton*>(FindControl(macroid::InsertSelector))) {
            selector->SetOpen(false);
            RepaintRect(selector->GetBounds());
        }
        return 0;
    case macromsg::TreeMenuClosed:
        ClosePopup(kTreeMenuSlot);
        RepaintAll();
        return 0;
    default:
        break;
    }
    if (second == ev::Click) {
        switch (message) {
        case macroid::Close:
            Close();
            return 0;
        case macroid::NewMacro:
            NewItem(false);
            return 0;
        case macroid::DeleteItem:
            DeleteItem();
            return 0;
        case macroid::ModifyAction:
            ModifyAction();
            return 0;
        case macroid::DeleteAction:
            DeleteSelectedAction();
            return 0;
        case macroid::Record:
            ToggleRecording();
            return 0;
        case macroid::LoopWhileHeld:
            SetLoopType(1);
            return 0;
        case macroid::LoopToggle:
            SetLoopType(4);
            return 0;
        case macroid::LoopCount:
            SetLoopType(kLoopTypeRepeatCount);
            return 0;
        default:
            break;
        }
    }
    return CDlgBase::OnMessage(message, first, second);
}

void CMacroManagerDlg::OnKeyEscape() {
    // Neither key ends the manager: only its close button writes the library.
}

void CMacroManagerDlg::OnKeyEnter() {}

void CMacroManagerDlg::RunPendingChoices() {
    if (const std::optional<int> code = std::exchange(m_pendingInsert, std::nullopt)) {
        InsertAction(*code);
    }
    if (const std::optional<int> code = std::exchange(m_pendingTreeMenu, std::nullopt)) {
        RunTreeMenu(*code);
    }
}

// --- loop settings -----------------------------------------------------------

void CMacroManagerDlg::SetLoopType(std::uint8_t type) {
    if (m_current == nullptr) {
        SharedSkinState().RadioSelection &= ~RadioBitFor(macroid::LoopCount).groupMask;
        RepaintAll();
        return;
    }
    m_current->loopType = type;
    MarkEdited();
    ShowLoopOptions();
    if (type == kLoopTypeRepeatCount && m_loopEdit != nullptr) {
        m_loopEdit->setFocus();
    }
    RepaintAll();
}

void CMacroManagerDlg::OnLoopCountText() {
    if (m_settingLoopText || m_current == nullptr || m_current->loopType != kLoopTypeRepeatCount) {
        return;
    }
    const std::int32_t typed = ParseDecimal(m_loopEdit->text().toStdU16String());
    const std::int32_t count = std::clamp<std::int32_t>(typed, 1, 255);
    if (count != typed) {
        m_settingLoopText = true;
        m_loopEdit->setText(QString::number(count));
        m_loopEdit->setCursorPosition(static_cast<int>(m_loopEdit->text().size()));
        m_settingLoopText = false;
    }
    if (m_current->loopCount != count) {
        m_current->loopCount = static_cast<std::uint8_t>(count);
        MarkEdited();
    }
}

// --- items -------------------------------------------------------------------

bool CMacroManagerDlg::SubtreeInUse(const MacroSelection& location) const {
    for (const ButtonAssignment& button : m_store.CurrentProfile().Buttons) {
        if (KindOf(button.KeyValue) == ButtonFunctionKind::Macro &&
            m_library.SubtreeUsesMacro(location, button.MacroKeyIndex)) {
            return true;
        }
    }
    return false;
}

void CMacroManagerDlg::DeleteItem() {
    const MacroItem* item = m_library.ItemAt(m_selection);
    if (item == nullptr || !item->used()) {
        Notice(textid::SelectItemFirst);
        return;
    }
    const bool confirmed =
        m_seams.askQuestion
            ? m_seams.askQuestion(this, Text(textid::Attention), Text(textid::ConfirmDelete))
            : QMessageBox::question(this, QString::fromStdU16String(Text(textid::Attention)),
                                    QString::fromStdU16String(Text(textid::ConfirmDelete))) ==
                  QMessageBox::Yes;
    if (!confirmed) {
        return;
    }
    if (SubtreeInUse(m_selection)) {
        Notice(textid::MacroInUse);
        return;
    }
    // The macro goes with its slot; nothing may point at it any more.
    m_current = nullptr;
    m_actions->SetMacro(nullptr);
    m_library.DeleteItem(m_selection);
    m_selection = MacroSelection::none();
    m_tree->SetSelectedRow(-1);
    UpdateScrollBars();
    MarkEdited();
    Refresh();
    RepaintAll();
}

// --- actions -----------------------------------------------------------------

void CMacroManagerDlg::DeleteSelectedAction() {
    const int selected = m_actions->SelectedRow();
    if (m_current == nullptr || selected < 0 || selected >= m_actions->EntryCount()) {
        return;
    }
    const auto index = static_cast<std::size_t>(selected);
    const MacroAction action = m_current->GetAction(index);
    if (!m_current->DeleteAction(index)) {
        return;
    }
    if (!IsPauseForDisplay(action) && m_current->commandActionCount > 0) {
        --m_current->commandActionCount;
    }
    const int remaining = m_actions->EntryCount();
    if (remaining == 0) {
        m_actions->SetSelectedRow(-1);
    } else if (selected >= remaining) {
        m_actions->SetSelectedRow(selected - 1);
    }
    MarkEdited();
    UpdateScrollBars();
    RepaintAll();
}

void CMacroManagerDlg::ModifyAction() {
    const int selected = m_actions->SelectedRow();
    if (m_current == nullptr || selected < 0 || selected >= m_actions->EntryCount()) {
        return;
    }
    const auto index = static_cast<std::size_t>(selected);
    MacroAction action = m_current->GetAction(index);
    // Buttons, moves and the wheel have nothing to edit here.
    if (action[0] >= 0xE0 && action[0] <= 0xE7) {
        return;
    }
    // Found before the change: its key is the old one.
    const std::optional<std::size_t> partner = MatchingKeyAction(*m_current, index);
    const std::uint8_t oldCode = action[0];
    if (RunActionEditor(action, IsPauseForDisplay(action) ? kEditPause : kEditKey)) {
        m_current->SetAction(index, action);
        // The press and its release change together, or the mouse would
        // press the new key and release the old one.
        if (partner && action[0] != oldCode) {
            MacroAction other = m_current->GetAction(*partner);
            other[0] = action[0];
            m_current->SetAction(*partner, other);
        }
        MarkEdited();
    }
    RepaintAll();
}

void CMacroManagerDlg::OpenInsertList() {
    CloseChoiceLists();
    auto* selector = dynamic_cast<CComboButton*>(FindControl(macroid::InsertSelector));
    if (selector == nullptr) {
        return;
    }
    auto* list = new CComboActionInsertPopup(PopupRowImages::MenuImages());
    const SkinRect at = selector->GetBounds();
    list->Create(this, QRect(mapToGlobal(QPoint(at.left, at.bottom)), QSize(1, 1)),
                 macromsg::InsertChoice, static_cast<std::int32_t>(macroid::InsertSelector));
    SetPopup(kInsertListSlot, list);
    selector->SetOpen(true);
    RepaintRect(at);
}

void CMacroManagerDlg::OpenTreeMenu(QPoint clientPoint) {
    CloseChoiceLists();
    const MacroItem* item = m_library.ItemAt(m_selection);
    const CMacroListPopup::Selected selected =
        item == nullptr || !item->used() ? CMacroListPopup::Selected::Nothing
        : item->holdsFolder()            ? CMacroListPopup::Selected::Folder
                                         : CMacroListPopup::Selected::Macro;
    auto* menu = new CMacroListPopup(selected, PopupRowImages::MenuImages());
    menu->Create(this, QRect(mapToGlobal(clientPoint), QSize(1, 1)), macromsg::TreeMenuChoice,
                 static_cast<std::int32_t>(macroid::TreeList));
    SetPopup(kTreeMenuSlot, menu);
}

void CMacroManagerDlg::CloseChoiceLists() {
    ClosePopup(kInsertListSlot);
    ClosePopup(kTreeMenuSlot);
    if (auto* selector = dynamic_cast<CComboButton*>(FindControl(macroid::InsertSelector))) {
        selector->SetOpen(false);
    }
}

void CMacroManagerDlg::InsertAction(int code) {
    if (m_current == nullptr) {
        Notice(textid::InsertWithoutMacro);
        return;
    }
    // The editors take the keyboard themselves; the recording gets it back after.
    const bool hooked = m_recording;
    if (hooked) {
        m_hook.StopHook();
    }
    MacroKey& macro = *m_current;
    const int selected = m_actions->SelectedRow();
    const std::size_t p = selected >= 0 && selected < m_actions->EntryCount()
                              ? static_cast<std::size_t>(selected) + 1
                              : macro.UsedActionCount();
    const auto fits = [&](std::size_t actions, unsigned events) {
        return macro.commandActionCount + events <= kMacroEventCapacity &&
               macro.UsedActionCount() + actions <= kMacroActionCapacity;
    };
    if (code >= 0 && code <= 2) {
        if (!fits(3, 2)) {
            Notice(textid::InsertMacroFull);
        } else {
            const auto button = static_cast<std::uint8_t>(0xE0 + code);
            macro.commandActionCount = static_cast<std::uint8_t>(macro.commandActionCount + 2);
            macro.InsertAction(p, MakeKeyAction(button, false));
            macro.InsertAction(p + 1, MakePauseAction(50));
            macro.InsertAction(p + 2, MakeKeyAction(button, true));
            m_actions->SetSelectedRow(static_cast<int>(p + 2));
            MarkEdited();
        }
    } else if (code == 3) {
        if (p > 0 && IsPauseForDisplay(macro.GetAction(p - 1))) {
            MacroAction pause = macro.GetAction(p - 1);
            if (RunActionEditor(pause, kEditPause)) {
                macro.SetAction(p - 1, pause);
                MarkEdited();
            }
        } else if (!fits(1, 0)) {
            Notice(textid::InsertMacroFull);
        } else {
            MacroAction pause = MakePauseAction(100);
            macro.InsertAction(p, pause);
            if (RunActionEditor(pause, kEditPause)) {
                macro.SetAction(p, pause);
                m_actions->SetSelectedRow(static_cast<int>(p));
                MarkEdited();
            } else {
                macro.DeleteAction(p);
            }
        }
    } else if (code == 4) {
        if (!fits(3, 2)) {
            Notice(textid::InsertMacroFull);
        } else {
            MacroAction key = MakeKeyAction(0x41, false);
            macro.InsertAction(p, key);
            macro.InsertAction(p + 1, MakePauseAction(50));
            macro.InsertAction(p + 2, MakeKeyAction(0x41, true));
            if (RunActionEditor(key, kEditKey)) {
                macro.commandActionCount = static_cast<std::uint8_t>(macro.commandActionCount + 2);
                macro.SetAction(p, MakeKeyAction(key[0], false));
                macro.SetAction(p + 2, MakeKeyAction(key[0], true));
                m_actions->SetSelectedRow(static_cast<int>(p + 2));
                MarkEdited();
            } else {
                macro.DeleteAction(p);
                macro.DeleteAction(p);
                macro.DeleteAction(p);
            }
        }
    } else if (code >= 5 && code <= 8) {
        if (!fits(1, 1)) {
            Notice(textid::InsertMacroFull);
        } else {
            MacroAction move = MakeMoveAction(code <= 6 ? 0xE5 : 0xE6,
                                              code == 5 || code == 7 ? std::int8_t{-1} : 1);
            macro.InsertAction(p, move);
            if (RunActionEditor(move, code)) {
                macro.commandActionCount = static_cast<std::uint8_t>(macro.commandActionCount + 1);
                macro.SetAction(p, move);
                m_actions->SetSelectedRow(static_cast<int>(p));
                MarkEdited();
            } else {
                macro.DeleteAction(p);
            }
        }
    }
    if (hooked && m_recording) {
        m_hook.StartHook(this);
    }
    Refresh();
    ScrollActionsToEnd();
    RepaintAll();
}

void CMacroManagerDlg::RunTreeMenu(int code) {
    bool changed = false;
    switch (code) {
    case CMacroListPopup::NewMacro:
        NewItem(false);
        return;
    case CMacroListPopup::NewFolder:
        NewItem(true);
        return;
    case CMacroListPopup::ExportMacroFile:
        RunExportMacroFile(FileUi(), m_library, m_selection);
        return;
    case CMacroListPopup::ImportMacroFile:
        changed = RunImportMacroFile(FileUi(), {m_library, m_selection, m_importLibrary});
        break;
    case CMacroListPopup::Rename:
        RenameItem();
        return;
    case CMacroListPopup::Delete:
        DeleteItem();
        return;
    case CMacroListPopup::ImportBundleFile:
        changed = RunImportBundleFile(FileUi(), {m_library, m_selection, m_importLibrary});
        break;
    case CMacroListPopup::ExportBundleFile:
        RunExportBundleFile(FileUi(), m_library, m_selection);
        return;
    default:
        return;
    }
    if (changed) {
        MarkEdited();
        m_treeView.Reveal();
    }
    Refresh();
    RepaintAll();
}

MacroFileUi CMacroManagerDlg::FileUi() {
    return MacroFileUi{this, m_seams.chooseFile,
                       [this](QWidget*, const std::u16string&, const std::u16string& text) {
                           ShowNoticeText(text);
                       }};
}

// --- closing -----------------------------------------------------------------

bool CMacroManagerDlg::WriteLibrary() {
    if (std::string error;
        !WriteMacroLibraryFile(LibraryFilePath(), m_library, MacroSelection::none(), &error)) {
        // The system's reason on a line of its own, as the export's notice has it.
        const std::u16string reason =
            QString::fromLocal8Bit(error.substr(0, error.find('\n'))).toStdU16String();
        ShowNoticeText(reason.empty() ? Text(textid::LibraryNotWritten)
                                      : Text(textid::LibraryNotWritten) + u"\n" + reason);
        return false;
    }
    m_outcome.libraryWritten = true;
    m_outcome.libraryEdited = false;
    return true;
}

void CMacroManagerDlg::Close() {
    m_closedByButton = true;
    m_selection = MacroSelection::none();
    // A failed write has been told; the window still closes as asked.
    WriteLibrary();
    ReleaseControlImages();
    OnOK();
}

void CMacroManagerDlg::done(int result) {
    EndRecordingQuietly();
    CloseChoiceLists();
    // Ended another way (the program is ending, the mouse went away): the
    // edits are written all the same rather than lost with the window.
    if (!m_ended && !m_closedByButton && m_outcome.libraryEdited) {
        WriteLibrary();
    }
    CDlgBase::done(result);
    if (!m_ended) {
        m_ended = true;
        if (m_closedHandler) {
            m_closedHandler(m_outcome);
        }
    }
}

void CMacroManagerDlg::Notice(int textIndex) {
    ShowNoticeText(Text(textIndex));
}

void CMacroManagerDlg::ShowNoticeText(const std::u16string& text) {
    if (m_seams.showNotice) {
        m_seams.showNotice(this, Text(textid::Attention), text);
        return;
    }
    QMessageBox::warning(this, QString::fromStdU16String(Text(textid::Attention)),
                         QString::fromStdU16String(text));
}

int CMacroManagerDlg::Run(CDlgBase& dialog) {
    return m_seams.runDialog ? m_seams.runDialog(dialog) : dialog.RunModal();
}

} // namespace gm

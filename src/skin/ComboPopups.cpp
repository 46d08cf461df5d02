/*
 * Builds the drop-down lists, follows the pointer over their rows and sends the chosen value to
 * the owner. BuildItems asks the derived class for its rows through FillItems and then lays them
 * out, so it has to run before drawing or hit testing finds anything. HoverAt moves m_hoverIndex,
 * DrawItems lights that row, and ReleaseAt passes it to OnChoose, where each list maps its item
 * code to a result or message. Codes, not row positions, carry the meaning of a row.
 */
#include "ComboPopups.h"

#include "SkinFont.h"
#include "SkinGeometry.h"
#include "base/TextIds.h"
#include "settings/Language.h"

#include <QPainter>

namespace gm {

PopupRowImages PopupRowImages::MenuImages() {
    return {LoadSkinImage(QStringLiteral("menu_nr.png")),
            LoadSkinImage(QStringLiteral("menu_ov.png")),
            LoadSkinImage(QStringLiteral("menusub_nr.png")),
            LoadSkinImage(QStringLiteral("menusub_ov.png"))};
}

CComboPopupBase::CComboPopupBase(int popupKind, int rowHeight, int rowWidth, PopupRowImages images)
    : CWndPopup(popupKind), m_rowHeight(rowHeight), m_rowWidth(rowWidth),
      m_images(std::move(images)) {}

void CComboPopupBase::AddItem(int code, std::u16string label, bool submenu) {
    PopupItem item;
    item.ItemCode = code;
    item.label = std::move(label);
    item.submenu = submenu;
    m_items.push_back(std::move(item));
}

void CComboPopupBase::AddSeparator() {
    PopupItem item;
    item.separator = true;
    m_items.push_back(std::move(item));
}

// Rows are placed only after all are added, because each starts where the previous one ends. At
// scale 1, sixteen rows of height 22 and width 161 run from y = 1 to 353, and the window becomes
// 162 by 354.
void CComboPopupBase::BuildItems() {
    m_items.clear();
    FillItems();
    const double s = UiScale;
    const int unit = geometry::Scaled(1, s);
    const int right = geometry::Scaled(m_rowWidth, s);
    int y = unit;
    for (PopupItem& item : m_items) {
        if (item.separator) {
            // The line is one unit thick inside a gap of four; the space around it belongs to no
            // row.
            item.rect = {unit, y + geometry::Scaled(2, s), right, y + geometry::Scaled(3, s)};
            y += geometry::Scaled(4, s);
        } else {
            const int h = geometry::Scaled(m_rowHeight, s);
            item.rect = {unit, y, right, y + h};
            y += h;
        }
    }
    SetPopupSize(geometry::Scaled(m_rowWidth + 1, s), y + unit);
}

void CComboPopupBase::DrawItems(QPainter& p, const SkinRect&) {
    const int pad = 2;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const PopupItem& item = m_items[i];
        if (item.separator) {
            p.fillRect(item.rect.ToQRect(), FromColorRef(0x505050));
            continue;
        }
        const bool hot = static_cast<int>(i) == m_hoverIndex;
        const SkinImage& picture = item.submenu
                                       ? (hot ? m_images.submenuOver : m_images.submenuNormal)
                                       : (hot ? m_images.over : m_images.normal);
        DrawImageStretched(p, picture, item.rect.ToQRect());
        const QRect box(item.rect.left + pad, item.rect.top, item.rect.Width() - 2 * pad,
                        item.rect.Height());
        DrawSingleLineText(p, PopupFont(), QString::fromStdU16String(item.label), box,
                           hot ? kTextWhite : kTextGrey, TextAlign::Centre);
    }
}

void CComboPopupBase::DrawIcons(QPainter& p, const SkinRect&) {
    for (const PopupItem& item : m_items) {
        if (!item.icon) {
            continue;
        }
        const int w = item.icon->width();
        const int h = item.icon->height();
        // Centres the icon in a column 25 pixels wide at the row's left edge. An icon 16 pixels
        // wide starts (25 - 16) / 2 = 4 pixels in; neither the column nor the icon is scaled.
        const QPoint at(item.rect.left + (25 - w) / 2,
                        item.rect.top + (item.rect.Height() - h) / 2);
        p.drawImage(at, *item.icon);
    }
}

int CComboPopupBase::ItemAt(int x, int y) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].separator && m_items[i].rect.Contains(x, y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns true only when the highlight changed. OnHighlight runs once on entering a row, after
// m_hoverIndex is updated; moving onto a separator or off the rows clears the highlight without
// calling it.
bool CComboPopupBase::HoverAt(int x, int y) {
    if (m_hoverIndex >= 0 && m_items[static_cast<std::size_t>(m_hoverIndex)].rect.Contains(x, y)) {
        return false;
    }
    const int before = m_hoverIndex;
    m_hoverIndex = ItemAt(x, y);
    if (m_hoverIndex == before) {
        return false;
    }
    if (m_hoverIndex >= 0) {
        OnHighlight(m_hoverIndex);
    }
    return true;
}

// A row is chosen only if it is the highlighted one and the release lies inside it. A release
// elsewhere clears the highlight and returns true, and nothing is sent.
bool CComboPopupBase::ReleaseAt(int x, int y) {
    if (m_hoverIndex < 0 || !m_items[static_cast<std::size_t>(m_hoverIndex)].rect.Contains(x, y)) {
        m_hoverIndex = -1;
        return true;
    }
    OnChoose(m_hoverIndex);
    return false;
}

void CComboPopupBase::OnHighlight(int) {}

void CComboPopupBase::SendResult(const std::u16string& label,
                                 std::initializer_list<std::uint8_t> value) {
    // The message carries the address of this member, so it stays valid after the call, but the
    // next result overwrites it and the owner must copy what it wants to keep. Starting from a
    // fresh object drops the bytes of a longer earlier value.
    m_result = PopupResult{};
    m_result.label = label;
    for (std::uint8_t byte : value) {
        m_result.value.at(m_result.valueCount++) = byte;
    }
    SendToOwner(ResultMessage(), Context(), reinterpret_cast<std::intptr_t>(&m_result));
}

// --- function choice ---------------------------------------------------------

namespace {

// Rows with a sub-list each have their own highlight message; the plain rows share 1033. The row's
// position plus one is its item code.
struct FunctionRow {
    int text;
    bool submenu;
    std::uint32_t highlightMessage;
};

// Positions 0..15: label text, submenu, message sent when highlighted.
constexpr std::array<FunctionRow, 16> kFunctionRows{{{20, false, 1033},
                                                     {21, false, 1033},
                                                     {22, false, 1033},
                                                     {23, false, 1033},
                                                     {24, false, 1033},
                                                     {25, true, 1040},
                                                     {26, false, 1033},
                                                     {27, false, 1033},
                                                     {28, false, 1033},
                                                     {29, false, 1033},
                                                     {30, true, 1043},
                                                     {31, true, 1160},
                                                     {32, true, 1157},
                                                     {33, false, 1033},
                                                     {36, true, 1154},
                                                     {34, false, 1033}}};

} // namespace

CComboPopup::CComboPopup(PopupRowImages images) : CComboPopupBase(0, 22, 161, std::move(images)) {}

void CComboPopup::FillItems() {
    for (std::size_t i = 0; i < kFunctionRows.size(); ++i) {
        AddItem(static_cast<int>(i) + 1, Text(kFunctionRows[i].text), kFunctionRows[i].submenu);
    }
}

void CComboPopup::OnHighlight(int index) {
    const PopupItem& item = m_items[static_cast<std::size_t>(index)];
    // Subtracting one turns the code back into a table position: code 6 reads entry 5 and sends
    // 1040.
    SendToOwner(kFunctionRows[static_cast<std::size_t>(item.ItemCode - 1)].highlightMessage,
                Context(), item.ItemCode);
}

bool CComboPopup::PressAt(int, int) {
    if (m_hoverIndex >= 0) {
        const int code = m_items[static_cast<std::size_t>(m_hoverIndex)].ItemCode;
        // Uses the same message number as SendResult but with zero where the result's address
        // would be, so the receiver must test that argument before reading through it.
        if (code >= 1 && code <= 4) {
            // Lets the owner bring its open sub-lists to the front.
            SendToOwner(ResultMessage(), 0, 0);
        }
    }
    return false;
}

// Codes 7, 9 and 10 send a message of their own with no value; the other codes handled here send a
// label and three bytes. Codes 6, 11, 12, 13 and 15 are the rows with sub-lists.
void CComboPopup::OnChoose(int index) {
    const PopupItem& item = m_items[static_cast<std::size_t>(index)];
    switch (item.ItemCode) {
    case 1:
        SendResult(item.label, {0x10, 0x01, 0x00});
        break;
    case 2:
        SendResult(item.label, {0x10, 0x02, 0x00});
        break;
    case 3:
        SendResult(item.label, {0x10, 0x04, 0x00});
        break;
    case 4:
        SendResult(item.label, {0x10, 0x10, 0x00});
        break;
    case 5:
        SendResult(item.label, {0x10, 0x08, 0x00});
        break;
    case 7:
        SendToOwner(1062, Context(), 0);
        break;
    case 8:
        SendResult(item.label, {0x30, 0x32, 0x03});
        break;
    case 9:
        SendToOwner(1065, Context(), 0);
        break;
    case 10:
        SendToOwner(1035, Context(), 0);
        break;
    case 14:
        SendResult(item.label, {0x60, 0x04, 0x00});
        break;
    case 16:
        // Three zero bytes are still a full result with a valid address, unlike the zero argument
        // sent by PressAt.
        SendResult(item.label, {0x00, 0x00, 0x00});
        break;
    default:
        break; // rows with a sub-list choose nothing themselves
    }
}

// --- action insertion --------------------------------------------------------

CComboActionInsertPopup::CComboActionInsertPopup(PopupRowImages images)
    : CComboPopupBase(14, 22, 117, std::move(images)) {}

void CComboActionInsertPopup::FillItems() {
    static constexpr std::array<int, 9> kTexts{20, 21, 22, 205, 206, 207, 208, 209, 210};
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        AddItem(static_cast<int>(i) + 1, Text(kTexts[i]));
    }
}

void CComboActionInsertPopup::OnChoose(int index) {
    const PopupItem& item = m_items[static_cast<std::size_t>(index)];
    // The value counts from 0 while codes count from 1, so the nine rows send 0 to 8.
    SendResult(item.label, {static_cast<std::uint8_t>(item.ItemCode - 1)});
}

// --- lighting effect ---------------------------------------------------------

CComboLightingPopup::CComboLightingPopup(PopupRowImages images)
    : CComboPopupBase(9, 22, 188, std::move(images)) {}

// The codes are the values sent and do not follow the row order: the third row sends 7. Rows can
// be moved freely as long as each keeps its code.
void CComboLightingPopup::FillItems() {
    AddItem(1, Text(textid::Wave));
    AddItem(3, Text(textid::Steady));
    AddItem(7, Text(textid::Breathing));
    AddItem(4, Text(textid::Spectrum));
    AddItem(10, Text(textid::LightsOff));
}

void CComboLightingPopup::OnChoose(int index) {
    const PopupItem& item = m_items[static_cast<std::size_t>(index)];
    SendResult(item.label, {static_cast<std::uint8_t>(item.ItemCode)});
}

// --- profile choice ----------------------------------------------------------

CComboProfilePopup::CComboProfilePopup(PopupRowImages images)
    : CComboPopupBase(7, 25, 230, std::move(images)) {}

// The first row and the last have fixed codes, and the names fill those between: with five names,
// slot 0 gets code 2 and slot 4 gets code 6. More names would collide with code 7.
void CComboProfilePopup::FillItems() {
    AddItem(1, Text(textid::Profiles));
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        AddItem(static_cast<int>(i) + 2, m_names[i]);
    }
    AddItem(7, Text(textid::New));
}

void CComboProfilePopup::SetProfileName(int profile, const std::u16string& name) {
    if (profile < 0 || profile >= static_cast<int>(m_names.size())) {
        return;
    }
    m_names[static_cast<std::size_t>(profile)] = name;
    // Skips the row above the names, so profile 0 is row 1. Before BuildItems has run there is no
    // such row, and the name waits in m_names for FillItems.
    const auto row = static_cast<std::size_t>(profile) + 1;
    if (row < m_items.size()) {
        m_items[row].label = name;
        Render();
    }
}

void CComboProfilePopup::OnChoose(int index) {
    const PopupItem& item = m_items[static_cast<std::size_t>(index)];
    // The first row and slots with an empty name send nothing. The receiver gets the code, which
    // is the profile index plus 2.
    if (item.ItemCode >= 2 && item.ItemCode <= 7 && !item.label.empty()) {
        SendToOwner(ResultMessage(), 2, item.ItemCode);
    }
}

bool CComboProfilePopup::RightReleaseAt(int x, int y) {
    // Looks the row up afresh, so a right click does not depend on the highlight. The second
    // argument is 11 here and 2 in OnChoose, which lets the owner tell the two actions apart.
    const int index = ItemAt(x, y);
    if (index < 0) {
        return false;
    }
    const PopupItem& item = m_items[static_cast<std::size_t>(index)];
    // An empty slot has no profile to act on.
    if (item.ItemCode >= 2 && item.ItemCode <= 6 && !item.label.empty()) {
        SendToOwner(ResultMessage(), 11, item.ItemCode);
    }
    return false;
}

} // namespace gm

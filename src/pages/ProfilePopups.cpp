/*
 * Opens the profile list and the menu of a single profile as popups, and translates their result
 * messages into an action for the caller. Both open functions empty the slot first, create the
 * popup and then register it in that slot. The decoders read the store without changing it and run
 * nothing themselves. Parameters that match no shown profile or offered operation produce an
 * action of kind None.
 */
#include "ProfilePopups.h"

#include "assign/ButtonFunctions.h"
#include "settings/Language.h"
#include "settings/ProfileList.h"
#include "settings/SettingsStore.h"
#include "skin/DlgBase.h"

namespace gm {

// The same message number is defined in two headers; the build stops if only one of them is
// changed.
static_assert(profilemsg::MenuChoice == kProfileMenuResultMessage);

namespace {

const std::u16string& ProfileName(const SettingsStore& store, int profile) {
    return store.Profiles[static_cast<std::size_t>(profile)]
        .ProfileSettingPairs[kPairProfileName]
        .value;
}

} // namespace

CProfileRKeyPopup::CProfileRKeyPopup(PopupRowImages images)
    : CComboPopupBase(kKind, 22, 117, std::move(images)) {}

void CProfileRKeyPopup::FillItems() {
    // Item codes start at 1, so code n stands for entry n - 1. OnChoose relies on the same order
    // of ProfileMenuEntries to get back to the entry.
    int code = 1;
    for (const PopupEntry& entry : ProfileMenuEntries()) {
        AddItem(code++, PopupEntryText(entry, TextTable));
    }
}

void CProfileRKeyPopup::OnChoose(int index) {
    const auto entries = ProfileMenuEntries();
    // The index is a row position and the code belongs to the item in that row. Code 1 leads to
    // entries[0]; a code outside the entries sends no result.
    const int code = m_items[static_cast<std::size_t>(index)].ItemCode;
    if (code < 1 || code > static_cast<int>(entries.size())) {
        return;
    }
    const FunctionCode& value = entries[static_cast<std::size_t>(code - 1)].code;
    // The first byte sent is the one ProfileMenuChoice reads as the operation number.
    SendResult(u"", {value[0], value[1], value[2]});
}

CComboProfilePopup* OpenProfileListPopup(CDlgBase& owner, int slot, QPoint screenTopLeft,
                                         std::int32_t context, const SettingsStore& store,
                                         PopupRowImages images) {
    owner.ClosePopup(slot);
    auto* popup = new CComboProfilePopup(std::move(images));
    const std::vector<int> shown = VisibleProfiles(store);
    // Rows are filled without gaps, whatever profiles are hidden. With profiles 0 and 3 shown, row
    // 0 gets the name of 0, row 1 that of 3, and rows 2 to 4 are empty.
    for (int row = 0; row < static_cast<int>(ProfileSlotCount); ++row) {
        // Rows past the shown profiles stay empty, and an empty row cannot be chosen.
        popup->SetProfileName(row, row < static_cast<int>(shown.size())
                                       ? ProfileName(store, shown[static_cast<std::size_t>(row)])
                                       : std::u16string());
    }
    popup->Create(&owner, QRect(screenTopLeft, QSize(1, 1)), profilemsg::ListChoice, context);
    owner.SetPopup(slot, popup);
    return popup;
}

CProfileRKeyPopup* OpenProfileMenuPopup(CDlgBase& owner, int slot, QPoint screenTopLeft,
                                        int profile, PopupRowImages images) {
    owner.ClosePopup(slot);
    auto* popup = new CProfileRKeyPopup(std::move(images));
    // The context is the tab id, which ProfileMenuChoice turns back into the index: profile 2
    // travels as 2051.
    popup->Create(&owner, QRect(screenTopLeft, QSize(1, 1)), profilemsg::MenuChoice,
                  static_cast<std::int32_t>(kFirstProfileTabId) + profile);
    owner.SetPopup(slot, popup);
    return popup;
}

QPoint BesideControl(const CDlgBase& owner, const CControlBase& control) {
    const SkinRect bounds = control.GetBounds();
    return owner.mapToGlobal(QPoint(bounds.right, bounds.top));
}

QPoint BesideListRow(const CComboProfilePopup& list, int code) {
    for (const PopupItem& item : list.Items()) {
        if (item.ItemCode == code) {
            return list.mapToGlobal(QPoint(item.rect.right, item.rect.top));
        }
    }
    // If no row has the code, the top-right corner of the whole list is used, so the caller still
    // gets a usable point.
    return list.mapToGlobal(QPoint(list.width(), 0));
}

ProfilePopupAction ProfileListChoice(const SettingsStore& store, std::intptr_t first,
                                     std::intptr_t second) {
    if (first != profilemsg::kListLeftChoice && first != profilemsg::kListRightChoice) {
        return {};
    }
    // Tested before the row arithmetic, where 7 - 2 = 5 would be dismissed as out of range. A
    // right click on this row does nothing, as there is no profile to show a menu for.
    if (second == kProfileListNewCode) {
        return first == profilemsg::kListLeftChoice ? AddEntryChoice(store) : ProfilePopupAction{};
    }
    const std::vector<int> shown = VisibleProfiles(store);
    // Code 4 gives row 2, the third shown profile. With only two shown, the same code is ignored.
    const std::intptr_t row = second - kProfileListFirstCode;
    if (row < 0 || row >= static_cast<std::intptr_t>(shown.size())) {
        return {};
    }
    const int profile = shown[static_cast<std::size_t>(row)];
    if (first == profilemsg::kListLeftChoice) {
        // The operation is only a filler for Switch and OpenMenu; the profile is what counts.
        return {ProfilePopupAction::Kind::Switch, ProfileOperation::Import, profile};
    }
    return {ProfilePopupAction::Kind::OpenMenu, ProfileOperation::Import, profile};
}

ProfilePopupAction ProfileMenuChoice(std::intptr_t first, std::intptr_t second) {
    // The second parameter is an address, so the record must be alive during this call. Only the
    // operation number is copied out, and the pointer is not kept.
    const auto* result = reinterpret_cast<const PopupResult*>(second);
    const std::intptr_t profile = first - static_cast<std::intptr_t>(kFirstProfileTabId);
    // A null record and one without values must be ruled out before value[0] is read below.
    if (result == nullptr || result->valueCount == 0 || profile < 0 ||
        profile >= static_cast<std::intptr_t>(ProfileSlotCount)) {
        return {};
    }
    // Codes 4 and 5 do convert to operations, yet the next test turns them away, while 6 passes.
    const auto operation = ProfileOperationFromCode(result->value[0]);
    // The menu offers import, export, edit name, delete and the programs only.
    if (!operation ||
        (*operation > ProfileOperation::Delete && *operation != ProfileOperation::Programs)) {
        return {};
    }
    return {ProfilePopupAction::Kind::Run, *operation, static_cast<int>(profile)};
}

ProfilePopupAction AddEntryChoice(const SettingsStore& store) {
    // A refusal has no target, hence -1. For an add, the index tells the caller which profile
    // would appear; RunProfileOperation does not use it.
    if (!CanAddProfile(store)) {
        return {ProfilePopupAction::Kind::Run, ProfileOperation::RefuseAdd, -1};
    }
    return {ProfilePopupAction::Kind::Run, ProfileOperation::Add, FirstHiddenProfile(store)};
}

} // namespace gm

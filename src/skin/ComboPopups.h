#pragma once

#include "WndPopup.h"

#include <array>
#include <string>
#include <vector>

namespace gm {

struct PopupItem {
    bool separator = false;
    int ItemCode = 0; // 1-based
    SkinImage icon;
    std::u16string label;
    SkinRect rect;
    bool submenu = false;
};

// The four row pictures of a list popup: normal, over, submenu normal, submenu over.
struct PopupRowImages {
    SkinImage normal;
    SkinImage over;
    SkinImage submenuNormal;
    SkinImage submenuOver;
    // The menu pictures every list of the main window uses.
    static PopupRowImages MenuImages();
};

// What a popup hands its owner with the result message: the chosen label
// and its value bytes. The owner reads it during the call only.
struct PopupResult {
    std::u16string label;
    std::array<std::uint8_t, 3> value{};
    std::size_t valueCount = 0;
};

// A list of rows (optionally with separators) under a highlight that follows
// the pointer; the base of every drop-down list.
class CComboPopupBase : public CWndPopup {
public:
    CComboPopupBase(int popupKind, int rowHeight, int rowWidth, PopupRowImages images);

    void BuildItems() override;
    void DrawItems(QPainter& p, const SkinRect& client) override;
    void DrawIcons(QPainter& p, const SkinRect& client) override;
    bool HoverAt(int x, int y) override;
    bool ReleaseAt(int x, int y) override;

    int HoverIndex() const { return m_hoverIndex; }
    const std::vector<PopupItem>& Items() const { return m_items; }
    const PopupResult& Result() const { return m_result; }

protected:
    // Fills the item list in order; layout follows.
    virtual void FillItems() = 0;
    // A row became highlighted.
    virtual void OnHighlight(int index);
    // The release landed on the highlighted row.
    virtual void OnChoose(int index) = 0;

    void AddItem(int code, std::u16string label, bool submenu = false);
    void AddSeparator();
    int ItemAt(int x, int y) const;
    // Fills the result record and sends the result message with its address.
    void SendResult(const std::u16string& label, std::initializer_list<std::uint8_t> value);

    std::vector<PopupItem> m_items;
    int m_hoverIndex = -1;
    PopupResult m_result;

private:
    int m_rowHeight;
    int m_rowWidth;
    PopupRowImages m_images;
};

// The function choice of a mouse button.
class CComboPopup : public CComboPopupBase {
public:
    explicit CComboPopup(PopupRowImages images);
    bool PressAt(int x, int y) override;

protected:
    void FillItems() override;
    void OnHighlight(int index) override;
    void OnChoose(int index) override;
};

// The mouse action to insert into a macro.
class CComboActionInsertPopup : public CComboPopupBase {
public:
    explicit CComboActionInsertPopup(PopupRowImages images);

protected:
    void FillItems() override;
    void OnChoose(int index) override;
};

// The lighting effect.
class CComboLightingPopup : public CComboPopupBase {
public:
    explicit CComboLightingPopup(PopupRowImages images);

protected:
    void FillItems() override;
    void OnChoose(int index) override;
};

// The profile choice: a title row, the five profile names and one command row.
class CComboProfilePopup : public CComboPopupBase {
public:
    explicit CComboProfilePopup(PopupRowImages images);
    // Names of profiles 0..4, given by the owner after construction.
    void SetProfileName(int profile, const std::u16string& name);
    bool RightReleaseAt(int x, int y) override;

protected:
    void FillItems() override;
    void OnChoose(int index) override;

private:
    std::array<std::u16string, 5> m_names{u"defaultProfile1", u"defaultProfile2",
                                          u"defaultProfile3", u"defaultProfile4",
                                          u"defaultProfile5"};
};

} // namespace gm

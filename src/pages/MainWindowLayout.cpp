/*
 * Places the main window's controls at their design positions, captions them from the language
 * table and works out the right column again on every request. No state is kept here between
 * calls: the check marks and drawn flags of the section headers say what is open, and layout and
 * background painting both derive the column from them through ReadColumn. After a header click
 * the order is CollapseOtherSections, LayoutMainWindowSections, then DrawMainWindowBackground, so
 * that bodies and panels agree. Captions are found by id and position in the control lists, which
 * makes the build order matter.
 */
#include "pages/MainWindowLayout.h"

#include "base/TextIds.h"
#include "pages/ButtonsSection.h"
#include "pages/LayoutBuilder.h"
#include "pages/LightingSection.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinImages.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QPainter>
#include <algorithm>

#ifndef GM_VERSION
// Has to be a plain string literal, because ApplyMainWindowTexts joins it to u":" at compile time;
// the default gives ":0".
#define GM_VERSION "0"
#endif

namespace gm {

namespace {

using namespace layout;
using namespace mainid;

void BuildTitleAndFooter(CLayoutBuilder& b) {
    b.ImageButton(1, Exit, b.R(1092, 12, 1107, 27), kExitPictures);
    b.ImageButton(1, Minimise, b.R(1072, 12, 1087, 27), kMinPictures);
    b.ImageButton(1, ProfileListButton, b.R(36, 700, 105, 720), kButton2Pictures);
    b.Text(1, VersionText, b.R(150, 702, 360, 720));
    auto link =
        std::make_unique<CLinkButton>(&b.Dialog(), b.R(363, 660, 763, 678), u"", true, true, false);
    link->SetFont(FontHeight(18), u"Tahoma");
    link->SetTextAlign(kCentred);
    b.Dialog().AddControl(1, std::move(link));
    b.ImageButton(1, FactoryReset, b.R(1040, 700, 1109, 720), kButton2Pictures);
    b.ImageButton(1, Apply, b.R(913, 611, 982, 631), kButton2Pictures, false);
}

void BuildBattery(CLayoutBuilder& b) {
    b.Check(1, BatteryHeader, b.R(36, 398, 266, 423), kHeader2Pictures, true);
    b.Check(1, ProfilesHeader, b.R(36, 448, 266, 473), kHeader2Pictures, true, false);
    b.Check(1, PowerHeader, b.R(36, 525, 266, 550), kHeader2Pictures, true);

    auto battery = std::make_unique<CBattery>(&b.Dialog(), b.R(80, 433, 110, 494), true, true);
    battery->LoadImages(QStringLiteral("battery_full.png"), QStringLiteral("battery_empty.png"),
                        QStringLiteral("battery_charging.png"),
                        QStringLiteral("battery_lighting.png"));
    b.Dialog().AddControl(1, std::move(battery));
    b.Text(1, BatteryPercent, b.R(115, 480, 155, 498), 0, u"100%", 16);

    const std::array<QString, 3> dots{QStringLiteral("battery_green.png"),
                                      QStringLiteral("battery_orange.png"),
                                      QStringLiteral("battery_red.png")};
    constexpr int dotTops[] = {441, 462, 484};
    constexpr int textTops[] = {439, 460, 482};
    // The loop runs over dots but also indexes both arrays of tops, so a fourth dot needs a fourth
    // entry in each. Another SmallLabel here would also shift the occurrence numbers that
    // kCaptions uses for the check labels.
    for (std::size_t i = 0; i < dots.size(); ++i) {
        b.Image(1, BatteryLegendDot, b.XYWH(165, dotTops[i], 8, 8), dots[i]);
        b.Text(1, SmallLabel, b.XYWH(180, textTops[i], 320, 18));
    }
}

void BuildMiddle(CLayoutBuilder& b) {
    b.Image(1, MousePicture, b.R(457, 171, 672, 569), QStringLiteral("mouse/mouse_nr.png"));
    // Tabs are 21 units high at a pitch of 25, so profile 4 spans 580 to 601. PlaceProfileTabs
    // repeats these numbers when it moves the tabs, and the two must stay in step.
    for (int k = 0; k < ProfileTabCount; ++k) {
        auto tab = std::make_unique<CTabControl>(
            &b.Dialog(), FirstProfileTab + static_cast<std::uint32_t>(k),
            b.R(300, 480 + 25 * k, 462, 501 + 25 * k), u"", kCentred, true, true, false);
        tab->LoadImages(
            QStringLiteral("profile_slot_nr.png"), QStringLiteral("profile_slot_ov.png"),
            QStringLiteral("profile_slot_nr2.png"), QStringLiteral("profile_slot_ov2.png"));
        b.Dialog().AddControl(1, std::move(tab));
    }
    // Three units below the last tab's slot: 480 + 125 + 3 = 608 with all five tabs in place.
    const int addTop = 480 + 25 * ProfileTabCount + 3;
    b.ImageButton(1, AddProfile, b.R(300, addTop, 346, addTop + 20), kAddPictures);
    b.Combo(1, ProfileCombo, b.R(42, 450, 204, 471), ProfileComboMessage, kCombo2Pictures, false);
    const std::pair<std::uint32_t, int> profileButtons[] = {
        {EditProfile, 182}, {ExportProfile, 112}, {ImportProfile, 42}};
    for (const auto& [id, left] : profileButtons) {
        b.ImageButton(1, id, b.XYWH(left, 634, 46, 20), kAddPictures, false);
    }
}

void BuildSectionHeaders(CLayoutBuilder& b) {
    // Heights for a column with every section closed and the lift-off header counted as shown, so
    // each header gets a place of its own.
    const std::array<int, 6> tops = SectionHeaderTops({}, true);
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        b.Check(1, kMainWindowSections[i].headerId,
                b.XYWH(kHeaderBuildX, tops[i], kColumnRight - kColumnX, kHeaderHeight),
                kHeaderPictures);
    }
}

// Captions from the language table: the n-th control with an id (in list
// order) shows entry `text`.
struct CaptionEntry {
    std::uint32_t id;
    // Counts from 0 across all control lists, so 0 is the control that FindControl would answer.
    int occurrence;
    int text;
};

constexpr CaptionEntry kCaptions[] = {
    {ProfileListButton, 0, 1},
    {FactoryReset, 0, 7},
    {Apply, 0, 6},
    {DocumentationLink, 0, textid::DocumentationLink},
    {ButtonsHeader, 0, 9},
    {MacroManager, 0, 8},
    {BatteryHeader, 0, 15},
    {ProfilesHeader, 0, 10},
    {PowerHeader, 0, 265},
    {SmallLabel, 0, textid::FirstBatteryLegend},
    {SmallLabel, 1, textid::FirstBatteryLegend + 1},
    {SmallLabel, 2, textid::FirstBatteryLegend + 2},
    {SmallLabel, 3, textid::MoveLighting},
    {SmallLabel, 4, 274},
    {DpiHeader, 0, 11},
    {LightingHeader, 0, 12},
    {ReportRateHeader, 0, 13},
    {LiftOffHeader, 0, 19},
    {DebounceHeader, 0, 272},
    {PointerHeader, 0, 14},
    {BrightnessLabel, 0, 120},
    {SpeedLabel, 0, 121},
    {ColoursLabel, 0, 122},
    {DirectionLabel, 0, 123},
    {FirstRateText + 0, 0, 261},
    {FirstRateText + 1, 0, 262},
    {FirstRateText + 2, 0, 263},
    {FirstRateText + 3, 0, 264},
    {LiftOffLowText, 0, 270},
    {LiftOffHighText, 0, 271},
    {PointerSpeedLabel, 0, 130},
    {MouseSettings, 0, 260},
    {PrecisionLabel, 0, 131},
    {ScrollLabel, 0, 132},
    {ScrollByLinesLabel, 0, 133},
    {ScrollByPageLabel, 0, 134},
    {DoubleClickLabel, 0, 135},
};

// Walks the lists in order and counts `occurrence` down only on a matching id, since && skips the
// decrement otherwise. For SmallLabel with occurrence 3, three matches bring it to 0 and the
// fourth is returned. Fewer matches give null.
CControlBase* NthControl(const CDlgBase& dialog, std::uint32_t id, int occurrence) {
    for (int list = 1; list <= kControlListCount; ++list) {
        for (const auto& c : dialog.ControlList(list)) {
            if (c->Id() == id && occurrence-- == 0) {
                return c.get();
            }
        }
    }
    return nullptr;
}

// Static texts take their caption through their own SetCaption, other controls through SetText. A
// null control fails the cast and the second test as well, so a caption whose control does not
// exist is skipped.
void SetCaption(CControlBase* c, const std::u16string& text) {
    if (auto* label = dynamic_cast<CStaticText*>(c)) {
        label->SetCaption(text);
    } else if (c) {
        c->SetText(text);
    }
}

// The offsets of a moving body; list 2 (DPI) stays where it is made.
std::span<const BodyOffset> BodyOffsets(int list) {
    switch (list) {
    case 3:
        return CLightingSection::BodyLayout();
    case 4:
        return CPointerPowerSection::BodyLayout();
    // List 2 comes through here too; a control for which no offset is found keeps its bounds.
    default:
        return CPerformanceSection::BodyLayout(list);
    }
}

CCheckButton* Header(const CDlgBase& dialog, std::uint32_t id) {
    return dynamic_cast<CCheckButton*>(dialog.FindControl(id));
}

// What the column looks like now: which sections are open and where each
// header's top lies.
struct ColumnState {
    std::array<bool, 6> open{};
    std::array<int, 6> tops{};
};

// The drawn test matters for the lift-off header, which can be hidden: while hidden it counts as
// closed even if its check is still set, so its body and panel go with it.
bool IsOpen(const CCheckButton* header) {
    return header && header->IsChecked() && header->IsDrawn();
}

// Reads all open states before computing any top, because the place of a header depends on the
// sections that are open. The lift-off header's visibility is passed on separately, as a hidden
// header and a closed one are different cases for the stacking.
ColumnState ReadColumn(const CDlgBase& dialog) {
    ColumnState state;
    bool liftOffShown = false;
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        const CCheckButton* header = Header(dialog, kMainWindowSections[i].headerId);
        state.open[i] = IsOpen(header);
        if (kMainWindowSections[i].headerId == LiftOffHeader) {
            liftOffShown = header && header->IsDrawn();
        }
    }
    state.tops = SectionHeaderTops(state.open, liftOffShown);
    return state;
}

// Which other sections to close when a header opens: the first row of the
// clicked header whose condition section is open decides.
struct CollapseRow {
    std::uint32_t clicked;
    std::uint32_t alsoOpen;
    std::array<std::uint32_t, 4> close; // 0 = unused
};

constexpr std::uint32_t D = DpiHeader;
constexpr std::uint32_t L = LightingHeader;
constexpr std::uint32_t Rr = ReportRateHeader;
constexpr std::uint32_t S = LiftOffHeader;
constexpr std::uint32_t B = DebounceHeader;
constexpr std::uint32_t P = PointerHeader;

// The order of the rows for one clicked header is a priority. Opening lighting while DPI is open
// takes {L, D} and closes the other four; with DPI closed and report rate open, {L, Rr} closes S,
// B and P. A row need not list the conditions of the rows before it, since those sections are
// known to be closed, so a match leaves just the clicked section and its condition section open.
// Pairs without a row, such as pointer opened beside debounce, close nothing.
constexpr CollapseRow kCollapseRows[] = {
    {D, L, {Rr, S, B, P}}, {D, Rr, {S, B, P}}, {D, S, {B, P}},  // DPI opened
    {L, D, {Rr, S, B, P}}, {L, Rr, {S, B, P}}, {L, S, {B, P}},  // lighting
    {Rr, D, {L, S, B, P}}, {Rr, L, {S, B, P}}, {Rr, S, {B, P}}, // report rate
    {B, D, {L, Rr, S, P}}, {B, L, {Rr, S, P}}, {B, Rr, {S, P}}, // debounce
    {S, D, {L, Rr, B, P}}, {S, L, {Rr, B, P}}, {S, Rr, {B, P}}, // lift-off
    {P, D, {L, S, B, Rr}}, {P, L, {Rr, S, B}}, {P, Rr, {S, B}}, // pointer
};

} // namespace

// BuildBattery has to run before BuildPower: the legend texts are SmallLabel occurrences 0 to 2 in
// kCaptions and the check labels follow as 3 and 4. The captions come last because they are looked
// up in the finished lists.
void BuildMainWindowControls(CDlgBase& dialog, const SkinRect&) {
    CLayoutBuilder b(dialog);
    BuildTitleAndFooter(b);
    CButtonsSection::Build(b);
    BuildBattery(b);
    CPointerPowerSection::BuildPower(b);
    BuildMiddle(b);
    BuildSectionHeaders(b);
    CDpiSection::Build(b);
    CLightingSection::Build(b);
    CPointerPowerSection::BuildPointer(b);
    CPerformanceSection::Build(b);
    ApplyMainWindowTexts(dialog);
}

void ApplyMainWindowTexts(CDlgBase& dialog) {
    for (const CaptionEntry& e : kCaptions) {
        SetCaption(NthControl(dialog, e.id, e.occurrence), Text(e.text));
    }
    // Set apart from the table because its text is put together from a translated word and the
    // version.
    SetCaption(dialog.FindControl(VersionText), Text(textid::Version) + u":" GM_VERSION);
}

// Takes one snapshot of the column before moving anything, so every header and body is placed from
// the same state.
void LayoutMainWindowSections(CDlgBase& dialog) {
    const ColumnState column = ReadColumn(dialog);
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        const MainWindowSection& section = kMainWindowSections[i];
        const int top = column.tops[i];
        if (CCheckButton* header = Header(dialog, section.headerId)) {
            header->SetBounds(Scaled(kColumnX, top, kColumnRight, top + kHeaderHeight));
        }
        for (const auto& c : dialog.ControlList(section.bodyList)) {
            // The new bounds come from the stored offset and the header's top, not from where the
            // control is now, so repeated calls do not add up.
            if (const BodyOffset* o = FindOffset(BodyOffsets(section.bodyList), c->Id())) {
                c->SetBounds(BodyRect(*o, top));
            }
            // Applies to every control of the list, including those that have no offset and do not
            // move.
            c->SetVisible(column.open[i]);
        }
    }
}

void CollapseOtherSections(CDlgBase& dialog, std::uint32_t openedHeaderId) {
    // A click that closed the section only shortens the column, so nothing else has to give way. A
    // missing header ends here too.
    if (!IsOpen(Header(dialog, openedHeaderId))) {
        return;
    }
    for (const CollapseRow& row : kCollapseRows) {
        if (row.clicked != openedHeaderId || !IsOpen(Header(dialog, row.alsoOpen))) {
            continue;
        }
        for (const std::uint32_t id : row.close) {
            if (CCheckButton* header = id ? Header(dialog, id) : nullptr) {
                header->SetChecked(false);
            }
        }
        // Only the first matching row counts; going on would test later rows against checks that
        // have just been changed.
        return;
    }
}

// Gives each profile a row in order of first appearance. For {2, 0, 2, 7} profile 2 gets row 0 and
// profile 0 row 1, while the repeated 2 and the out-of-range 7 take no row. The tabs then start at
// 480 and 505 and the add button at 480 + 50 + 3 = 533. An empty span hides all tabs and puts the
// button at 483.
void PlaceProfileTabs(CDlgBase& dialog, std::span<const int> shownProfiles) {
    // Row of each profile, or -1 when its tab is to be hidden; the -1 also serves to detect
    // duplicates.
    std::array<int, ProfileTabCount> row;
    row.fill(-1);
    int shown = 0;
    for (const int profile : shownProfiles) {
        if (profile >= 0 && profile < ProfileTabCount &&
            row[static_cast<std::size_t>(profile)] < 0) {
            row[static_cast<std::size_t>(profile)] = shown++;
        }
    }
    for (int profile = 0; profile < ProfileTabCount; ++profile) {
        CControlBase* tab =
            dialog.FindControl(FirstProfileTab + static_cast<std::uint32_t>(profile));
        if (!tab) {
            continue;
        }
        const int k = row[static_cast<std::size_t>(profile)];
        tab->SetShown(k >= 0);
        if (k >= 0) {
            tab->SetBounds(Scaled(300, 480 + 25 * k, 462, 501 + 25 * k));
        }
    }
    if (CControlBase* add = dialog.FindControl(AddProfile)) {
        const int top = 480 + 25 * shown + 3;
        add->SetBounds(Scaled(300, top, 346, top + 20));
    }
}

void DrawMainWindowBackground(const CDlgBase& dialog, QPainter& p, const SkinRect& client) {
    // Drawn first so that any part of the client area the stretched picture leaves uncovered still
    // has the frame's colour.
    p.fillRect(client.ToQRect(), FromColorRef(dialog.FrameAverageColour()));
    DrawImageStretched(p, LoadSkinImage(MainWindowFrameName()),
                       QRect(0, 0, kMainWindowDesignWidth, kMainWindowDesignHeight),
                       Scaled(0, 0, kMainWindowDesignWidth, kMainWindowDesignHeight).ToQRect());
    const SkinImage panel = LoadSkinImage(QStringLiteral("Frame_Lighting_Setting.bmp"));
    const QRect source(0, 0, 230, 82);
    // Pairs of top and height in design units, each panel starting where its header ends: the
    // battery header ends at 423, where the 82-unit panel begins. One 230 by 82 picture serves
    // them all, stretched vertically where the height differs.
    constexpr std::array<std::array<int, 2>, 4> leftPanels{
        {{62, 176}, {311, 43}, {423, 82}, {550, 146}}};
    for (const auto& [top, height] : leftPanels) {
        DrawImageStretched(p, panel, source, Scaled(36, top, 36 + 230, top + height).ToQRect());
    }
    const ColumnState column = ReadColumn(dialog);
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        if (column.open[i]) {
            // The panel hangs from the header's lower edge. ReadColumn yields the same tops the
            // layout used, provided no check changed in between.
            const int top = column.tops[i] + kHeaderHeight;
            DrawImageStretched(
                p, panel, source,
                Scaled(kColumnX, top, kColumnRight, top + kMainWindowSections[i].height).ToQRect());
        }
    }
}

QString MainWindowFrameName() {
    return QStringLiteral("resources/364.png");
}

} // namespace gm

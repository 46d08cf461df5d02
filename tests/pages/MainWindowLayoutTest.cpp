/*
 * Checks the main window's controls, their texts and fonts, and the column of collapsible sections
 * on its right side. Expected positions are written in design pixels and scaled by At, so one
 * table serves each tested scale. Which sections are open lives in the check state of their
 * headers: Open or a click changes it, CollapseOtherSections may clear others, and
 * LayoutMainWindowSections then moves headers and bodies to match. A test that sets headers
 * directly has to run the layout before it reads bounds or visibility. The last fixture paints the
 * window and samples pixels to see where the panels lie.
 */
#include "pages/MainWindowLayout.h"

#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "skin/ButtonControls.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QImage>
#include <QPainter>
#include <map>
#include <set>
#include <tuple>
#include <typeindex>

namespace gm {
namespace {

using namespace mainid;

// The main window's layout in a dialog of its own: it builds the controls,
// lays the sections out before painting and answers header clicks with the
// collapse rule, as the main window does.
class LayoutDlg : public CDlgBase {
public:
    // The size is fixed from UiScale at construction, so a scale guard has to exist before the
    // dialog does.
    LayoutDlg() {
        SetWindowSize(geometry::Scaled(kMainWindowDesignWidth, UiScale),
                      geometry::Scaled(kMainWindowDesignHeight, UiScale));
    }
    void InitUI(const SkinRect& client) override { BuildMainWindowControls(*this, client); }
    void DrawWindow(QPainter& p, const SkinRect& client) override {
        // Comes first because the background and the controls are drawn from the state that the
        // layout sets. It also means that rendering alone brings changed headers up to date.
        LayoutMainWindowSections(*this);
        DrawMainWindowBackground(*this, p, client);
        DrawControls(p, client);
    }
    // The first argument is the id of the control and the last one the event. Clicks on controls
    // that are not section headers fall through.
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t, std::intptr_t second) override {
        if (second == ev::Click && SectionOfHeader(message)) {
            // Collapse before layout: the layout stacks by what is open, so the other order would
            // leave gaps for sections that were just closed.
            CollapseOtherSections(*this, message);
            LayoutMainWindowSections(*this);
        }
        return 0;
    }
};

// Reads the scale at the time of the call, so use it only while the test's scale guard is alive.
SkinRect At(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

// The n-th control with an id, in list order.
CControlBase* Nth(const CDlgBase& dlg, std::uint32_t id, int n = 0) {
    // Control lists are numbered from 1.
    for (int list = 1; list <= kControlListCount; ++list) {
        for (const auto& c : dlg.ControlList(list)) {
            // The count goes down only on a matching id, because && stops before n-- otherwise.
            // For n = 2 the matches see 2, 1 and 0, and the third is returned.
            if (c->Id() == id && n-- == 0) {
                return c.get();
            }
        }
    }
    return nullptr;
}

// Null when the id is missing or belongs to another class; the callers use the result unchecked.
CCheckButton* HeaderOf(const CDlgBase& dlg, std::uint32_t id) {
    return dynamic_cast<CCheckButton*>(dlg.FindControl(id));
}

std::u16string ShownText(const CControlBase* c) {
    // Labels keep their text as a caption, other controls as their own text. The cast passes null
    // through, so a missing control reaches the last line.
    if (const auto* label = dynamic_cast<const CStaticText*>(c)) {
        return label->Caption();
    }
    return c ? c->GetText() : u"<missing>";
}

constexpr std::uint32_t D = DpiHeader;
constexpr std::uint32_t L = LightingHeader;
constexpr std::uint32_t R = ReportRateHeader;
constexpr std::uint32_t S = LiftOffHeader;
constexpr std::uint32_t B = DebounceHeader;
constexpr std::uint32_t P = PointerHeader;
// Top to bottom as on screen. The arrays of tops and open flags below use the same index, so a
// change of order here has to be made there too.
constexpr std::array<std::uint32_t, 6> kColumn{D, L, R, S, B, P};

class MainWindowLayout : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        // Each entry names its own index, so a label reading T11 proves that it came from entry
        // 11.
        for (std::size_t i = 0; i < TextTable.size(); ++i) {
            TextTable[i] = u"T" + QString::number(static_cast<int>(i)).toStdU16String();
        }
        // Comes after the table is filled, since the controls take their texts from it as they are
        // set up.
        m_dlg.ShowModeless();
    }
    void TearDown() override {
        for (auto& t : TextTable) {
            t.clear();
        }
    }

    // Sets all six headers, closing those not in the set. It bypasses the click handling, so
    // combinations that the collapse rule would not allow can be set up; no layout is done either.
    void Open(std::set<std::uint32_t> open) {
        for (const std::uint32_t id : kColumn) {
            HeaderOf(m_dlg, id)->SetChecked(open.count(id) != 0);
        }
    }
    std::set<std::uint32_t> OpenHeaders() const {
        std::set<std::uint32_t> open;
        for (const std::uint32_t id : kColumn) {
            if (HeaderOf(m_dlg, id)->IsChecked()) {
                open.insert(id);
            }
        }
        return open;
    }
    void Click(std::uint32_t id) {
        // Uses the current bounds, so the layout must be up to date or the click lands where the
        // header used to be.
        const QPoint centre = m_dlg.FindControl(id)->GetBounds().ToQRect().center();
        test::Move(&m_dlg, centre);
        test::Press(&m_dlg, centre);
        test::Release(&m_dlg, centre);
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // dialog is created and destroyed while the scale is in force.
    test::ScaleGuard m_scale{GetParam()};
    test::SkinStateGuard m_state;
    LayoutDlg m_dlg;
};

TEST_P(MainWindowLayout, EveryControlHasItsListAndClassAndNoOtherControlExists) {
    // Turns types into names so that a failure can be read. A class that is not listed becomes
    // "unknown" and matches no expectation.
    const std::map<std::type_index, std::string> names{
        {typeid(CImageButton), "CImageButton"},
        {typeid(CCheckButton), "CCheckButton"},
        {typeid(CRadioButton), "CRadioButton"},
        {typeid(CDPIRadioButton), "CDPIRadioButton"},
        {typeid(CColorSelectButton), "CColorSelectButton"},
        {typeid(CColorSelectCheckButton), "CColorSelectCheckButton"},
        {typeid(CComboButton), "CComboButton"},
        {typeid(CLinkButton), "CLinkButton"},
        {typeid(CPowerManageButton), "CPowerManageButton"},
        {typeid(CSliderControl), "CSliderControl"},
        {typeid(CVerticalSliderControl), "CVerticalSliderControl"},
        {typeid(CDPIValueShowControl), "CDPIValueShowControl"},
        {typeid(CBattery), "CBattery"},
        {typeid(CStaticImage), "CStaticImage"},
        {typeid(CStaticText), "CStaticText"},
        {typeid(CTabControl), "CTabControl"},
    };
    struct Expect {
        std::uint32_t first;
        std::uint32_t last;
        int list;
        const char* cls;
        int count; // controls per id
    };
    // A row covers a range of ids: 3300 to 3307 with count 1 expands to eight entries of one
    // control each. Adding a control to the window needs a row here.
    const Expect expected[] = {
        {2001, 2002, 1, "CImageButton", 1},
        {3502, 3502, 1, "CImageButton", 1},
        {3021, 3021, 1, "CStaticText", 1},
        {3503, 3503, 1, "CLinkButton", 1},
        {2045, 2045, 1, "CImageButton", 1},
        {2047, 2047, 1, "CImageButton", 1},
        {3008, 3008, 1, "CCheckButton", 1},
        {3400, 3400, 1, "CStaticImage", 10}, // nine button numbers and the mouse
        {2013, 2021, 1, "CComboButton", 1},
        {2062, 2062, 1, "CImageButton", 1},
        {3007, 3007, 1, "CCheckButton", 1},
        {3009, 3010, 1, "CCheckButton", 1},
        {3406, 3406, 1, "CBattery", 1},
        {3405, 3405, 1, "CStaticText", 1},
        {3401, 3401, 1, "CStaticImage", 3},
        {3402, 3402, 1, "CStaticText", 5}, // battery legend and two check labels
        {3500, 3500, 1, "CPowerManageButton", 1},
        {3407, 3407, 1, "CStaticText", 1},
        {3501, 3501, 1, "CCheckButton", 1},
        {3504, 3504, 1, "CCheckButton", 1},
        {2049, 2053, 1, "CTabControl", 1},
        {2071, 2071, 1, "CImageButton", 1},
        {3100, 3100, 1, "CComboButton", 1},
        {2068, 2070, 1, "CImageButton", 1},
        {3001, 3004, 1, "CCheckButton", 1},
        {3011, 3012, 1, "CCheckButton", 1},
        {3300, 3307, 2, "CDPIValueShowControl", 1},
        {3280, 3287, 2, "CVerticalSliderControl", 1},
        {3290, 3297, 2, "CDPIRadioButton", 1},
        {3260, 3267, 2, "CCheckButton", 1},
        {3270, 3277, 2, "CColorSelectButton", 1},
        {3120, 3120, 3, "CComboButton", 1},
        {3161, 3164, 3, "CStaticText", 1},
        {3190, 3191, 3, "CStaticImage", 1},
        {3200, 3200, 3, "CSliderControl", 1},
        {3220, 3220, 3, "CSliderControl", 1},
        {3210, 3210, 3, "CStaticText", 1},
        {3230, 3230, 3, "CStaticText", 1},
        {3180, 3187, 3, "CColorSelectCheckButton", 1},
        {3240, 3240, 3, "CRadioButton", 1},
        {3250, 3250, 3, "CRadioButton", 1},
        {3133, 3133, 4, "CStaticText", 1},
        {3330, 3330, 4, "CImageButton", 1},
        {3139, 3141, 4, "CStaticImage", 1},
        {2043, 2043, 4, "CSliderControl", 1},
        {2041, 2041, 4, "CSliderControl", 1},
        {2044, 2044, 4, "CSliderControl", 1},
        {3130, 3132, 4, "CStaticText", 1},
        {3134, 3138, 4, "CStaticText", 1},
        {2030, 2030, 4, "CCheckButton", 1},
        {2009, 2010, 4, "CRadioButton", 1},
        {3030, 3033, 5, "CRadioButton", 1},
        {3142, 3145, 5, "CStaticText", 1},
        {3510, 3511, 6, "CRadioButton", 1},
        {3520, 3521, 6, "CStaticText", 1},
        {3531, 3531, 7, "CStaticImage", 1},
        {3530, 3530, 7, "CSliderControl", 1},
        {3532, 3532, 7, "CStaticText", 1},
    };
    using Key = std::tuple<std::uint32_t, int, std::string>;
    std::map<Key, int> want;
    for (const Expect& e : expected) {
        for (std::uint32_t id = e.first; id <= e.last; ++id) {
            want[{id, e.list, e.cls}] += e.count;
        }
    }
    std::map<Key, int> got;
    for (int list = 1; list <= kControlListCount; ++list) {
        for (const auto& c : m_dlg.ControlList(list)) {
            // typeid on the dereferenced pointer gives the exact class, so a derived control does
            // not pass for its base class.
            const auto name = names.find(typeid(*c));
            got[{c->Id(), list, name == names.end() ? "unknown" : name->second}] += 1;
        }
    }
    // Comparing whole maps finds missing controls, extra ones and those in the wrong list or class
    // in one step.
    EXPECT_EQ(got, want);
}

TEST_P(MainWindowLayout, ControlsThatAreNeverSeenOrNeverTakeClicksAreMarked) {
    // Pairs of id and occurrence, since 3400 is shared by ten images. Its occurrences 5 to 8 are
    // button numbers, hidden like the combo buttons 2018 to 2021.
    const std::set<std::pair<std::uint32_t, int>> notShown{
        {2047, 0}, {3009, 0}, {3100, 0}, {2068, 0}, {2069, 0}, {2070, 0}, {2018, 0}, {2019, 0},
        {2020, 0}, {2021, 0}, {3400, 5}, {3400, 6}, {3400, 7}, {3400, 8}, {3280, 0}, {3281, 0},
        {3282, 0}, {3283, 0}, {3284, 0}, {3285, 0}, {3286, 0}, {3287, 0}, {3330, 0}};
    std::map<std::uint32_t, int> seen;
    for (int list = 1; list <= kControlListCount; ++list) {
        for (const auto& c : m_dlg.ControlList(list)) {
            // Gives the zero-based occurrence and counts on; the map starts an id it has not met
            // at 0.
            const int n = seen[c->Id()]++;
            EXPECT_EQ(c->IsShown(), notShown.count({c->Id(), n}) == 0) << c->Id() << "#" << n;
        }
    }
    // These headers are locked, while the six in the right column must be free to open and start
    // closed.
    for (const std::uint32_t id : {3008u, 3007u, 3009u, 3010u}) {
        EXPECT_TRUE(m_dlg.FindControl(id)->IsLocked()) << id;
    }
    for (const std::uint32_t id : kColumn) {
        EXPECT_FALSE(HeaderOf(m_dlg, id)->IsLocked()) << id;
        EXPECT_FALSE(HeaderOf(m_dlg, id)->IsChecked()) << id;
    }
}

TEST_P(MainWindowLayout, BodiesStartAsBuiltThenFollowTheirClosedHeaders) {
    for (int list = 2; list <= kControlListCount; ++list) {
        for (const auto& c : m_dlg.ControlList(list)) {
            // Holds only before the first layout: lists 2 and 3 start visible and the later lists
            // hidden, whatever their headers say.
            EXPECT_EQ(c->IsVisible(), list <= 3) << "list " << list << " id " << c->Id();
        }
    }
    for (const std::uint32_t id : kColumn) {
        // Headers are built at 719 and moved to 846 by the layout, so this check also shows that
        // no layout has run yet.
        EXPECT_EQ(m_dlg.FindControl(id)->GetBounds().left, geometry::Scaled(719, UiScale)) << id;
    }
    // All headers are closed at this point, so one pass has to hide each of the bodies.
    LayoutMainWindowSections(m_dlg);
    for (int list = 2; list <= kControlListCount; ++list) {
        for (const auto& c : m_dlg.ControlList(list)) {
            EXPECT_FALSE(c->IsVisible()) << "list " << list << " id " << c->Id();
        }
    }
}

TEST_P(MainWindowLayout, FixedRectanglesAreTheDesignTimesTheScale) {
    struct Case {
        std::uint32_t id;
        int n;
        SkinRect design;
    };
    const Case cases[] = {
        {2001, 0, {1092, 12, 1107, 27}},   {2002, 0, {1072, 12, 1087, 27}},
        {3502, 0, {36, 700, 105, 720}},    {3021, 0, {150, 702, 360, 720}},
        {3503, 0, {363, 660, 763, 678}},   {2045, 0, {1040, 700, 1109, 720}},
        {2047, 0, {913, 611, 982, 631}},   {3008, 0, {36, 37, 266, 62}},
        {3400, 0, {52, 82, 73, 101}},      {3400, 8, {52, 315, 73, 334}},
        {3400, 9, {457, 171, 672, 569}},   {2013, 0, {82, 81, 244, 102}},
        {2016, 0, {82, 169, 244, 190}},    {2021, 0, {82, 314, 244, 335}},
        {2062, 0, {36, 320, 266, 345}},    {3007, 0, {36, 398, 266, 423}},
        {3009, 0, {36, 448, 266, 473}},    {3010, 0, {36, 525, 266, 550}},
        {3406, 0, {80, 433, 110, 494}},    {3405, 0, {115, 480, 155, 498}},
        {3401, 1, {165, 462, 173, 470}},   {3402, 2, {180, 482, 500, 500}},
        {3402, 3, {70, 658, 270, 676}},    {3402, 4, {70, 678, 270, 696}},
        {3500, 0, {81, 550, 221, 634}},    {3407, 0, {36, 640, 266, 658}},
        {3501, 0, {50, 658, 65, 673}},     {3504, 0, {50, 678, 65, 693}},
        {3100, 0, {42, 450, 204, 471}},    {2068, 0, {182, 634, 228, 654}},
        {2069, 0, {112, 634, 158, 654}},   {2070, 0, {42, 634, 88, 654}},
        {3300, 0, {861, 75, 868, 207}},    {3307, 0, {1085, 75, 1092, 207}},
        {3287, 0, {1085, 75, 1092, 207}},  {3290, 0, {852, 212, 878, 223}},
        {3297, 0, {1076, 212, 1102, 223}}, {3260, 0, {859, 226, 870, 237}},
        {3267, 0, {1083, 226, 1094, 237}}, {3270, 0, {852, 240, 878, 252}},
        {3277, 0, {1076, 240, 1102, 252}},
    };
    // Run first to show that the layout leaves these alone. The DPI body, ids from 3260 to 3307,
    // can be listed because its header is the top one and does not move.
    LayoutMainWindowSections(m_dlg);
    for (const Case& c : cases) {
        const CControlBase* control = Nth(m_dlg, c.id, c.n);
        ASSERT_NE(control, nullptr) << c.id << "#" << c.n;
        EXPECT_EQ(control->GetBounds(),
                  At(c.design.left, c.design.top, c.design.right, c.design.bottom))
            << c.id << "#" << c.n;
    }
}

TEST(MainWindowLayoutScale, HalfPixelsAreCutOffAtOneAndAHalf) {
    test::ScaleGuard scale(1.5);
    LayoutDlg dlg;
    dlg.ShowModeless();
    HeaderOf(dlg, L)->SetChecked(true);
    LayoutMainWindowSections(dlg);
    // 1107 * 1.5 is 1660.5 and becomes 1660, not 1661.
    EXPECT_EQ(dlg.FindControl(2001)->GetBounds(), (SkinRect{1638, 18, 1660, 40}));
    EXPECT_EQ(dlg.FindControl(3008)->GetBounds(), (SkinRect{54, 55, 399, 93}));
    // The lighting combo sits 40, 36 from its header at 846, 67: the sums are
    // scaled, not the parts (the parts would give 1329, 154, 1612, 191).
    EXPECT_EQ(dlg.FindControl(3120)->GetBounds(), (SkinRect{1329, 154, 1612, 192}));
    // The width is cut off in the same way: 1127 * 1.5 is 1690.5.
    EXPECT_EQ(dlg.size(), QSize(1690, 1110));
}

TEST_P(MainWindowLayout, TextsComeFromTheLanguageTable) {
    struct Case {
        std::uint32_t id;
        int n;
        std::u16string text;
    };
    // Entries such as 100%, 12ms and 6 are start values and do not come from the table.
    const Case cases[] = {
        {3502, 0, u"T1"},   {2045, 0, u"T7"},   {2047, 0, u"T6"},   {3008, 0, u"T9"},
        {2062, 0, u"T8"},   {3007, 0, u"T15"},  {3009, 0, u"T10"},  {3010, 0, u"T265"},
        {3001, 0, u"T11"},  {3002, 0, u"T12"},  {3004, 0, u"T13"},  {3011, 0, u"T19"},
        {3012, 0, u"T272"}, {3003, 0, u"T14"},  {3162, 0, u"T120"}, {3163, 0, u"T121"},
        {3161, 0, u"T122"}, {3164, 0, u"T123"}, {3142, 0, u"T261"}, {3145, 0, u"T264"},
        {3520, 0, u"T270"}, {3521, 0, u"T271"}, {3133, 0, u"T130"}, {3330, 0, u"T260"},
        {3134, 0, u"T131"}, {3135, 0, u"T132"}, {3137, 0, u"T133"}, {3136, 0, u"T134"},
        {3138, 0, u"T135"}, {3402, 4, u"T274"}, {3405, 0, u"100%"}, {3532, 0, u"12ms"},
        {3210, 0, u"6"},    {3230, 0, u"6"},    {3130, 0, u"6"},    {3131, 0, u"5"},
        {3132, 0, u"6"},    {3407, 0, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownText(Nth(m_dlg, c.id, c.n)), c.text) << c.id << "#" << c.n;
    }
    // Labels the design leaves to us still come from the table, one each.
    std::set<std::u16string> own;
    // The prefix shows that each text is from the table, and the set of five shows that no two
    // share an entry. The exact indices are left open.
    for (const auto& [id, n] :
         {std::pair{3503u, 0}, {3402u, 0}, {3402u, 1}, {3402u, 2}, {3402u, 3}}) {
        const std::u16string text = ShownText(Nth(m_dlg, id, n));
        EXPECT_EQ(text.substr(0, 1), u"T") << id << "#" << n;
        own.insert(text);
    }
    EXPECT_EQ(own.size(), 5u);
    const std::u16string version = ShownText(m_dlg.FindControl(VersionText));
    // Something must follow the colon, but the test does not fix what the version is.
    EXPECT_EQ(version.substr(0, 3), u"T3:");
    EXPECT_GT(version.size(), 3u);

    TextTable[11] = u"DPI";
    TextTable[textid::Version] = u"Version";
    // Brings changed table entries into controls that already exist, so a language change does not
    // need a new window.
    ApplyMainWindowTexts(m_dlg);
    EXPECT_EQ(m_dlg.FindControl(3001)->GetText(), u"DPI");
    EXPECT_EQ(ShownText(m_dlg.FindControl(VersionText)).substr(0, 8), u"Version:");
}

TEST_P(MainWindowLayout, NamedFontsAreScaledAndOthersUseTheApplicationFont) {
    // Heights are in design pixels. Of the three neighbouring labels 3130 to 3132 just the first
    // has the named font; the others are in the list below.
    const std::pair<std::uint32_t, int> tahoma[] = {{3503, 18}, {3405, 16}, {3230, 16}, {3210, 16},
                                                    {3532, 16}, {3130, 16}, {3290, 11}, {3297, 11}};
    for (const auto& [id, height] : tahoma) {
        EXPECT_EQ(m_dlg.FindControl(id)->Font(),
                  MakeSkinFont(u"Tahoma", geometry::Scaled(height, UiScale)))
            << id;
    }
    for (const std::uint32_t id : {3021u, 3131u, 3132u, 3133u, 3001u}) {
        EXPECT_EQ(m_dlg.FindControl(id)->Font(), ApplicationUiFont()) << id;
    }
}

TEST_P(MainWindowLayout, SlidersHaveTheirStopsMarginsAndFirstStop) {
    struct Case {
        std::uint32_t id;
        int stops;
        int initial;
    };
    const Case cases[] = {{3220, 4, 1},  {3200, 3, 1},  {3530, 16, 1},
                          {2043, 11, 5}, {2041, 10, 4}, {2044, 11, 5}};
    for (const Case& c : cases) {
        // All three sections with sliders are opened, so that each slider has been moved from
        // where it was built before its stops are read.
        HeaderOf(m_dlg, L)->SetChecked(true);
        HeaderOf(m_dlg, B)->SetChecked(true);
        HeaderOf(m_dlg, P)->SetChecked(true);
        LayoutMainWindowSections(m_dlg);
        const auto* slider = dynamic_cast<CSliderControl*>(m_dlg.FindControl(c.id));
        ASSERT_NE(slider, nullptr) << c.id;
        const SkinRect r = slider->GetBounds();
        // Has to be fatal: front and back on an empty list of stops would be undefined.
        ASSERT_EQ(static_cast<int>(slider->Stops().size()), c.stops) << c.id;
        // Stops follow the slider when its section moves it; the margins
        // scale with the thumb.
        EXPECT_EQ(slider->Stops().front(), r.left + geometry::Scaled(6, UiScale)) << c.id;
        EXPECT_EQ(slider->Stops().back(), r.right - geometry::Scaled(7, UiScale)) << c.id;
        EXPECT_EQ(slider->StopIndex(), c.initial) << c.id;
    }
}

TEST_P(MainWindowLayout, HeadersStackByWhatIsOpen) {
    struct Case {
        std::set<std::uint32_t> open;
        bool liftOffShown;
        std::array<int, 6> tops; // D, L, R, S, B, P
    };
    // Closed headers are 30 apart, 25 high with a gap of 5. An open section adds its body: 196 for
    // D, 180 for L and R, 85 for S and B. With D and L open, R is at 37 + 226 + 210 = 473. A
    // hidden lift-off section adds nothing, so the next header takes its place.
    const Case cases[] = {
        {{}, true, {37, 67, 97, 127, 157, 187}},     {{}, false, {37, 67, 97, 127, 127, 157}},
        {{D}, true, {37, 263, 293, 323, 353, 383}},  {{D, L}, true, {37, 263, 473, 503, 533, 563}},
        {{R}, true, {37, 67, 97, 307, 337, 367}},    {{S}, true, {37, 67, 97, 127, 242, 272}},
        {{S}, false, {37, 67, 97, 127, 127, 157}}, // a hidden section cannot stay open
        {{B, P}, true, {37, 67, 97, 127, 157, 272}}, {{L, B}, false, {37, 67, 277, 307, 307, 422}},
    };
    for (const Case& c : cases) {
        Open(c.open);
        // Comes after Open, since hiding the section also unchecks its header; in the other order
        // Open would check it again.
        ShowLiftOffSection(m_dlg, c.liftOffShown);
        LayoutMainWindowSections(m_dlg);
        for (std::size_t i = 0; i < kColumn.size(); ++i) {
            // The bounds of a hidden header are not compared, but its entry in tops still counts
            // for the pure function below.
            if (kColumn[i] == S && !c.liftOffShown) {
                EXPECT_FALSE(HeaderOf(m_dlg, S)->IsChecked());
                continue;
            }
            EXPECT_EQ(m_dlg.FindControl(kColumn[i])->GetBounds(),
                      At(846, c.tops[i], 1108, c.tops[i] + 25))
                << "header " << kColumn[i] << " case " << (&c - cases);
        }
        // Read back from the headers and not taken from the case, because hiding the lift-off
        // section may have closed it.
        std::array<bool, 6> open{};
        for (std::size_t i = 0; i < kColumn.size(); ++i) {
            open[i] = HeaderOf(m_dlg, kColumn[i])->IsChecked();
        }
        // Works in unscaled design pixels, so the tops are compared without At.
        const std::array<int, 6> pure = SectionHeaderTops(open, c.liftOffShown);
        for (std::size_t i = 0; i < kColumn.size(); ++i) {
            EXPECT_EQ(pure[i], c.tops[i]) << "header " << kColumn[i] << " case " << (&c - cases);
        }
    }
}

TEST_P(MainWindowLayout, BodiesMoveWithTheirHeaderAndShowOnlyWhileOpen) {
    struct Case {
        std::set<std::uint32_t> open;
        std::uint32_t id;
        SkinRect design;
    };
    // A body control keeps its offset from its header. 3120 lies 36 below: the header at 67 gives
    // 103, and with D open above it the header at 263 gives 299.
    const Case cases[] = {
        {{L}, 3120, {886, 103, 1075, 128}},     {{D, L}, 3120, {886, 299, 1075, 324}},
        {{D, L}, 3187, {1070, 422, 1091, 442}}, {{D, L}, 3250, {927, 422, 956, 440}},
        {{R}, 3030, {905, 142, 977, 214}},      {{R}, 3032, {977, 214, 1049, 286}},
        {{R}, 3145, {934, 205, 1019, 223}},     {{S}, 3510, {926, 179, 941, 194}},
        {{S}, 3521, {990, 199, 1037, 217}},     {{B}, 3530, {888, 219, 1033, 232}},
        {{B}, 3532, {1041, 216, 1072, 234}},    {{P}, 3133, {866, 219, 1066, 237}},
        {{D, P}, 2044, {866, 637, 1051, 650}},  {{D, P}, 3132, {1061, 633, 1092, 650}},
        {{D}, 3300, {861, 75, 868, 207}},
    };
    for (const Case& c : cases) {
        Open(c.open);
        LayoutMainWindowSections(m_dlg);
        EXPECT_EQ(m_dlg.FindControl(c.id)->GetBounds(),
                  At(c.design.left, c.design.top, c.design.right, c.design.bottom))
            << c.id << " case " << (&c - cases);
        // Goes through all sections in each case, so a body left visible from the case before is
        // found too.
        for (const MainWindowSection& s : kMainWindowSections) {
            const bool open = c.open.count(s.headerId) != 0;
            for (const auto& control : m_dlg.ControlList(s.bodyList)) {
                EXPECT_EQ(control->IsVisible(), open)
                    << "list " << s.bodyList << " id " << control->Id() << " case " << (&c - cases);
            }
        }
    }
}

TEST_P(MainWindowLayout, OpeningASectionClosesTheOnesItsRuleNames) {
    struct Case {
        std::uint32_t clicked;
        std::set<std::uint32_t> openBefore; // the others
        std::set<std::uint32_t> openAfter;
    };
    // The clicked section stays open together with the first match from its own list of
    // companions, and the rest close. A click on D looks for L, then R, then S, so with all five
    // others open L is kept. If none of them is open, nothing is closed, as with B and P.
    const Case cases[] = {
        {D, {L, R, S, B, P}, {D, L}}, {D, {R, S, B, P}, {D, R}},    {D, {S, B, P}, {D, S}},
        {D, {B, P}, {D, B, P}}, // no row applies
        {L, {D, R, S, B, P}, {L, D}}, {L, {R, S, B, P}, {L, R}},    {L, {S, B}, {L, S}},
        {R, {D, L, S, B, P}, {R, D}}, {R, {L, S, B, P}, {R, L}},    {R, {S, B, P}, {R, S}},
        {B, {D, L, R, S, P}, {B, D}}, {B, {L, R, S, P}, {B, L}},    {B, {R, S, P}, {B, R}},
        {B, {S, P}, {B, S, P}},       {S, {D, L, R, B, P}, {S, D}}, {S, {L, R, B, P}, {S, L}},
        {S, {R, B, P}, {S, R}},       {P, {D, L, R, S, B}, {P, D}}, {P, {L, R, S, B}, {P, L}},
        {P, {R, S, B}, {P, R}},       {P, {S, B}, {P, S, B}},
    };
    for (const Case& c : cases) {
        std::set<std::uint32_t> open = c.openBefore;
        // The rule runs after the click has toggled the header, so the clicked section is already
        // open when it is applied.
        open.insert(c.clicked);
        Open(open);
        CollapseOtherSections(m_dlg, c.clicked);
        EXPECT_EQ(OpenHeaders(), c.openAfter) << "clicked " << c.clicked;
    }
    // Closing a section closes nothing else.
    Open({L, R, B});
    // D is not open here, which is how a click that has just closed it looks to the rule.
    CollapseOtherSections(m_dlg, D);
    EXPECT_EQ(OpenHeaders(), (std::set<std::uint32_t>{L, R, B}));
}

TEST_P(MainWindowLayout, HeaderClicksOpenCloseAndRestackTheColumn) {
    // Needed before the first click, because the headers still have the positions they were built
    // with.
    LayoutMainWindowSections(m_dlg);
    Click(D);
    EXPECT_EQ(OpenHeaders(), (std::set<std::uint32_t>{D}));
    EXPECT_EQ(m_dlg.FindControl(L)->GetBounds(), At(846, 263, 1108, 288));
    EXPECT_TRUE(m_dlg.FindControl(3300)->IsVisible());
    Click(L);
    EXPECT_EQ(OpenHeaders(), (std::set<std::uint32_t>{D, L}));
    EXPECT_EQ(m_dlg.FindControl(R)->GetBounds(), At(846, 473, 1108, 498));
    Click(R); // opening a third section closes lighting
    EXPECT_EQ(OpenHeaders(), (std::set<std::uint32_t>{D, R}));
    // D above is still open but lighting is not, so R is at 263 + 30 = 293 instead of 473.
    EXPECT_EQ(m_dlg.FindControl(R)->GetBounds(), At(846, 293, 1108, 318));
    EXPECT_FALSE(m_dlg.FindControl(3120)->IsVisible());
    EXPECT_TRUE(m_dlg.FindControl(3030)->IsVisible());
    Click(D);
    EXPECT_EQ(OpenHeaders(), (std::set<std::uint32_t>{R}));
    // With nothing open above it, R returns to its closed position and keeps its own body open.
    EXPECT_EQ(m_dlg.FindControl(R)->GetBounds(), At(846, 97, 1108, 122));
    EXPECT_FALSE(m_dlg.FindControl(3300)->IsVisible());
}

TEST_P(MainWindowLayout, ProfileTabsFollowTheShowListAndTheAddButtonFollowsThem) {
    struct Case {
        std::vector<int> shown;
        std::array<int, 5> row; // per profile, -1 hidden
    };
    // The index is the profile and the value its place in the list: {3, 0} puts profile 3 in row 0
    // and profile 0 in row 1. In the last case 2 counts once and 7 and -1 are dropped, so 1 gets
    // row 1.
    const Case cases[] = {
        {{0, 1, 2}, {0, 1, 2, -1, -1}},         {{3, 0}, {1, -1, -1, 0, -1}},
        {{4, 3, 2, 1, 0}, {4, 3, 2, 1, 0}},     {{}, {-1, -1, -1, -1, -1}},
        {{2, 2, 7, -1, 1}, {-1, 1, 0, -1, -1}}, // repeats and strangers are skipped
    };
    for (const Case& c : cases) {
        // The cases share one dialog, so each call must also hide tabs that the previous list had
        // shown.
        PlaceProfileTabs(m_dlg, c.shown);
        int count = 0;
        for (int profile = 0; profile < 5; ++profile) {
            const CControlBase* tab = m_dlg.FindControl(2049 + static_cast<std::uint32_t>(profile));
            const int k = c.row[static_cast<std::size_t>(profile)];
            EXPECT_EQ(tab->IsShown(), k >= 0) << profile;
            // Only a shown tab has a place to check.
            if (k >= 0) {
                ++count;
                EXPECT_EQ(tab->GetBounds(), At(300, 480 + 25 * k, 462, 501 + 25 * k)) << profile;
            }
        }
        // The add button sits 3 below the last shown row, at 558 for three tabs, and at 483 when
        // there are none.
        const int top = 480 + 25 * count + 3;
        EXPECT_EQ(m_dlg.FindControl(AddProfile)->GetBounds(), At(300, top, 346, top + 20));
    }
}

TEST_P(MainWindowLayout, DpiBarsTakeTheSensorsStepCount) {
    SetDpiStepCount(m_dlg, 120);
    for (std::uint32_t k = 0; k < 8; ++k) {
        // Both sets of eight bars have to follow the sensor. The cast works for the first set too,
        // because its class derives from the vertical slider.
        EXPECT_EQ(dynamic_cast<CVerticalSliderControl*>(m_dlg.FindControl(3300 + k))->StepCount(),
                  120);
        EXPECT_EQ(dynamic_cast<CVerticalSliderControl*>(m_dlg.FindControl(3280 + k))->StepCount(),
                  120);
    }
}

// At 1.5 odd coordinates give half pixels, which the whole-number scales cannot produce.
INSTANTIATE_TEST_SUITE_P(Scales, MainWindowLayout, ::testing::Values(1.0, 1.5, 2.0));

// Panels lie behind the left column and behind every open section, as tall
// as the section; the frame shows everywhere else.
class MainWindowBackground : public ::testing::TestWithParam<double> {
protected:
    MainWindowBackground() {
        // Plain colours make a single pixel enough to tell the frame from a panel, however the
        // panel image is fitted to its area.
        m_skins.Add(MainWindowFrameName(), QSize(1127, 740), Qt::blue);
        m_skins.Add(QStringLiteral("Frame_Lighting_Setting.bmp"), QSize(230, 82), Qt::red);
    }
    QRgb PixelAt(int x, int y) {
        // Rendering runs DrawWindow and with it the layout, so callers just set the headers. Each
        // sample paints the window anew.
        const QImage image = m_dlg->RenderToImage();
        return image.pixel(geometry::Scaled(x, UiScale), geometry::Scaled(y, UiScale));
    }

    test::ScaleGuard m_scale{GetParam()};
    test::TempSkins m_skins;
    // The dialog exists before the constructor body adds the pictures, so it is shown by the test
    // and not here.
    std::unique_ptr<LayoutDlg> m_dlg = std::make_unique<LayoutDlg>();
};

TEST_P(MainWindowBackground, PanelsCoverTheLeftColumnAndOpenSections) {
    m_dlg->ShowModeless();
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    struct Case {
        std::uint32_t open; // 0: none
        int x;
        int y;
        QRgb colour;
    };
    // The points come in pairs around the edges. The D panel is red at 257 and blue at 258, 5
    // above the next header at 263; the S panel ends the same way at 237 before 242. With nothing
    // open, 65 falls into the gap between the first two headers and shows the frame.
    const Case cases[] = {
        {0, 40, 66, red},    {0, 262, 234, red},  {0, 40, 315, red},    {0, 40, 427, red},
        {0, 40, 692, red},   {0, 40, 300, blue},  {0, 849, 65, blue},   {D, 849, 65, red},
        {D, 849, 257, red},  {D, 849, 258, blue}, {P, 849, 215, red},   {P, 849, 466, red},
        {P, 849, 467, blue}, // the pointer panel reaches the double-click row
        {S, 849, 155, red},  {S, 1107, 236, red}, {S, 1108, 236, blue}, {S, 849, 237, blue},
    };
    for (const Case& c : cases) {
        for (const MainWindowSection& s : kMainWindowSections) {
            // Exactly one section is open, or none when the case gives 0, since no header has that
            // id.
            HeaderOf(*m_dlg, s.headerId)->SetChecked(s.headerId == c.open);
        }
        EXPECT_EQ(PixelAt(c.x, c.y), c.colour) << "open " << c.open << " at " << c.x << ", " << c.y;
    }
}

// At 1.5 the rows 257 and 258 become pixels 385 and 387, so the samples still lie on either side
// of the panel's edge.
INSTANTIATE_TEST_SUITE_P(Scales, MainWindowBackground, ::testing::Values(1.0, 1.5, 2.0));

} // namespace
} // namespace gm

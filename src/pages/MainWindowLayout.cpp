#include "MainWindowLayout.h"

#include "base/TextIds.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinImages.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QPainter>
#include <algorithm>

#ifndef GM_VERSION
#define GM_VERSION "0"
#endif

namespace gm {

namespace {

using namespace mainid;

constexpr int kCentred = 1;
constexpr int kColumnX = 846;      // left edge of the right-hand column
constexpr int kColumnRight = 1108; // right edge of its headers and panels
constexpr int kHeaderBuildX = 719; // headers are made here; the column moves them
constexpr int kHeaderHeight = 25;
constexpr int kHeaderGap = 30; // from one header's top to the next, closed
constexpr int kFirstHeaderTop = 37;

// Where a body control sits relative to its header's top-left corner
// (kColumnX, header top), in design units.
struct BodyOffset {
    std::uint32_t id;
    int dx;
    int dy;
    int w;
    int h;
};

constexpr BodyOffset kLightingBody[] = {
    {LightingCombo, 40, 36, 189, 25},
    {BrightnessLabel, 42, 67, 90, 18},
    {SpeedLabel, 42, 67, 90, 18},
    {BrightnessTrack, 42, 97, 145, 3},
    {SpeedTrack, 42, 97, 145, 3},
    {BrightnessSlider, 42, 92, 145, 13},
    {SpeedSlider, 42, 92, 145, 13},
    {BrightnessValue, 195, 89, 40, 18},
    {SpeedValue, 195, 89, 31, 18},
    {ColoursLabel, 42, 132, 210, 18},
    {DirectionLabel, 42, 132, 90, 18},
    {FirstColourSlot + 0, 42 + 26 * 0, 159, 21, 20},
    {FirstColourSlot + 1, 42 + 26 * 1, 159, 21, 20},
    {FirstColourSlot + 2, 42 + 26 * 2, 159, 21, 20},
    {FirstColourSlot + 3, 42 + 26 * 3, 159, 21, 20},
    {FirstColourSlot + 4, 42 + 26 * 4, 159, 21, 20},
    {FirstColourSlot + 5, 42 + 26 * 5, 159, 21, 20},
    {FirstColourSlot + 6, 42 + 26 * 6, 159, 21, 20},
    {FirstColourSlot + 7, 42 + 26 * 7, 159, 21, 20},
    {DirectionUp, 42, 159, 29, 18},
    {DirectionDown, 81, 159, 29, 18},
};

// The pointer section is the last of the column. Its panel reaches down to
// the double-click row (the first design gave it 110, which left the scroll
// and double-click rows on the bare frame); no header lies below it.
constexpr BodyOffset kPointerBody[] = {
    {PointerSpeedLabel, 20, 32, 200, 18},   {MouseSettings, 20, 55, 215, 45},
    {PointerSpeedTrack, 20, 61, 185, 3},    {PointerSpeedSlider, 20, 56, 185, 13},
    {PointerSpeedValue, 215, 54, 31, 17},   {PrecisionCheck, 20, 82, 11, 11},
    {PrecisionLabel, 36, 79, 200, 18},      {ScrollLabel, 20, 115, 200, 18},
    {ScrollByLines, 18, 146, 15, 15},       {ScrollByPage, 18, 193, 15, 15},
    {ScrollByLinesLabel, 40, 144, 200, 18}, {ScrollByPageLabel, 40, 191, 200, 18},
    {ScrollSpeedTrack, 20, 175, 185, 3},    {ScrollSpeedSlider, 20, 170, 185, 13},
    {ScrollSpeedValue, 215, 168, 31, 17},   {DoubleClickLabel, 20, 225, 200, 18},
    {DoubleClickTrack, 20, 259, 185, 3},    {DoubleClickSlider, 20, 254, 185, 13},
    {DoubleClickValue, 215, 250, 31, 17},
};

constexpr BodyOffset kReportRateBody[] = {
    {Rate125, 59, 45, 72, 72},
    {Rate1000, 131, 45, 72, 72},
    {Rate250, 59, 117, 72, 72},
    {Rate500, 131, 117, 72, 72},
    {FirstRateText + 0, 88, 108, 85, 18},
    {FirstRateText + 1, 88, 108, 85, 18},
    {FirstRateText + 2, 88, 108, 85, 18},
    {FirstRateText + 3, 88, 108, 85, 18},
};

constexpr BodyOffset kLiftOffBody[] = {
    {LiftOffLow, 80, 52, 15, 15},
    {LiftOffHigh, 160, 52, 15, 15},
    {LiftOffLowText, 64, 72, 47, 18},
    {LiftOffHighText, 144, 72, 47, 18},
};

constexpr BodyOffset kDebounceBody[] = {
    {DebounceTrack, 42, 67, 145, 3},
    {DebounceSlider, 42, 62, 145, 13},
    {DebounceValue, 195, 59, 31, 18},
};

// The offsets of a moving body; list 2 (DPI) stays where it is made.
std::span<const BodyOffset> BodyOffsets(int list) {
    switch (list) {
    case 3:
        return kLightingBody;
    case 4:
        return kPointerBody;
    case 5:
        return kReportRateBody;
    case 6:
        return kLiftOffBody;
    case 7:
        return kDebounceBody;
    default:
        return {};
    }
}

const BodyOffset* FindOffset(int list, std::uint32_t id) {
    for (const BodyOffset& o : BodyOffsets(list)) {
        if (o.id == id) {
            return &o;
        }
    }
    return nullptr;
}

SkinRect Scaled(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

SkinRect BodyRect(const BodyOffset& o, int headerTop) {
    const int left = kColumnX + o.dx;
    const int top = headerTop + o.dy;
    return Scaled(left, top, left + o.w, top + o.h);
}

int FontHeight(int design) {
    return geometry::Scaled(design, UiScale);
}

// The normal and hover pictures of a button, and the pressed or checked one
// where the button has it. Complete names, so every picture the window loads
// can be found in the source.
struct Pictures {
    const char* normal;
    const char* over;
    const char* down = nullptr;
};

constexpr Pictures kExitPictures{"exit_nr.png", "exit_ov.png"};
constexpr Pictures kMinPictures{"min_nr.png", "min_ov.png"};
constexpr Pictures kButton1Pictures{"button1_nr.png", "button1_ov.png"};
constexpr Pictures kButton2Pictures{"button2_nr.png", "button2_ov.png"};
constexpr Pictures kAddPictures{"add_nr.png", "add_ov.png"};
constexpr Pictures kCombo2Pictures{"combo2_nr.png", "combo2_ov.png"};
constexpr Pictures kCombo3Pictures{"combo3_nr.png", "combo3_ov.png"};
constexpr Pictures kCheckPictures{"check_nr.png", "check_ov.png", "check_dn.png"};
constexpr Pictures kDpiCheckPictures{"check_button_dpi_nr.png", "check_button_dpi_ov.png",
                                     "check_button_dpi_dn.png"};
constexpr Pictures kRadioPictures{"radio_nr.png", "radio_ov.png", "radio_dn.png"};
// Section headers show their normal picture under the pointer too.
constexpr Pictures kHeaderPictures{"header_nr.png", "header_nr.png", "header_ov.png"};
constexpr Pictures kHeader2Pictures{"header2_nr.png", "header2_nr.png", "header2_ov.png"};

QString Name(const char* name) {
    return QString::fromLatin1(name);
}

// Creates the controls at design rectangles, scaled. A window's client area
// starts at its origin, so design units map straight to client pixels.
class Builder {
public:
    explicit Builder(CDlgBase& dialog) : m_dlg(dialog) {}

    SkinRect R(int l, int t, int r, int b) const { return Scaled(l, t, r, b); }
    SkinRect XYWH(int x, int y, int w, int h) const { return R(x, y, x + w, y + h); }
    // A body control where it sits while every section is closed.
    SkinRect Body(int list, std::uint32_t id) const {
        const BodyOffset* o = FindOffset(list, id);
        return o ? BodyRect(*o, ClosedTop(list)) : SkinRect{};
    }

    CImageButton* ImageButton(int list, std::uint32_t id, SkinRect rect, const Pictures& images,
                              bool shown = true) {
        auto b = std::make_unique<CImageButton>(&m_dlg, id, rect, u"", true, shown, false);
        b->LoadImages(Name(images.normal), Name(images.over));
        b->SetTextAlign(kCentred);
        return m_dlg.AddControl(list, std::move(b));
    }

    CCheckButton* Check(int list, std::uint32_t id, SkinRect rect, const Pictures& images,
                        bool locked = false, bool shown = true) {
        auto c = std::make_unique<CCheckButton>(&m_dlg, id, rect, u"", true, shown, locked);
        c->LoadImages(Name(images.normal), Name(images.over), Name(images.down));
        c->SetTextAlign(kCentred);
        return m_dlg.AddControl(list, std::move(c));
    }

    CRadioButton* Radio(int list, std::uint32_t id, SkinRect rect, const Pictures& images) {
        auto r = std::make_unique<CRadioButton>(&m_dlg, id, rect, u"", true, true, false);
        r->LoadImages(Name(images.normal), Name(images.over), Name(images.down));
        return m_dlg.AddControl(list, std::move(r));
    }

    CStaticText* Text(int list, std::uint32_t id, SkinRect rect, int align = 0,
                      std::u16string caption = {}, int fontHeight = 0) {
        auto t = std::make_unique<CStaticText>(&m_dlg, id, rect, kTextGrey, align, true, true);
        t->SetCaption(caption);
        if (fontHeight > 0) {
            t->SetFont(FontHeight(fontHeight), u"Tahoma");
        }
        return m_dlg.AddControl(list, std::move(t));
    }

    CStaticImage* Image(int list, std::uint32_t id, SkinRect rect, const QString& name,
                        bool shown = true) {
        auto i = std::make_unique<CStaticImage>(&m_dlg, id, rect, true, shown);
        i->LoadImage(name);
        return m_dlg.AddControl(list, std::move(i));
    }

    CComboButton* Combo(int list, std::uint32_t id, SkinRect rect, std::uint32_t message,
                        const Pictures& images, bool shown = true) {
        auto c = std::make_unique<CComboButton>(&m_dlg, id, rect, message, true, shown, false);
        c->LoadImages(Name(images.normal), Name(images.over));
        c->SetTextAlign(kCentred);
        return m_dlg.AddControl(list, std::move(c));
    }

    // Every slider of the window has the same margins and thumb.
    CSliderControl* Slider(int list, std::uint32_t id, int stops, int initialStop) {
        auto s = std::make_unique<CSliderControl>(&m_dlg, id, Body(list, id), stops, 6, 7, true,
                                                  true, false);
        s->LoadThumb(QStringLiteral("Slider_Circle.png"));
        s->SetStopIndex(initialStop);
        return m_dlg.AddControl(list, std::move(s));
    }

    // Sections 4..7 start hidden; their header opens them.
    void HideList(int list) {
        for (const auto& c : m_dlg.ControlList(list)) {
            c->SetVisible(false);
        }
    }

    CDlgBase& Dialog() { return m_dlg; }

private:
    static int ClosedTop(int list) {
        const std::array<int, 6> tops = SectionHeaderTops({}, true);
        for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
            if (kMainWindowSections[i].bodyList == list) {
                return tops[i];
            }
        }
        return kFirstHeaderTop;
    }

    CDlgBase& m_dlg;
};

void BuildTitleAndFooter(Builder& b) {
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

void BuildButtonAssignment(Builder& b) {
    b.Check(1, ButtonsHeader, b.R(36, 37, 266, 62), kHeader2Pictures, true);
    constexpr int numberTops[] = {82, 112, 141, 170, 199, 228, 257, 286, 315};
    constexpr const char* numbers[] = {
        "mouse/serial_number1.png", "mouse/serial_number2.png", "mouse/serial_number3.png",
        "mouse/serial_number4.png", "mouse/serial_number5.png", "mouse/serial_number6.png",
        "mouse/serial_number7.png", "mouse/serial_number8.png", "mouse/serial_number9.png"};
    constexpr int comboTops[] = {81, 111, 140, 169, 198, 227, 256, 285, 314};
    for (int i = 0; i < ButtonComboCount; ++i) {
        const int top = numberTops[i];
        b.Image(1, ButtonNumber, b.R(52, top, 73, top + 19), Name(numbers[i]),
                i < AssignableButtonCount);
    }
    for (int i = 0; i < ButtonComboCount; ++i) {
        const int top = comboTops[i];
        b.Combo(1, FirstButtonCombo + static_cast<std::uint32_t>(i), b.R(82, top, 244, top + 21),
                ButtonComboMessage, kCombo2Pictures, i < AssignableButtonCount);
    }
    b.ImageButton(1, MacroManager, b.R(36, 320, 266, 345), kButton1Pictures);
}

void BuildBatteryAndPower(Builder& b) {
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
    for (std::size_t i = 0; i < dots.size(); ++i) {
        b.Image(1, BatteryLegendDot, b.XYWH(165, dotTops[i], 8, 8), dots[i]);
        b.Text(1, SmallLabel, b.XYWH(180, textTops[i], 320, 18));
    }

    auto fan = std::make_unique<CPowerManageButton>(&b.Dialog(), b.R(81, 550, 221, 634), true, true,
                                                    false);
    fan->LoadImages();
    b.Dialog().AddControl(1, std::move(fan));
    b.Text(1, PowerTimeText, b.R(36, 640, 266, 658), kCentred);
    b.Check(1, MoveLightingCheck, b.R(50, 658, 65, 673), kCheckPictures);
    b.Text(1, SmallLabel, b.R(70, 658, 270, 676));
    b.Check(1, MotionWakeupCheck, b.R(50, 678, 65, 693), kCheckPictures);
    b.Text(1, SmallLabel, b.R(70, 678, 270, 696));
}

void BuildMiddle(Builder& b) {
    b.Image(1, MousePicture, b.R(457, 171, 672, 569), QStringLiteral("mouse/mouse_nr.png"));
    for (int k = 0; k < ProfileTabCount; ++k) {
        auto tab = std::make_unique<CTabControl>(
            &b.Dialog(), FirstProfileTab + static_cast<std::uint32_t>(k),
            b.R(300, 480 + 25 * k, 462, 501 + 25 * k), u"", kCentred, true, true, false);
        tab->LoadImages(
            QStringLiteral("profile_slot_nr.png"), QStringLiteral("profile_slot_ov.png"),
            QStringLiteral("profile_slot_nr2.png"), QStringLiteral("profile_slot_ov2.png"));
        b.Dialog().AddControl(1, std::move(tab));
    }
    const int addTop = 480 + 25 * ProfileTabCount + 3;
    b.ImageButton(1, AddProfile, b.R(300, addTop, 346, addTop + 20), kAddPictures);
    b.Combo(1, ProfileCombo, b.R(42, 450, 204, 471), ProfileComboMessage, kCombo2Pictures, false);
    const std::pair<std::uint32_t, int> profileButtons[] = {
        {EditProfile, 182}, {ExportProfile, 112}, {ImportProfile, 42}};
    for (const auto& [id, left] : profileButtons) {
        b.ImageButton(1, id, b.XYWH(left, 634, 46, 20), kAddPictures, false);
    }
}

void BuildSectionHeaders(Builder& b) {
    const std::array<int, 6> tops = SectionHeaderTops({}, true);
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        b.Check(1, kMainWindowSections[i].headerId,
                b.XYWH(kHeaderBuildX, tops[i], kColumnRight - kColumnX, kHeaderHeight),
                kHeaderPictures);
    }
}

void BuildDpiSection(Builder& b) {
    constexpr int list = 2;
    constexpr int initialSteps = 2;
    const QString bar = QStringLiteral("mouse/dpi_bar_1.png");
    const QString fill = QStringLiteral("mouse/dpi_bar_2.png");
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const auto id = static_cast<std::uint32_t>(k);
        auto level = std::make_unique<CDPIValueShowControl>(
            &b.Dialog(), FirstDpiBar + id, b.R(861 + 32 * k, 75, 868 + 32 * k, 207), initialSteps,
            12, 12, true, true, false);
        level->LoadImages(bar, fill);
        // A drag on the bar moves the level slider in its place.
        level->SetDragSlider(FirstDpiSlider + id);
        b.Dialog().AddControl(list, std::move(level));
    }
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const auto id = static_cast<std::uint32_t>(k);
        auto slider = std::make_unique<CVerticalSliderControl>(
            &b.Dialog(), FirstDpiSlider + id, b.R(861 + 32 * k, 75, 868 + 32 * k, 207),
            initialSteps, 12, 12, true, false, false);
        slider->LoadImages(bar, fill);
        b.Dialog().AddControl(list, std::move(slider));
    }
    const QString plate = QStringLiteral("dpi_value.png");
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const auto id = static_cast<std::uint32_t>(k);
        auto button = std::make_unique<CDPIRadioButton>(&b.Dialog(), FirstDpiButton + id,
                                                        b.XYWH(852 + 32 * k, 212, 26, 11), u"",
                                                        true, true, false);
        button->LoadImages(plate, plate, plate);
        button->SetFont(FontHeight(11), u"Tahoma");
        b.Dialog().AddControl(list, std::move(button));
    }
    for (int k = 0; k < DpiLevelSlots; ++k) {
        b.Check(list, FirstDpiCheck + static_cast<std::uint32_t>(k),
                b.XYWH(859 + 32 * k, 226, 11, 11), kDpiCheckPictures);
    }
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const SkinRect rect = b.XYWH(852 + 32 * k, 240, 26, 12);
        b.Dialog().AddControl(list, std::make_unique<CColorSelectButton>(
                                        &b.Dialog(), FirstDpiColour + static_cast<std::uint32_t>(k),
                                        rect, rect, true, true, false));
    }
}

void BuildLightingSection(Builder& b) {
    constexpr int list = 3;
    b.Combo(list, LightingCombo, b.Body(list, LightingCombo), LightingComboMessage,
            kCombo3Pictures);
    b.Text(list, BrightnessLabel, b.Body(list, BrightnessLabel));
    b.Text(list, SpeedLabel, b.Body(list, SpeedLabel));
    b.Image(list, BrightnessTrack, b.Body(list, BrightnessTrack), QStringLiteral("Slider_bar.png"));
    b.Image(list, SpeedTrack, b.Body(list, SpeedTrack), QStringLiteral("Slider_bar.png"));
    b.Slider(list, BrightnessSlider, 4, 1);
    b.Slider(list, SpeedSlider, 3, 1);
    b.Text(list, BrightnessValue, b.Body(list, BrightnessValue), 0, u"6", 16);
    b.Text(list, SpeedValue, b.Body(list, SpeedValue), 0, u"6", 16);
    b.Text(list, ColoursLabel, b.Body(list, ColoursLabel));
    b.Text(list, DirectionLabel, b.Body(list, DirectionLabel));
    for (int k = 0; k < ColourSlotCount; ++k) {
        const std::uint32_t id = FirstColourSlot + static_cast<std::uint32_t>(k);
        auto slot = std::make_unique<CColorSelectCheckButton>(&b.Dialog(), id, b.Body(list, id),
                                                              u"", true, true, false);
        slot->LoadImages(QStringLiteral("color_select_nr.png"),
                         QStringLiteral("color_select_check.png"));
        b.Dialog().AddControl(list, std::move(slot));
    }
    b.Radio(list, DirectionUp, b.Body(list, DirectionUp),
            {"up_nr.png", "up_ov.png", "up_check.png"});
    b.Radio(list, DirectionDown, b.Body(list, DirectionDown),
            {"down_nr.png", "down_ov.png", "down_check.png"});
}

void BuildReportRateSection(Builder& b) {
    constexpr int list = 5;
    // The selected picture doubles as the hover picture.
    const std::pair<std::uint32_t, Pictures> rates[] = {
        {Rate125, {"125hz_nr.png", "125hz_dn.png", "125hz_dn.png"}},
        {Rate1000, {"1000hz_nr.png", "1000hz_dn.png", "1000hz_dn.png"}},
        {Rate250, {"250hz_nr.png", "250hz_dn.png", "250hz_dn.png"}},
        {Rate500, {"500hz_nr.png", "500hz_dn.png", "500hz_dn.png"}}};
    for (const auto& [id, pictures] : rates) {
        b.Radio(list, id, b.Body(list, id), pictures);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        b.Text(list, FirstRateText + i, b.Body(list, FirstRateText + i), kCentred);
    }
    b.HideList(list);
}

void BuildLiftOffSection(Builder& b) {
    constexpr int list = 6;
    for (const std::uint32_t id : {LiftOffLow, LiftOffHigh}) {
        b.Radio(list, id, b.Body(list, id), kRadioPictures);
    }
    b.Text(list, LiftOffLowText, b.Body(list, LiftOffLowText), kCentred);
    b.Text(list, LiftOffHighText, b.Body(list, LiftOffHighText), kCentred);
    b.HideList(list);
}

void BuildDebounceSection(Builder& b) {
    constexpr int list = 7;
    b.Image(list, DebounceTrack, b.Body(list, DebounceTrack), QStringLiteral("Slider_bar.png"));
    b.Slider(list, DebounceSlider, 16, 1);
    b.Text(list, DebounceValue, b.Body(list, DebounceValue), 0, u"12ms", 16);
    b.HideList(list);
}

void BuildPointerSection(Builder& b) {
    constexpr int list = 4;
    const QString track = QStringLiteral("Slider_bar2.png");
    b.Text(list, PointerSpeedLabel, b.Body(list, PointerSpeedLabel));
    // The desktop's own mouse settings are offered elsewhere; the button
    // stays out of sight so it never covers the pointer speed slider.
    auto settings = std::make_unique<CImageButton>(
        &b.Dialog(), MouseSettings, b.Body(list, MouseSettings), u"", true, false, false);
    settings->LoadImages(QStringLiteral("button4_nr.png"), QStringLiteral("button4_nr.png"));
    settings->SetTextAlign(kCentred);
    b.Dialog().AddControl(list, std::move(settings));
    b.Image(list, PointerSpeedTrack, b.Body(list, PointerSpeedTrack), track);
    b.Slider(list, PointerSpeedSlider, 11, 5);
    b.Text(list, PointerSpeedValue, b.Body(list, PointerSpeedValue), 0, u"6", 16);
    b.Check(list, PrecisionCheck, b.Body(list, PrecisionCheck), kCheckPictures);
    b.Text(list, PrecisionLabel, b.Body(list, PrecisionLabel));
    b.Text(list, ScrollLabel, b.Body(list, ScrollLabel));
    for (const std::uint32_t id : {ScrollByLines, ScrollByPage}) {
        b.Radio(list, id, b.Body(list, id), kRadioPictures);
    }
    b.Text(list, ScrollByLinesLabel, b.Body(list, ScrollByLinesLabel));
    b.Text(list, ScrollByPageLabel, b.Body(list, ScrollByPageLabel));
    b.Image(list, ScrollSpeedTrack, b.Body(list, ScrollSpeedTrack), track);
    b.Slider(list, ScrollSpeedSlider, 10, 4);
    b.Text(list, ScrollSpeedValue, b.Body(list, ScrollSpeedValue), 0, u"5");
    b.Text(list, DoubleClickLabel, b.Body(list, DoubleClickLabel));
    b.Image(list, DoubleClickTrack, b.Body(list, DoubleClickTrack), track);
    b.Slider(list, DoubleClickSlider, 11, 5);
    b.Text(list, DoubleClickValue, b.Body(list, DoubleClickValue), 0, u"6");
    b.HideList(list);
}

// Captions from the language table: the n-th control with an id (in list
// order) shows entry `text`.
struct CaptionEntry {
    std::uint32_t id;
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

void SetCaption(CControlBase* c, const std::u16string& text) {
    if (auto* label = dynamic_cast<CStaticText*>(c)) {
        label->SetCaption(text);
    } else if (c) {
        c->SetText(text);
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

bool IsOpen(const CCheckButton* header) {
    return header && header->IsChecked() && header->IsDrawn();
}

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

constexpr CollapseRow kCollapseRows[] = {
    {D, L, {Rr, S, B, P}}, {D, Rr, {S, B, P}}, {D, S, {B, P}},  // DPI opened
    {L, D, {Rr, S, B, P}}, {L, Rr, {S, B, P}}, {L, S, {B, P}},  // lighting
    {Rr, D, {L, S, B, P}}, {Rr, L, {S, B, P}}, {Rr, S, {B, P}}, // report rate
    {B, D, {L, Rr, S, P}}, {B, L, {Rr, S, P}}, {B, Rr, {S, P}}, // debounce
    {S, D, {L, Rr, B, P}}, {S, L, {Rr, B, P}}, {S, Rr, {B, P}}, // lift-off
    {P, D, {L, S, B, Rr}}, {P, L, {Rr, S, B}}, {P, Rr, {S, B}}, // pointer
};

} // namespace

std::optional<MainWindowSection> SectionOfHeader(std::uint32_t headerId) {
    for (const MainWindowSection& s : kMainWindowSections) {
        if (s.headerId == headerId) {
            return s;
        }
    }
    return std::nullopt;
}

std::optional<MainWindowSection> SectionOfControl(const CDlgBase& dialog, const CControlBase* c) {
    for (const MainWindowSection& s : kMainWindowSections) {
        for (const auto& owned : dialog.ControlList(s.bodyList)) {
            if (owned.get() == c) {
                return s;
            }
        }
    }
    return std::nullopt;
}

std::array<int, 6> SectionHeaderTops(const std::array<bool, 6>& open, bool liftOffShown) {
    std::array<int, 6> tops{};
    int next = kFirstHeaderTop;
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        tops[i] = next;
        if (kMainWindowSections[i].headerId == LiftOffHeader && !liftOffShown) {
            continue;
        }
        next += kHeaderGap + (open[i] ? kMainWindowSections[i].height : 0);
    }
    return tops;
}

void BuildMainWindowControls(CDlgBase& dialog, const SkinRect&) {
    Builder b(dialog);
    BuildTitleAndFooter(b);
    BuildButtonAssignment(b);
    BuildBatteryAndPower(b);
    BuildMiddle(b);
    BuildSectionHeaders(b);
    BuildDpiSection(b);
    BuildLightingSection(b);
    BuildPointerSection(b);
    BuildReportRateSection(b);
    BuildLiftOffSection(b);
    BuildDebounceSection(b);
    ApplyMainWindowTexts(dialog);
}

void ApplyMainWindowTexts(CDlgBase& dialog) {
    for (const CaptionEntry& e : kCaptions) {
        SetCaption(NthControl(dialog, e.id, e.occurrence), Text(e.text));
    }
    SetCaption(dialog.FindControl(VersionText), Text(textid::Version) + u":" GM_VERSION);
}

void LayoutMainWindowSections(CDlgBase& dialog) {
    const ColumnState column = ReadColumn(dialog);
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        const MainWindowSection& section = kMainWindowSections[i];
        const int top = column.tops[i];
        if (CCheckButton* header = Header(dialog, section.headerId)) {
            header->SetBounds(Scaled(kColumnX, top, kColumnRight, top + kHeaderHeight));
        }
        for (const auto& c : dialog.ControlList(section.bodyList)) {
            if (const BodyOffset* o = FindOffset(section.bodyList, c->Id())) {
                c->SetBounds(BodyRect(*o, top));
            }
            c->SetVisible(column.open[i]);
        }
    }
}

void CollapseOtherSections(CDlgBase& dialog, std::uint32_t openedHeaderId) {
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
        return;
    }
}

void PlaceProfileTabs(CDlgBase& dialog, std::span<const int> shownProfiles) {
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

void ShowLiftOffSection(CDlgBase& dialog, bool shown) {
    if (CCheckButton* header = Header(dialog, LiftOffHeader)) {
        header->SetShown(shown);
        if (!shown) {
            header->SetChecked(false);
        }
    }
}

void SetDpiStepCount(CDlgBase& dialog, int stepCount) {
    for (const auto& c : dialog.ControlList(2)) {
        if (auto* bar = dynamic_cast<CVerticalSliderControl*>(c.get())) {
            bar->SetStepCount(stepCount);
        }
    }
}

void DrawMainWindowBackground(const CDlgBase& dialog, QPainter& p, const SkinRect& client) {
    p.fillRect(client.ToQRect(), FromColorRef(dialog.FrameAverageColour()));
    DrawImageStretched(p, LoadSkinImage(MainWindowFrameName()),
                       QRect(0, 0, kMainWindowDesignWidth, kMainWindowDesignHeight),
                       Scaled(0, 0, kMainWindowDesignWidth, kMainWindowDesignHeight).ToQRect());
    const SkinImage panel = LoadSkinImage(QStringLiteral("Frame_Lighting_Setting.bmp"));
    const QRect source(0, 0, 230, 82);
    constexpr std::array<std::array<int, 2>, 4> leftPanels{
        {{62, 176}, {311, 43}, {423, 82}, {550, 146}}};
    for (const auto& [top, height] : leftPanels) {
        DrawImageStretched(p, panel, source, Scaled(36, top, 36 + 230, top + height).ToQRect());
    }
    const ColumnState column = ReadColumn(dialog);
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        if (column.open[i]) {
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

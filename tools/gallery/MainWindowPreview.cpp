/*
 * Renders the main window's layout with sample content, one picture for each combination of open
 * sections. The dialog class builds its controls with the shared main window functions, fills them
 * from a default profile, and lets the section headers' check state decide what the layout shows.
 * RenderMainWindowLayouts loads the texts before it creates the window, because the sample filling
 * copies them into the controls. It then sets the headers, renders and saves for one state after
 * another on the same window, so changes to control values carry over to later pictures.
 */
#include "MainWindowPreview.h"

#include "base/TextIds.h"
#include "pages/MainWindowLayout.h"
#include "settings/Language.h"
#include "settings/SensorDpiTable.h"
#include "settings/SettingsModel.h"
#include "skin/ButtonControls.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <typeinfo>

namespace gm {

namespace {

using namespace mainid;

// Used both for the profile defaults and for the DPI table, since the profile's DPI settings are
// step indexes that only make sense in the matching table.
constexpr std::uint16_t kSampleSensor = 0x3395;
constexpr int kSampleLightingMode = 2; // speed and seven colours
constexpr int kSampleBattery = 64;

// Gives null both for an unknown id and for a control of another class. Many callers here use the
// result at once, so their ids must exist with the class they ask for.
template <class T> T* Find(const CDlgBase& dlg, std::uint32_t id) {
    return dynamic_cast<T*>(dlg.FindControl(id));
}

void Caption(const CDlgBase& dlg, std::uint32_t id, const std::u16string& text) {
    if (auto* label = Find<CStaticText>(dlg, id)) {
        label->SetCaption(text);
    }
}

void Hide(const CDlgBase& dlg, std::initializer_list<std::uint32_t> ids) {
    for (const std::uint32_t id : ids) {
        if (CControlBase* c = dlg.FindControl(id)) {
            c->SetShown(false);
        }
    }
}

std::u16string Number(int n) {
    return QString::number(n).toStdU16String();
}

// Controls that draw no picture of their own.
bool TakesNoImage(const CControlBase& c) {
    // typeid compares the exact class, so a control derived from one of these is still expected to
    // have a picture.
    return typeid(c) == typeid(CStaticText) || typeid(c) == typeid(CColorSelectButton) ||
           typeid(c) == typeid(CLinkButton);
}

// False covers both a file that cannot be opened and a text the loader rejects.
bool LoadEnglishTexts() {
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/lang/Lan_EN.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The length is passed explicitly because UTF-16 text contains zero bytes, which would end a C
    // string early.
    return LoadLanguageText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool Save(const QImage& image, const QString& path, QStringList& failures) {
    if (image.isNull() || !image.save(path)) {
        failures << path;
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

CMainWindowPreviewDlg::CMainWindowPreviewDlg() {
    SetWindowSize(geometry::Scaled(kMainWindowDesignWidth, UiScale),
                  geometry::Scaled(kMainWindowDesignHeight, UiScale));
    LoadFrameFromResource(MainWindowFrameName());
}

void CMainWindowPreviewDlg::InitUI(const SkinRect& client) {
    if (UiCreated()) {
        return;
    }
    // Set before the controls are built, so a nested call would return at once. The sample values
    // need the controls to exist, and the layout comes last to work on the filled window.
    SetUiCreated(true);
    BuildMainWindowControls(*this, client);
    ShowSampleProfile();
    LayoutMainWindowSections(*this);
}

void CMainWindowPreviewDlg::DrawWindow(QPainter& p, const SkinRect& client) {
    // Laid out again on every paint, then painted from back to front: the background has to come
    // before the controls or it would cover them.
    LayoutMainWindowSections(*this);
    PlaceProfileTabs(*this, m_shownProfiles);
    DrawMainWindowBackground(*this, p, client);
    DrawControls(p, client);
}

std::intptr_t CMainWindowPreviewDlg::OnMessage(std::uint32_t message, std::intptr_t first,
                                               std::intptr_t second) {
    // Here message carries the control's id and second the event. Clicks on section headers end
    // here; everything else goes to the base class.
    if (second == ev::Click && SectionOfHeader(message)) {
        CollapseOtherSections(*this, message);
        LayoutMainWindowSections(*this);
        RepaintAll();
        return 0;
    }
    return CDlgBase::OnMessage(message, first, second);
}

bool CMainWindowPreviewDlg::RepaintsWholeWindow(std::uint32_t controlId) const {
    // Opening a section moves the others, so repainting the header alone would leave stale pixels.
    return mainid::RepaintsWholeWindow(controlId) || SectionOfHeader(controlId).has_value();
}

void CMainWindowPreviewDlg::OpenSections(const std::vector<std::uint32_t>& headers) {
    for (const MainWindowSection& s : kMainWindowSections) {
        Find<CCheckButton>(*this, s.headerId)->SetChecked(false);
    }
    for (const std::uint32_t id : headers) {
        Find<CCheckButton>(*this, id)->SetChecked(true);
        // Runs once for each header, so an earlier one stays open only if the rule lets it stand
        // beside the later one. The order of the list therefore matters.
        CollapseOtherSections(*this, id);
    }
    LayoutMainWindowSections(*this);
}

QStringList CMainWindowPreviewDlg::MissingImages() const {
    QStringList missing;
    // Control lists are numbered from 1, hence the inclusive upper bound.
    for (int list = 1; list <= kControlListCount; ++list) {
        for (const auto& c : ControlList(list)) {
            if (!TakesNoImage(*c) && !c->SourceSize().isValid()) {
                missing << QStringLiteral("main window control %1").arg(c->Id());
            }
        }
    }
    return missing;
}

// What the window's refresh would show for a fresh first profile; the
// pages' own rules are not part of the layout, so this stands in for them.
void CMainWindowPreviewDlg::ShowSampleProfile() {
    ProfileRecord profile;
    ResetProfileToDefaults(profile, 0, kSampleSensor);
    SensorDpiTable table;
    SelectSensorDpiTable(table, kSampleSensor);

    for (int i = 0; i < ProfileTabCount; ++i) {
        FindControl(FirstProfileTab + static_cast<std::uint32_t>(i))
            ->SetText(TextTable.at(85 + static_cast<std::size_t>(i)));
    }
    for (int i = 0; i < AssignableButtonCount; ++i) {
        Find<CComboButton>(*this, FirstButtonCombo + static_cast<std::uint32_t>(i))
            ->SetValueText(TextTable.at(20 + static_cast<std::size_t>(i)));
    }

    // Set ahead of the levels below, which are step indexes within this count.
    SetDpiStepCount(*this, static_cast<int>(table.DpiStepCount));
    for (int k = 0; k < DpiLevelSlots; ++k) {
        const auto u = static_cast<std::uint32_t>(k);
        const std::uint16_t step = profile.XYSetting[static_cast<std::size_t>(k)];
        Find<CDPIValueShowControl>(*this, FirstDpiBar + u)->SetLevel(step);
        // The button takes its value in units of 50 DPI: 800 DPI is passed as 16.
        Find<CDPIRadioButton>(*this, FirstDpiButton + u)
            ->SetDpiValue(static_cast<int>(StepIndexToDpi(table, step) / 50));
        // Bit k belongs to slot k: a flag of 5 (binary 101) checks slots 0 and 2.
        Find<CCheckButton>(*this, FirstDpiCheck + u)->SetChecked((profile.DPIOffOnFlag >> k) & 1);
        Find<CColorSelectButton>(*this, FirstDpiColour + u)
            ->SetColour(profile.DPILevelIndication[static_cast<std::size_t>(k)]);
    }

    const LightingBlock& light = profile.Lighting;
    const auto mode = static_cast<std::size_t>(kSampleLightingMode);
    Find<CComboButton>(*this, LightingCombo)->SetValueText(Text(99 + mode));
    for (int k = 0; k < ColourSlotCount; ++k) {
        auto* slot =
            Find<CColorSelectCheckButton>(*this, FirstColourSlot + static_cast<std::uint32_t>(k));
        slot->SetColour(light.Lighting1FixedColor[mode][static_cast<std::size_t>(k)]);
        slot->SetChecked(light.Lighting1ColorSelected[mode][static_cast<std::size_t>(k)] != 0);
    }
    // These controls have no part in the sample mode: it has seven colours, so the eighth slot
    // goes, and neither brightness nor direction. A change of kSampleLightingMode needs a matching
    // change here.
    Hide(*this, {FirstColourSlot + 7, BrightnessSlider, BrightnessValue, BrightnessLabel,
                 BrightnessTrack, DirectionUp, DirectionDown, DirectionLabel});
    Find<CSliderControl>(*this, SpeedSlider)->SetStopIndex(light.Lighting1Speed[mode]);
    // Stops count from 0 but the caption counts from 1, so stop 0 reads "1".
    Caption(*this, SpeedValue, Number(light.Lighting1Speed[mode] + 1));

    const std::uint32_t rateBits = SharedSkinState().RadioSelection & 0x000F0000;
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Bits 16 to 19 stand for the four rate texts. The test is for equality, so 0x40000 shows
        // only the third text, while no bit or several bits set would hide all four.
        FindControl(FirstRateText + i)->SetShown(rateBits == (0x10000u << i));
    }
    // The stop and its caption are set separately, so they have to be changed together.
    Find<CSliderControl>(*this, DebounceSlider)->SetStopIndex(6);
    Caption(*this, DebounceValue, u"12ms");

    auto* battery = Find<CBattery>(*this, Battery);
    battery->SetLevel(kSampleBattery);
    Caption(*this, BatteryPercent, Number(kSampleBattery) + u"%");
    Find<CPowerManageButton>(*this, PowerFan)->SetPowerValue(6);
    Caption(*this, PowerTimeText, Text(textid::SleepAfter) + u"6" + Text(textid::Minutes));
    Find<CCheckButton>(*this, MoveLightingCheck)->SetChecked(true);
    Find<CCheckButton>(*this, MotionWakeupCheck)->SetChecked(true);
}

void CMainWindowPreviewDlg::ShowDpiLevels(const std::vector<std::pair<int, int>>& levels) {
    SensorDpiTable table;
    SelectSensorDpiTable(table, kSampleSensor);
    for (const auto& [slot, dpi] : levels) {
        const auto u = static_cast<std::uint32_t>(slot);
        std::uint16_t step = 0;
        // Climbs to the first step whose DPI is not below the request, so a value between two
        // steps is rounded up and one beyond the table ends on the last step. This relies on DPI
        // rising with the step index. The button then shows the table's DPI, not the requested
        // one.
        while (step + 1u < table.DpiStepCount &&
               StepIndexToDpi(table, step) < static_cast<std::uint32_t>(dpi)) {
            ++step;
        }
        Find<CDPIValueShowControl>(*this, FirstDpiBar + u)->SetLevel(step);
        Find<CDPIRadioButton>(*this, FirstDpiButton + u)
            ->SetDpiValue(static_cast<int>(StepIndexToDpi(table, step) / 50));
    }
    RepaintAll();
}

void RenderMainWindowLayouts(const QString& out, const QString& suffix, QStringList& failures) {
    if (!LoadEnglishTexts()) {
        // Recorded without returning, so a single run still produces the pictures and gathers the
        // other failures.
        failures << QStringLiteral("lang/Lan_EN.txt beside the gallery");
    }
    CMainWindowPreviewDlg window;
    window.ShowModeless();
    failures << window.MissingImages();

    const std::pair<const char*, std::vector<std::uint32_t>> states[] = {
        {"closed", {}},
        {"dpi", {DpiHeader}},
        {"lighting", {LightingHeader}},
        {"report_rate", {ReportRateHeader}},
        {"lift_off", {LiftOffHeader}},
        {"debounce", {DebounceHeader}},
        {"pointer", {PointerHeader}},
        {"dpi_lighting", {DpiHeader, LightingHeader}},
    };
    for (const auto& [name, open] : states) {
        window.OpenSections(open);
        Save(window.RenderToImage(), out + "/main_" + name + suffix, failures);
    }
    // Five-digit levels must be read whole on their buttons.
    window.ShowDpiLevels({{2, 12800}, {3, 26000}, {7, 26000}});
    // OpenSections touches only the headers, so the levels just set survive it. For the same
    // reason this picture comes after the loop: done earlier, the wide levels would show up in the
    // others.
    window.OpenSections({DpiHeader});
    Save(window.RenderToImage(), out + "/main_dpi_wide" + suffix, failures);
}

} // namespace gm

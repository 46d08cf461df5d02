#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace gm {

// Control ids of the main window's layout. Some ids name several controls
// (the button numbers share the mouse picture's id, the battery legend its
// labels); FindControl answers the first of them.
namespace mainid {

// Title bar and footer.
inline constexpr std::uint32_t Exit = 2001;
inline constexpr std::uint32_t Minimise = 2002;
inline constexpr std::uint32_t ProfileListButton = 3502;
inline constexpr std::uint32_t VersionText = 3021;
inline constexpr std::uint32_t DocumentationLink = 3503;
inline constexpr std::uint32_t FactoryReset = 2045;
inline constexpr std::uint32_t Apply = 2047;

// Left column: button assignment.
inline constexpr std::uint32_t ButtonsHeader = 3008;
inline constexpr std::uint32_t ButtonNumber = 3400;     // nine numbered markers
inline constexpr std::uint32_t FirstButtonCombo = 2013; // 2013..2021, buttons 0..8
inline constexpr int ButtonComboCount = 9;
inline constexpr int AssignableButtonCount = 5; // 2018..2021 are never shown
inline constexpr std::uint32_t MacroManager = 2062;

// Left column: battery and power saving.
inline constexpr std::uint32_t BatteryHeader = 3007;
inline constexpr std::uint32_t ProfilesHeader = 3009; // never shown
inline constexpr std::uint32_t PowerHeader = 3010;
inline constexpr std::uint32_t Battery = 3406;
inline constexpr std::uint32_t BatteryPercent = 3405;
inline constexpr std::uint32_t BatteryLegendDot = 3401; // three dots
inline constexpr std::uint32_t SmallLabel = 3402;       // legend texts and check labels
inline constexpr std::uint32_t PowerFan = 3500;
inline constexpr std::uint32_t PowerTimeText = 3407;
inline constexpr std::uint32_t MoveLightingCheck = 3501;
inline constexpr std::uint32_t MotionWakeupCheck = 3504;

// Middle: the mouse and the profiles.
inline constexpr std::uint32_t MousePicture = 3400;
inline constexpr std::uint32_t FirstProfileTab = 2049; // 2049..2053, profiles 0..4
inline constexpr int ProfileTabCount = 5;
inline constexpr std::uint32_t AddProfile = 2071;
inline constexpr std::uint32_t ProfileCombo = 3100;  // never shown
inline constexpr std::uint32_t EditProfile = 2068;   // never shown
inline constexpr std::uint32_t ExportProfile = 2069; // never shown
inline constexpr std::uint32_t ImportProfile = 2070; // never shown

// Right column: the headers of the collapsible sections.
inline constexpr std::uint32_t DpiHeader = 3001;
inline constexpr std::uint32_t LightingHeader = 3002;
inline constexpr std::uint32_t PointerHeader = 3003;
inline constexpr std::uint32_t ReportRateHeader = 3004;
inline constexpr std::uint32_t LiftOffHeader = 3011;
inline constexpr std::uint32_t DebounceHeader = 3012;

// DPI section, level k = 0..7 at first id + k.
inline constexpr int DpiLevelSlots = 8;
inline constexpr std::uint32_t FirstDpiCheck = 3260;
inline constexpr std::uint32_t FirstDpiColour = 3270;
inline constexpr std::uint32_t FirstDpiSlider = 3280; // never drawn; a drag on a bar moves it
inline constexpr std::uint32_t FirstDpiButton = 3290;
inline constexpr std::uint32_t FirstDpiBar = 3300;

// Lighting section.
inline constexpr std::uint32_t LightingCombo = 3120;
inline constexpr std::uint32_t ColoursLabel = 3161;
inline constexpr std::uint32_t BrightnessLabel = 3162;
inline constexpr std::uint32_t SpeedLabel = 3163;
inline constexpr std::uint32_t DirectionLabel = 3164;
inline constexpr std::uint32_t FirstColourSlot = 3180; // 3180..3187
inline constexpr int ColourSlotCount = 8;
inline constexpr std::uint32_t SpeedTrack = 3190;
inline constexpr std::uint32_t BrightnessTrack = 3191;
inline constexpr std::uint32_t SpeedSlider = 3200;
inline constexpr std::uint32_t SpeedValue = 3210;
inline constexpr std::uint32_t BrightnessSlider = 3220;
inline constexpr std::uint32_t BrightnessValue = 3230;
inline constexpr std::uint32_t DirectionUp = 3240;
inline constexpr std::uint32_t DirectionDown = 3250;

// Report rate section.
inline constexpr std::uint32_t Rate125 = 3030;
inline constexpr std::uint32_t Rate250 = 3031;
inline constexpr std::uint32_t Rate500 = 3032;
inline constexpr std::uint32_t Rate1000 = 3033;
inline constexpr std::uint32_t FirstRateText = 3142; // 3142..3145: 125 .. 1000 Hz

// Lift-off section.
inline constexpr std::uint32_t LiftOffLow = 3510;
inline constexpr std::uint32_t LiftOffHigh = 3511;
inline constexpr std::uint32_t LiftOffLowText = 3520;
inline constexpr std::uint32_t LiftOffHighText = 3521;

// Debounce section.
inline constexpr std::uint32_t DebounceSlider = 3530;
inline constexpr std::uint32_t DebounceTrack = 3531;
inline constexpr std::uint32_t DebounceValue = 3532;

// Pointer section.
inline constexpr std::uint32_t PointerSpeedLabel = 3133;
inline constexpr std::uint32_t MouseSettings = 3330; // never shown
inline constexpr std::uint32_t PointerSpeedTrack = 3139;
inline constexpr std::uint32_t PointerSpeedSlider = 2043;
inline constexpr std::uint32_t PointerSpeedValue = 3130;
inline constexpr std::uint32_t PrecisionCheck = 2030;
inline constexpr std::uint32_t PrecisionLabel = 3134;
inline constexpr std::uint32_t ScrollLabel = 3135;
inline constexpr std::uint32_t ScrollByLines = 2009;
inline constexpr std::uint32_t ScrollByPage = 2010;
inline constexpr std::uint32_t ScrollByLinesLabel = 3137;
inline constexpr std::uint32_t ScrollByPageLabel = 3136;
inline constexpr std::uint32_t ScrollSpeedTrack = 3140;
inline constexpr std::uint32_t ScrollSpeedSlider = 2041;
inline constexpr std::uint32_t ScrollSpeedValue = 3131;
inline constexpr std::uint32_t DoubleClickLabel = 3138;
inline constexpr std::uint32_t DoubleClickTrack = 3141;
inline constexpr std::uint32_t DoubleClickSlider = 2044;
inline constexpr std::uint32_t DoubleClickValue = 3132;

// Notification numbers the combos send their clicks under.
inline constexpr std::uint32_t ButtonComboMessage = 1028;
inline constexpr std::uint32_t ProfileComboMessage = 1124;
inline constexpr std::uint32_t LightingComboMessage = 1144;

// Clicks on these change far more than their own rectangle (the profile tabs
// 2049..2053 swap every page's values, the section headers fold pages open or
// shut), so the main window repaints as a whole after them.
inline constexpr std::array<std::uint32_t, 13> kWholeWindowRepaint{
    2040, 2049, 2050, 2051, 2052, 2053, 3001, 3002, 3003, 3004, 3007, 3008, 3009,
};

// The main window's answer to the skinned dialog's whole-window question.
constexpr bool RepaintsWholeWindow(std::uint32_t controlId) {
    return std::find(kWholeWindowRepaint.begin(), kWholeWindowRepaint.end(), controlId) !=
           kWholeWindowRepaint.end();
}

} // namespace mainid

} // namespace gm

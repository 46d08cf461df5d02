#pragma once

// The in-memory settings: plain records and fixed arrays addressed by
// position, exactly as they are stored in "config.ini" and the ".psf" files.

#include "macro/MacroKey.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace gm {

inline constexpr std::size_t ProfileSlotCount = 5;
inline constexpr std::size_t ButtonCount = 5;
inline constexpr std::size_t DpiLevelCount = 8;
inline constexpr std::size_t LightingModeCount = 10;
inline constexpr std::size_t LightingColorSlotCount = 10;
inline constexpr std::size_t DpiStepCapacity = 520;
inline constexpr std::size_t AppConfigPairCount = 17;
inline constexpr std::size_t ProfilePairCount = 20;

// Three bytes as stored and sent: button function codes, report-rate and
// lighting mode values.
using ThreeBytes = std::array<std::uint8_t, 3>;

// A colour as held in memory: red in bits 0-7, green 8-15, blue 16-23.
using RgbColor = std::uint32_t;
constexpr RgbColor MakeRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<RgbColor>(red) | static_cast<RgbColor>(green) << 8 |
           static_cast<RgbColor>(blue) << 16;
}

// A key text and a value text. Pairs are addressed by position; the key only
// travels with the pair through the files.
struct SettingPair {
    std::u16string key;
    std::u16string value;

    bool operator==(const SettingPair&) const = default;
};

// The application configuration, mirrored in "config.ini".
using AppConfigTable = std::array<SettingPair, AppConfigPairCount>;

// Positions of the configuration pairs.
enum AppConfigPosition : std::size_t {
    kConfigNeedPassword = 0,
    kConfigSensor = 1,
    kConfigPreST = 2,
    kConfigMacId = 3,
    kConfigDataChange = 4,
    kConfigCurrentProfile = 5,
    kConfigProfileShowCount = 6,
    kConfigProfileShowList0 = 7, // .. 11
    kConfigProfileSlot0URL = 12, // .. 16
};

// Positions of a profile's setting pairs.
enum ProfilePairPosition : std::size_t {
    kPairProfileName = 0,
    kPairGameFile0 = 1,
    kPairGameFile1 = 2,
    kPairGameFile2 = 3,
    kPairDoubleClickSpeed = 4,
    kPairPointerSpeed = 5,
    kPairAccelerationEnable = 6,
    kPairScrollWheelSpeed = 7,
    kPairScrollWheelPageEnable = 8,
    kPairTiltSpeed = 9,
    kPairSensitivityX = 10,
    kPairSensitivityY = 11,
    kPairXYSynchronous = 12,
    kPairXDpi = 13,
    kPairYDpi = 14,
    kPairMoveLightingOnOffMode = 15,
    kPairPowerDownTime = 16,
    kPairLiftDetectionHeight = 17,
    kPairKeyDebounce = 18,
    kPairMotionWakeup = 19,
};

// The function of one programmable button. The assignment owns its own copy
// of the macro it plays, so a library change never alters a stored profile.
struct ButtonAssignment {
    std::u16string KeyName;
    ThreeBytes KeyValue{};           // the button function code
    std::uint32_t MacroKeyIndex = 0; // library macro chosen for the button, 0 = none
    MacroKey ButtonMacro;

    bool operator==(const ButtonAssignment&) const = default;
};

struct LightingBlock {
    std::uint8_t Lighting1OffOn = 1;
    std::u16string Lighting1Name;
    // Byte 0 is the mode: 0..9 index the per-mode arrays below; the lighting
    // list also stores 10, which has no per-mode entry, so check before indexing.
    ThreeBytes Lighting1ModeValue{};
    std::array<std::uint8_t, LightingModeCount> Lighting1Speed{};
    std::array<std::uint8_t, LightingModeCount> Lighting1Brightness{};
    std::array<std::array<std::uint8_t, LightingColorSlotCount>, LightingModeCount>
        Lighting1ColorSelected{};
    std::array<std::array<RgbColor, LightingColorSlotCount>, LightingModeCount>
        Lighting1FixedColor{};
    std::array<std::uint8_t, LightingModeCount> Lighting1Direction{};
    std::uint8_t Lighting2OffOn = 1;
    std::u16string Lighting2Name;
    ThreeBytes Lighting2ModeValue{};
    std::uint8_t Lighting2Speed = 2;
    std::uint8_t Lighting2Brightness = 100;
    RgbColor Lighting2FixedColor = 0;

    bool operator==(const LightingBlock&) const = default;
};

// One stored profile, fields in file order.
struct ProfileRecord {
    std::array<SettingPair, ProfilePairCount> ProfileSettingPairs;
    std::array<ButtonAssignment, ButtonCount> Buttons;
    std::u16string PollingRateName;
    ThreeBytes PollingRateValue{}; // byte 0: 0 = 125 Hz, 1 = 250, 2 = 500, 3 = 1000
    LightingBlock Lighting;
    std::uint8_t DPIOffOnFlag = 0x7F;                     // bit i set = DPI level i enabled
    std::array<std::uint16_t, DpiLevelCount> XYSetting{}; // step index per level
    std::uint8_t CurrentDPILevel = 0;
    std::array<RgbColor, DpiLevelCount> DPILevelIndication{};
    std::uint8_t AngleSnap = 0;
    std::uint8_t LiftDetection = 0;

    bool operator==(const ProfileRecord&) const = default;
};

// ---- Defaults -------------------------------------------------------------

// Writes every default of a profile (names from TextTable) and then the DPI
// defaults of sensorId. profileIndex picks the default name.
void ResetProfileToDefaults(ProfileRecord& record, int profileIndex, std::uint16_t sensorId);

// The DPI fields of a profile for sensorId; XYSetting is left as it is for a
// sensor without a table.
void ApplySensorDpiDefaults(ProfileRecord& record, std::uint16_t sensorId);

// The 17 default pairs; the profile paths are userDataFolder + "config/defaultN.psf".
void ResetAppConfigToDefaults(AppConfigTable& table, const std::filesystem::path& userDataFolder);

// ---- Accessors of AppConfigTable ------------------------------------------

std::int32_t GetCurrentProfile(const AppConfigTable& table);
void SetCurrentProfile(AppConfigTable& table, std::int32_t index);
std::int32_t GetProfileShowCount(const AppConfigTable& table);
void SetProfileShowCount(AppConfigTable& table, std::int32_t count);
// position 0..4; other positions read 0 and are not written.
std::int32_t GetProfileShowList(const AppConfigTable& table, std::size_t position);
void SetProfileShowList(AppConfigTable& table, std::size_t position, std::int32_t profile);
std::uint16_t GetSensorValue(const AppConfigTable& table);
void SetSensorValue(AppConfigTable& table, std::uint16_t sensorId);
std::uint16_t GetPreSTValue(const AppConfigTable& table);
void SetPreSTValue(AppConfigTable& table, std::uint16_t value);
// Texts by position; positions above 16 give an empty text.
std::u16string GetConfigKey(const AppConfigTable& table, std::size_t position);
std::u16string GetConfigValue(const AppConfigTable& table, std::size_t position);
// The file path held by "ProfileSlot<i>URL" (empty for i above 4).
std::filesystem::path ProfileSlotPath(const AppConfigTable& table, std::size_t profile);

// ---- Accessors of ProfileRecord -------------------------------------------

// Texts by position; positions above 19 give an empty text.
std::u16string GetProfilePairKey(const ProfileRecord& record, std::size_t position);
std::u16string GetProfilePairValue(const ProfileRecord& record, std::size_t position);
// Numeric pairs: the value read by the C rules, written as "%d".
std::int32_t GetProfilePairNumber(const ProfileRecord& record, std::size_t position);
void SetProfilePairNumber(ProfileRecord& record, std::size_t position, std::int32_t value);
// Button 0..4; nullptr for any other number.
ButtonAssignment* GetButtonAssignment(ProfileRecord& record, int button);
const ButtonAssignment* GetButtonAssignment(const ProfileRecord& record, int button);
const std::u16string& GetLighting1Name(const ProfileRecord& record);
void SetLighting1Name(ProfileRecord& record, std::u16string name);
const std::u16string& GetLighting2Name(const ProfileRecord& record);
void SetLighting2Name(ProfileRecord& record, std::u16string name);

// The report rate in Hz of a rate code 0..3 (125..1000), 0 for an unknown code.
int ReportRateHz(std::uint8_t rateCode);
// The report rate in Hz of PollingRateValue byte 0.
int PollingRateHz(const ProfileRecord& record);

} // namespace gm

/*
 * Fills profile records and the config table with defaults and gives typed access to their text
 * values. Both keep their settings as key and value text at fixed positions, so the accessors
 * parse on each read and format on each write. ResetProfileToDefaults sets the pairs, buttons and
 * polling rate itself, then calls ResetLighting and ApplySensorDpiDefaults for the rest. The
 * number getters do no range check on what they parse; a caller that uses a result as an index
 * must check it first.
 */
#include "settings/SettingsModel.h"

#include "base/NumberText.h"
#include "base/TextConvert.h"
#include "base/TextIds.h"
#include "settings/Language.h"
#include "settings/SensorDpiTable.h"

#include <algorithm>

namespace gm {
namespace {

struct PairDefault {
    const char16_t* key;
    const char16_t* value;
};

// Copied by position in ResetProfileToDefaults, so the order here must match the kPair constants
// that index ProfileSettingPairs. An entry left out at the end would be a null pointer, which
// cannot be assigned to a string.
constexpr std::array<PairDefault, ProfilePairCount> kProfilePairDefaults{{
    {u"ProfileName", u""},
    {u"GameFile0", u""},
    {u"GameFile1", u""},
    {u"GameFile2", u""},
    {u"DoubleClickSpeed", u"6"},
    {u"PointerSpeed", u"5"},
    {u"AccelerationEnable", u"1"},
    {u"ScrollWheelSpeed", u"2"},
    {u"ScrollWheelPageEnable", u"0"},
    {u"TiltSpeed", u"2"},
    {u"Sensitivity_X", u"4"},
    {u"Sensitivity_Y", u"4"},
    {u"XYSynchronous", u"1"},
    {u"X_DPI", u"1"},
    {u"Y_DPI", u"1"},
    {u"MoveLightingOnOffMode", u"1"},
    {u"PowerDownTime", u"6"},
    {u"LiftDetectionHeight", u"2"},
    {u"KeyDebounce", u"12"},
    {u"MotionWakeup", u"1"},
}};

// Default buttons: left, right, middle, forward, back.
constexpr std::array<ThreeBytes, ButtonCount> kDefaultKeyValues{{
    {0x10, 0x01, 0x00},
    {0x10, 0x02, 0x00},
    {0x10, 0x04, 0x00},
    {0x10, 0x10, 0x00},
    {0x10, 0x08, 0x00},
}};

// One colour for each DPI level, in level order; copied whole into DPILevelIndication.
constexpr std::array<RgbColor, DpiLevelCount> kDefaultDpiColors{
    MakeRgb(0xFF, 0x00, 0x00), MakeRgb(0x00, 0xFF, 0x00), MakeRgb(0x7E, 0xD2, 0xFF),
    MakeRgb(0xFF, 0xFF, 0x00), MakeRgb(0xF1, 0x9E, 0xC2), MakeRgb(0xFF, 0xFF, 0xFF),
    MakeRgb(0xFF, 0x00, 0xFF), MakeRgb(0xFF, 0x7F, 0x27)};

// Clears the colour tables of all modes first and then fills in the few modes that start with
// colours, so nothing of an earlier setup survives a reset.
void ResetLighting(LightingBlock& l) {
    l.Lighting1OffOn = 1;
    l.Lighting1Name = Text(textid::Wave);
    l.Lighting1ModeValue = {1, 0, 0};
    l.Lighting1Speed.fill(1);
    l.Lighting1Brightness = {1, 1, 1, 3, 1, 1, 1, 1, 1, 1};
    for (auto& mode : l.Lighting1ColorSelected) {
        mode.fill(0);
    }
    for (auto& mode : l.Lighting1FixedColor) {
        mode.fill(0);
    }
    // Fills slots from 0 upward and marks each as selected. The two colours given for mode 7 take
    // slots 0 and 1, and its other slots stay unselected with colour 0. The list must not be
    // longer than a mode's slots, as nothing here checks it.
    const auto setColors = [&l](std::size_t mode, std::initializer_list<RgbColor> colors) {
        std::size_t slot = 0;
        for (RgbColor c : colors) {
            l.Lighting1ColorSelected[mode][slot] = 1;
            l.Lighting1FixedColor[mode][slot] = c;
            ++slot;
        }
    };
    setColors(2, {MakeRgb(0xFF, 0, 0), MakeRgb(0, 0xFF, 0), MakeRgb(0, 0, 0xFF),
                  MakeRgb(0, 0xFF, 0xFF), MakeRgb(0xFF, 0xFF, 0), MakeRgb(0xFF, 0, 0xFF),
                  MakeRgb(0xFF, 0xFF, 0xFF)});
    setColors(3, {MakeRgb(0xFF, 0, 0)});
    setColors(6, {MakeRgb(0xFF, 0, 0), MakeRgb(0, 0xFF, 0), MakeRgb(0, 0, 0xFF),
                  MakeRgb(0xFF, 0xFF, 0), MakeRgb(0, 0xFF, 0xFF), MakeRgb(0xFA, 0, 0xFA),
                  MakeRgb(0xFF, 0xFF, 0xFF), MakeRgb(0xFA, 0x46, 0xFF)});
    setColors(7, {MakeRgb(0xFF, 0, 0), MakeRgb(0xFA, 0, 0x6A)});
    l.Lighting1Direction.fill(0);
    // Mode 1 is the one mode that starts with direction 1, so this has to follow the fill.
    l.Lighting1Direction[1] = 1;
    l.Lighting2OffOn = 0;
    l.Lighting2Name = Text(textid::Wave);
    l.Lighting2ModeValue = {1, 0, 0};
    l.Lighting2Speed = 0;
    l.Lighting2Brightness = 0;
    l.Lighting2FixedColor = 0;
}

// "Sensor" and "PreST" are written as "0x%4X", which pads a value below
// 0x1000 with spaces after the "0x" ("0x  AB"); the C rules would read that
// as 0, so the padding is skipped to read back what was written.
std::uint16_t ParseHex16Field(std::u16string_view text) {
    // The length test comes first so that text[2] exists. "0x  AB" loses its prefix and then its
    // spaces and is parsed as "AB"; text with a digit right after the prefix goes to the parser
    // whole.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') &&
        text[2] == u' ') {
        text.remove_prefix(2);
        while (!text.empty() && text.front() == u' ') {
            text.remove_prefix(1);
        }
    }
    return static_cast<std::uint16_t>(ParseHex(text));
}

// A relative name with the index counted from 0, so profile 3 gets config/default3.psf.
std::u16string ProfileSlotFileText(std::size_t profile) {
    return u"config/default" + FormatDecimal(static_cast<std::int64_t>(profile)) + u".psf";
}

} // namespace

// The index affects only the default name and the sensor only the DPI levels; all other defaults
// are the same for every profile.
void ResetProfileToDefaults(ProfileRecord& record, int profileIndex, std::uint16_t sensorId) {
    for (std::size_t i = 0; i < ProfilePairCount; ++i) {
        record.ProfileSettingPairs[i].key = kProfilePairDefaults[i].key;
        record.ProfileSettingPairs[i].value = kProfilePairDefaults[i].value;
    }
    // Indexes 0 to 4 take consecutive text ids starting at FirstProfileName. Any other index gets
    // a number one higher, so 7 becomes "Profile8". The addition is unsigned because adding 1 to
    // the largest int would overflow.
    record.ProfileSettingPairs[kPairProfileName].value =
        profileIndex >= 0 && profileIndex < static_cast<int>(ProfileSlotCount)
            ? Text(textid::FirstProfileName + profileIndex)
            : u"Profile" + FormatDecimal(static_cast<std::int64_t>(
                               static_cast<std::uint32_t>(profileIndex) + 1u));
    for (std::size_t b = 0; b < ButtonCount; ++b) {
        ButtonAssignment& button = record.Buttons[b];
        // Relies on the button texts having consecutive ids in the same order as the rows of
        // kDefaultKeyValues; otherwise a button's name and its action would disagree.
        button.KeyName = Text(textid::LeftClick + static_cast<int>(b));
        button.KeyValue = kDefaultKeyValues[b];
        button.MacroKeyIndex = 0;
        button.ButtonMacro = MacroKey{};
    }
    record.PollingRateName = u"1000HZ";
    // The first byte is the rate code that ReportRateHz turns into 1000, so it must agree with the
    // name set above.
    record.PollingRateValue = {3, 0, 0};
    ResetLighting(record.Lighting);
    ApplySensorDpiDefaults(record, sensorId);
}

// Replaces only the DPI and sensor fields, leaving the name, buttons and lighting alone, so it can
// also be used on its own.
void ApplySensorDpiDefaults(ProfileRecord& record, std::uint16_t sensorId) {
    record.DPIOffOnFlag = 0xFF;
    // A sensor whose default levels lie beyond its own steps gets its last
    // step there instead, so that every stored level names a real step.
    SensorDpiTable table;
    // For an unsupported sensor the levels in XYSetting stay as they were, while the other fields
    // are still reset. Inside the branch the default levels cannot be null, as both functions look
    // up the same row.
    if (SelectSensorDpiTable(table, sensorId)) {
        const auto& levels = *SensorDefaultXYSetting(sensorId);
        for (std::size_t i = 0; i < DpiLevelCount; ++i) {
            // Sensor 0x3104 has 48 steps, so its defaults 41, 58 and 50 become 41, 47 and 47. The
            // subtraction cannot wrap, since every supported sensor has at least one step.
            record.XYSetting[i] = std::min<std::uint16_t>(
                levels[i], static_cast<std::uint16_t>(table.DpiStepCount - 1));
        }
    }
    record.CurrentDPILevel = 2;
    record.DPILevelIndication = kDefaultDpiColors;
    record.AngleSnap = 0;
    record.LiftDetection = 2;
}

// Writes key and value together, so it can fill an empty table as well as reset a used one.
void ResetAppConfigToDefaults(AppConfigTable& table, const std::filesystem::path& userDataFolder) {
    table[kConfigNeedPassword] = {u"NeedPassword", u"1"};
    table[kConfigSensor] = {u"Sensor", u"0x3395"};
    table[kConfigPreST] = {u"PreST", u"0xCC6A"};
    table[kConfigMacId] = {u"Mac_ID", u"0xFFFFFFFF"};
    table[kConfigDataChange] = {u"DataChange", u"0x1234"};
    table[kConfigCurrentProfile] = {u"CurrentProfile", u"0"};
    table[kConfigProfileShowCount] = {u"ProfileShowCount", u"3"};
    // The folder text always ends with a separator so that the file names
    // can simply follow it.
    std::u16string folder = FromUtf8(userDataFolder.string());
    // The empty test must come first, as back() may not be called on an empty string.
    if (folder.empty() || folder.back() != u'/') {
        folder += u'/';
    }
    // The show list starts as 0,1,2,3,4. With the count of 3 set above, profiles 0 to 2 are shown
    // and 3 and 4 are hidden.
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        const std::u16string n = FormatDecimal(static_cast<std::int64_t>(i));
        table[kConfigProfileShowList0 + i] = {u"ProfileShowList" + n, n};
        table[kConfigProfileSlot0URL + i] = {u"ProfileSlot" + n + u"URL",
                                             folder + ProfileSlotFileText(i)};
    }
}

std::int32_t GetCurrentProfile(const AppConfigTable& table) {
    return ParseDecimal(table[kConfigCurrentProfile].value);
}
void SetCurrentProfile(AppConfigTable& table, std::int32_t index) {
    table[kConfigCurrentProfile].value = FormatDecimal(index);
}
std::int32_t GetProfileShowCount(const AppConfigTable& table) {
    return ParseDecimal(table[kConfigProfileShowCount].value);
}
void SetProfileShowCount(AppConfigTable& table, std::int32_t count) {
    table[kConfigProfileShowCount].value = FormatDecimal(count);
}
// Returns 0 for a position outside the list, which is also a valid profile index, so a caller
// cannot tell the two apart and has to keep its position in range.
std::int32_t GetProfileShowList(const AppConfigTable& table, std::size_t position) {
    if (position >= ProfileSlotCount) {
        return 0;
    }
    return ParseDecimal(table[kConfigProfileShowList0 + position].value);
}
void SetProfileShowList(AppConfigTable& table, std::size_t position, std::int32_t profile) {
    // A position outside the list is ignored without a sign to the caller; writing it would
    // overwrite a neighbouring config pair or run past the table.
    if (position < ProfileSlotCount) {
        table[kConfigProfileShowList0 + position].value = FormatDecimal(profile);
    }
}
// Goes through ParseHex16Field, as GetPreSTValue does, because both values may hold padding after
// the "0x".
std::uint16_t GetSensorValue(const AppConfigTable& table) {
    return ParseHex16Field(table[kConfigSensor].value);
}
void SetSensorValue(AppConfigTable& table, std::uint16_t sensorId) {
    table[kConfigSensor].value = FormatHex4(sensorId);
}
std::uint16_t GetPreSTValue(const AppConfigTable& table) {
    return ParseHex16Field(table[kConfigPreST].value);
}
void SetPreSTValue(AppConfigTable& table, std::uint16_t value) {
    table[kConfigPreST].value = FormatHex4(value);
}
std::u16string GetConfigKey(const AppConfigTable& table, std::size_t position) {
    return position < AppConfigPairCount ? table[position].key : std::u16string();
}
std::u16string GetConfigValue(const AppConfigTable& table, std::size_t position) {
    return position < AppConfigPairCount ? table[position].value : std::u16string();
}
// An empty path stands for a slot that does not exist. The text is turned back into UTF-8, the
// reverse of what ResetAppConfigToDefaults did with the folder.
std::filesystem::path ProfileSlotPath(const AppConfigTable& table, std::size_t profile) {
    if (profile >= ProfileSlotCount) {
        return {};
    }
    return std::filesystem::path(ToUtf8(table[kConfigProfileSlot0URL + profile].value));
}

// Returns a copy, so the text stays valid after the record changes; an empty string can mean
// either an empty key or a position out of range.
std::u16string GetProfilePairKey(const ProfileRecord& record, std::size_t position) {
    return position < ProfilePairCount ? record.ProfileSettingPairs[position].key
                                       : std::u16string();
}
std::u16string GetProfilePairValue(const ProfileRecord& record, std::size_t position) {
    return position < ProfilePairCount ? record.ProfileSettingPairs[position].value
                                       : std::u16string();
}
std::int32_t GetProfilePairNumber(const ProfileRecord& record, std::size_t position) {
    return ParseDecimal(GetProfilePairValue(record, position));
}
void SetProfilePairNumber(ProfileRecord& record, std::size_t position, std::int32_t value) {
    if (position < ProfilePairCount) {
        record.ProfileSettingPairs[position].value = FormatDecimal(value);
    }
}
// The pointer leads into the record itself, so writes through it change the profile, and it must
// not outlive the record. It is null for a button number out of range.
ButtonAssignment* GetButtonAssignment(ProfileRecord& record, int button) {
    if (button < 0 || button >= static_cast<int>(ButtonCount)) {
        return nullptr;
    }
    return &record.Buttons[static_cast<std::size_t>(button)];
}
const ButtonAssignment* GetButtonAssignment(const ProfileRecord& record, int button) {
    // Shares the range check with the other overload. Casting const away does no harm here: that
    // overload only takes an address, and the result is const again on return.
    return GetButtonAssignment(const_cast<ProfileRecord&>(record), button);
}
// Returns a reference into the record, so a later SetLighting1Name changes the text a caller still
// holds; copy it to keep the old name.
const std::u16string& GetLighting1Name(const ProfileRecord& record) {
    return record.Lighting.Lighting1Name;
}
void SetLighting1Name(ProfileRecord& record, std::u16string name) {
    record.Lighting.Lighting1Name = std::move(name);
}
const std::u16string& GetLighting2Name(const ProfileRecord& record) {
    return record.Lighting.Lighting2Name;
}
void SetLighting2Name(ProfileRecord& record, std::u16string name) {
    record.Lighting.Lighting2Name = std::move(name);
}

// Only the first byte of the stored value decides the rate; PollingRateName is not consulted.
int PollingRateHz(const ProfileRecord& record) {
    return ReportRateHz(record.PollingRateValue[0]);
}

// Each code doubles the rate, from 125 for code 0 to 1000 for code 3. An unknown code gives 0, so
// check the result before dividing by it.
int ReportRateHz(std::uint8_t rateCode) {
    switch (rateCode) {
    case 0:
        return 125;
    case 1:
        return 250;
    case 2:
        return 500;
    case 3:
        return 1000;
    default:
        return 0;
    }
}

} // namespace gm

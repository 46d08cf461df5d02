#include "settings/SettingsStore.h"

#include "base/AtomicFile.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"

#include <utility>

namespace gm {

SettingsStore::SettingsStore(std::filesystem::path userDataFolder)
    : UserDataFolder(std::move(userDataFolder)) {}

std::filesystem::path SettingsStore::ConfigFolder() const {
    return UserDataFolder / "config";
}

std::filesystem::path SettingsStore::ConfigFilePath() const {
    return ConfigFolder() / "config.ini";
}

ProfileRecord& SettingsStore::CurrentProfile() {
    const std::int32_t index = GetCurrentProfile(AppConfig);
    return Profiles[index >= 0 && index < static_cast<int>(ProfileSlotCount)
                        ? static_cast<std::size_t>(index)
                        : 0];
}

const ProfileRecord& SettingsStore::CurrentProfile() const {
    return const_cast<SettingsStore*>(this)->CurrentProfile();
}

} // namespace gm

namespace gm {
namespace {

void Note(std::vector<std::string>& errors, const std::string& error) {
    if (!error.empty())
        errors.push_back(error);
}

} // namespace

bool WriteAllProfileFiles(const SettingsStore& store, std::string* error) {
    bool ok = true;
    std::string reasons;
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        std::string reason;
        if (!WriteProfileFile(store.Profiles[i], ProfileSlotPath(store.AppConfig, i), &reason)) {
            ok = false;
            if (reason.empty())
                reason = "cannot write profile " + std::to_string(i);
            reasons += (reasons.empty() ? "" : "\n") + reason;
        }
    }
    if (error)
        *error = reasons;
    return ok;
}

bool SaveConfigFile(const SettingsStore& store, std::string* error) {
    return SaveAppConfig(store.AppConfig, store.ConfigFilePath(), error);
}

// The start-up sequence. Differences from a plain "reset everything on any
// problem", each to keep what the user made:
// - A damaged config.ini is kept as config.ini.bad and replaced by defaults,
//   but the five profile files are then read as usual; only a profile that
//   cannot be read is reset (and its damaged file kept as NAME.bad).
// - "Sensor" is parsed before the profiles are read, so that a profile reset
//   here gets the DPI defaults of the sensor the configuration names.
// - Loaded indexes are repaired (RepairAppConfig, RepairProfileIndexes) in
//   memory; the files keep them until the next save.
StartupReport RunSettingsStartup(SettingsStore& store) {
    StartupReport report;
    std::string error;

    const FileReadResult config = LoadAppConfig(store.AppConfig, store.ConfigFilePath());
    if (config) {
        report.configLoaded = true;
        report.configRepaired = RepairAppConfig(store.AppConfig, store.UserDataFolder);
    } else {
        if (config.opened)
            report.configKeptAsBad = KeepAsBad(store.ConfigFilePath());
        ResetAppConfigToDefaults(store.AppConfig, store.UserDataFolder);
        if (!SaveAppConfig(store.AppConfig, store.ConfigFilePath(), &error))
            Note(report.writeErrors, error.empty() ? "cannot write config.ini" : error);
    }
    store.SensorId = GetSensorValue(store.AppConfig);

    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        const auto path = ProfileSlotPath(store.AppConfig, i);
        const FileReadResult read = ReadProfileFile(store.Profiles[i], path);
        if (read)
            continue;
        if (read.opened)
            report.profileKeptAsBad[i] = KeepAsBad(path);
        report.profileReset[i] = true;
        ResetProfileToDefaults(store.Profiles[i], static_cast<int>(i), store.SensorId);
        if (!WriteProfileFile(store.Profiles[i], path, &error))
            Note(report.writeErrors, error.empty() ? "cannot write " + path.string() : error);
    }

    const auto expectedPreST = static_cast<std::uint16_t>(~store.SensorId);
    if (GetPreSTValue(store.AppConfig) != expectedPreST) {
        report.sensorDefaultsApplied = true;
        SetPreSTValue(store.AppConfig, expectedPreST);
        // A start-up that finds another sensor has always recorded profile 0
        // as current in the config.ini it writes here; files depend on it.
        SetCurrentProfile(store.AppConfig, 0);
        if (!SaveConfigFile(store, &error))
            Note(report.writeErrors, error.empty() ? "cannot write config.ini" : error);
        for (ProfileRecord& record : store.Profiles)
            ApplySensorDpiDefaults(record, store.SensorId);
        if (!WriteAllProfileFiles(store, &error))
            Note(report.writeErrors, error);
    }

    SelectSensorDpiTable(store.DpiTable, store.SensorId);
    for (ProfileRecord& record : store.Profiles)
        RepairProfileIndexes(record, store.DpiTable);
    return report;
}

bool ChangeSensor(SettingsStore& store, std::uint16_t sensorId, std::string* error) {
    store.SensorId = sensorId;
    SetSensorValue(store.AppConfig, sensorId);
    SetPreSTValue(store.AppConfig, static_cast<std::uint16_t>(~sensorId));
    std::string configError, profileError;
    const bool configSaved = SaveConfigFile(store, &configError);
    for (ProfileRecord& record : store.Profiles)
        ApplySensorDpiDefaults(record, sensorId);
    const bool profilesSaved = WriteAllProfileFiles(store, &profileError);
    SelectSensorDpiTable(store.DpiTable, sensorId);
    if (error)
        *error =
            configError + (configError.empty() || profileError.empty() ? "" : "\n") + profileError;
    return configSaved && profilesSaved;
}

} // namespace gm

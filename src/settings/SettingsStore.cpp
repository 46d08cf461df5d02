#include "settings/SettingsStore.h"

#include "base/AtomicFile.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"

#include <cstdio>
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

std::string Hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

std::string ProfileLabel(std::size_t profile, const std::filesystem::path& path) {
    return "profile " + std::to_string(profile) + " (" + path.string() + ")";
}

void NoteWriteFailure(StartupReport& report, StartupItem item, const std::filesystem::path& file,
                      const std::string& error, const std::string& fallback, int profile = -1) {
    report.Add(item, StartupEvent::WriteFailed, file, error.empty() ? fallback : error, profile);
}

// A file that did not read: kept as NAME.bad when that can be done. One that
// was refused unread (not a regular file, or too large) says why.
void NoteDamaged(StartupReport& report, StartupItem item, const std::filesystem::path& file,
                 const std::string& label, const std::string& badName, const std::string& reason,
                 int profile = -1) {
    const std::string damaged = label + ": damaged" + (reason.empty() ? "" : " (" + reason + ")");
    if (KeepAsBad(file)) {
        report.Add(item, StartupEvent::KeptAsBad, file,
                   damaged + ", kept as " + badName + ", defaults written", profile);
    } else {
        report.Add(item, StartupEvent::Damaged, file,
                   damaged + ", could not be kept as " + file.filename().string() +
                       ".bad, defaults written",
                   profile);
    }
}

} // namespace

bool WriteAllProfileFiles(const SettingsStore& store, std::string* error) {
    FolderSyncBatch batch;
    bool ok = true;
    std::string reasons;
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        std::string reason;
        if (!WriteProfileFile(store.Profiles[i], ProfileSlotPath(store.AppConfig, i), &reason)) {
            ok = false;
            if (reason.empty()) {
                reason = "cannot write profile " + std::to_string(i);
            }
            reasons += (reasons.empty() ? "" : "\n") + reason;
        }
    }
    if (error) {
        *error = reasons;
    }
    return ok;
}

bool SaveConfigFile(const SettingsStore& store, std::string* error) {
    if (store.ChosenProfile >= 0 && store.ChosenProfile < static_cast<int>(ProfileSlotCount)) {
        AppConfigTable written = store.AppConfig;
        SetCurrentProfile(written, store.ChosenProfile);
        return SaveAppConfig(written, store.ConfigFilePath(), error);
    }
    return SaveAppConfig(store.AppConfig, store.ConfigFilePath(), error);
}

bool SaveSettingsFiles(const SettingsStore& store, std::string* configError,
                       std::string* profileError) {
    FolderSyncBatch batch;
    const bool configSaved = SaveConfigFile(store, configError);
    const bool profilesSaved = WriteAllProfileFiles(store, profileError);
    return configSaved && profilesSaved;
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
    const auto configPath = store.ConfigFilePath();

    const FileReadResult config = LoadAppConfig(store.AppConfig, configPath);
    if (config) {
        if (RepairAppConfig(store.AppConfig, store.UserDataFolder)) {
            report.Add(StartupItem::Config, StartupEvent::Repaired, configPath,
                       "config.ini: out-of-range values repaired");
        }
        // A copied or moved folder reads and writes its own profiles, never
        // the old folder's; config.ini takes the new paths at once, so this
        // is said once.
        const auto moved = RelocateProfileSlots(store.AppConfig, store.UserDataFolder);
        for (const RelocatedProfileSlot& slot : moved) {
            report.Add(StartupItem::Config, StartupEvent::Repaired, configPath,
                       "config.ini: profile " + std::to_string(slot.profile) + " named " +
                           slot.from.string() + ", outside this data folder; " + slot.to.string() +
                           " is used");
        }
        if (std::string error; !moved.empty() && !SaveConfigFile(store, &error)) {
            NoteWriteFailure(report, StartupItem::Config, configPath, error,
                             "cannot write config.ini");
        }
    } else {
        if (config.opened) {
            NoteDamaged(report, StartupItem::Config, configPath, "config.ini", "config.ini.bad",
                        config.reason);
        } else {
            report.Add(StartupItem::Config, StartupEvent::Created, configPath,
                       "config.ini: created with defaults");
        }
        ResetAppConfigToDefaults(store.AppConfig, store.UserDataFolder);
        if (std::string error; !SaveConfigFile(store, &error)) {
            NoteWriteFailure(report, StartupItem::Config, configPath, error,
                             "cannot write config.ini");
        }
    }
    store.SensorId = GetSensorValue(store.AppConfig);

    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        const auto path = ProfileSlotPath(store.AppConfig, i);
        const FileReadResult read = ReadProfileFile(store.Profiles[i], path);
        if (read) {
            continue;
        }
        const int profile = static_cast<int>(i);
        if (read.opened) {
            NoteDamaged(report, StartupItem::Profile, path, ProfileLabel(i, path), ".bad",
                        read.reason, profile);
        } else {
            report.Add(StartupItem::Profile, StartupEvent::Created, path,
                       ProfileLabel(i, path) + ": created with defaults", profile);
        }
        ResetProfileToDefaults(store.Profiles[i], profile, store.SensorId);
        if (std::string error; !WriteProfileFile(store.Profiles[i], path, &error)) {
            NoteWriteFailure(report, StartupItem::Profile, path, error,
                             "cannot write " + path.string(), profile);
        }
    }

    const auto expectedPreST = static_cast<std::uint16_t>(~store.SensorId);
    if (GetPreSTValue(store.AppConfig) != expectedPreST) {
        report.Add(StartupItem::Config, StartupEvent::SensorDefaults, configPath,
                   "sensor " + Hex4(store.SensorId) + ": DPI defaults applied to every profile");
        SetPreSTValue(store.AppConfig, expectedPreST);
        // A start-up that finds another sensor has always recorded profile 0
        // as current in the config.ini it writes here; files depend on it.
        SetCurrentProfile(store.AppConfig, 0);
        if (std::string error; !SaveConfigFile(store, &error)) {
            NoteWriteFailure(report, StartupItem::Config, configPath, error,
                             "cannot write config.ini");
        }
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            ApplySensorDpiDefaults(store.Profiles[i], store.SensorId);
            const auto path = ProfileSlotPath(store.AppConfig, i);
            if (std::string error; !WriteProfileFile(store.Profiles[i], path, &error)) {
                NoteWriteFailure(report, StartupItem::Profile, path, error,
                                 "cannot write profile " + std::to_string(i), static_cast<int>(i));
            }
        }
    }

    SelectSensorDpiTable(store.DpiTable, store.SensorId);
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        if (!RepairProfileIndexes(store.Profiles[i], store.DpiTable)) {
            continue;
        }
        const auto path = ProfileSlotPath(store.AppConfig, i);
        report.Add(StartupItem::Profile, StartupEvent::Repaired, path,
                   ProfileLabel(i, path) + ": out-of-range values repaired", static_cast<int>(i));
    }
    return report;
}

bool ChangeSensor(SettingsStore& store, std::uint16_t sensorId, std::string* error) {
    store.SensorId = sensorId;
    SetSensorValue(store.AppConfig, sensorId);
    SetPreSTValue(store.AppConfig, static_cast<std::uint16_t>(~sensorId));
    std::string configError, profileError;
    FolderSyncBatch batch;
    const bool configSaved = SaveConfigFile(store, &configError);
    for (ProfileRecord& record : store.Profiles) {
        ApplySensorDpiDefaults(record, sensorId);
    }
    const bool profilesSaved = WriteAllProfileFiles(store, &profileError);
    SelectSensorDpiTable(store.DpiTable, sensorId);
    if (error) {
        *error =
            configError + (configError.empty() || profileError.empty() ? "" : "\n") + profileError;
    }
    return configSaved && profilesSaved;
}

} // namespace gm

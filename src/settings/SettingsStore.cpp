#include "settings/SettingsStore.h"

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

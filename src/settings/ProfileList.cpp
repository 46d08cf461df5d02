/*
 * Changes the profile list held in a SettingsStore and turns the outcome into a
 * ProfileOperationResult. The show list in AppConfig has a position for each profile slot: the
 * first ProfileShowCount positions are the shown profiles, the rest are the hidden ones. Showing,
 * adding and deleting are therefore moves within that list plus a change of the count. Every check
 * that can refuse an operation runs before the model is touched. Add, rename, delete and import
 * then end in SaveEverything, while SwitchProfile and ShowProfile leave the files alone.
 */
#include "settings/ProfileList.h"

#include "base/AtomicFile.h"
#include "base/TextIds.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"

#include <algorithm>
#include <memory>

namespace gm {
namespace {

// Comes before every cast of a caller's index to size_t: a negative int would turn into a huge
// position in store.Profiles.
bool IsProfileIndex(int profile) {
    return profile >= 0 && profile < static_cast<int>(ProfileSlotCount);
}

// A refusal carries a text id for the window to show and no error text; Failed does the opposite,
// with notice 0 and the reason as text.
ProfileOperationResult Refused(int noticeText) {
    return {false, noticeText, {}};
}
ProfileOperationResult Failed(std::string error) {
    return {false, 0, std::move(error)};
}
ProfileOperationResult WriteFailed(std::string error) {
    return {false, 0, std::move(error), true};
}

ProfileOperationResult NoSuchProfile(int profile) {
    return Failed("no profile " + std::to_string(profile) + " (0..4)");
}

// A line break would split the profile's line in its file, and the next start
// would throw the whole profile away; such a name is refused like an empty one.
bool IsStorableProfileName(std::u16string_view name) {
    return !name.empty() && name.find_first_of(u"\r\n") == std::u16string_view::npos;
}

// config.ini and all five profile files, as after every change of the list.
ProfileOperationResult SaveEverything(SettingsStore& store) {
    std::string configError, profileError;
    // Both writes run before either result is tested, so a config.ini that cannot be written does
    // not keep the profile files from being saved.
    const bool configSaved = SaveConfigFile(store, &configError);
    const bool profilesSaved = WriteAllProfileFiles(store, &profileError);
    if (configSaved && profilesSaved) {
        return {};
    }
    // Only one reason is returned. The config.ini error wins when both writes failed; the profile
    // error is used only when config.ini was saved.
    return WriteFailed(!configSaved
                           ? (configError.empty() ? "cannot write config.ini" : configError)
                           : profileError);
}

} // namespace

std::vector<int> VisibleProfiles(const SettingsStore& store) {
    std::vector<int> shown;
    const int count = GetProfileShowCount(store.AppConfig);
    // The count is parsed from config text, so it is bounded here as well: a count above the slot
    // number stops at the last slot, and a negative one gives an empty list.
    for (int k = 0; k < count && k < static_cast<int>(ProfileSlotCount); ++k) {
        shown.push_back(GetProfileShowList(store.AppConfig, static_cast<std::size_t>(k)));
    }
    return shown;
}

int FirstHiddenProfile(const SettingsStore& store) {
    const int count = GetProfileShowCount(store.AppConfig);
    // The entry just past the shown ones is the first hidden profile. With the list 0,1,2,3,4 and
    // a count of 3 that is position 3, profile 3; with a count of 5 there is no such position.
    if (count < 0 || count >= static_cast<int>(ProfileSlotCount)) {
        return -1;
    }
    return GetProfileShowList(store.AppConfig, static_cast<std::size_t>(count));
}

ProfileOperationResult SwitchProfile(SettingsStore& store, int profile) {
    if (!IsProfileIndex(profile)) {
        return NoSuchProfile(profile);
    }
    SetCurrentProfile(store.AppConfig, profile);
    return {};
}

ProfileOperationResult ShowProfile(SettingsStore& store, int profile) {
    if (!IsProfileIndex(profile)) {
        return NoSuchProfile(profile);
    }
    const int count = GetProfileShowCount(store.AppConfig);
    std::size_t position = 0;
    while (position < ProfileSlotCount &&
           GetProfileShowList(store.AppConfig, position) != profile) {
        ++position;
    }
    if (position < static_cast<std::size_t>(count)) {
        return {};
    }
    // The start-up repair keeps the list a permutation of the five.
    if (position == ProfileSlotCount) {
        return Failed("profile " + std::to_string(profile) + " is not in the show list");
    }
    const auto first = static_cast<std::size_t>(std::max(count, 0));
    // Moves the hidden entries before the profile one place back, from the end so that none is
    // overwritten before it is copied. With the list 0,1,2,3,4, a count of 3 and profile 4, entry
    // 3 moves to position 4 and profile 4 takes position 3, giving 0,1,2,4,3 and a count of 4.
    for (std::size_t k = position; k > first; --k) {
        SetProfileShowList(store.AppConfig, k, GetProfileShowList(store.AppConfig, k - 1));
    }
    SetProfileShowList(store.AppConfig, first, profile);
    SetProfileShowCount(store.AppConfig, count + 1);
    return {};
}

ProfileOperationResult CanAddProfile(const SettingsStore& store) {
    if (FirstHiddenProfile(store) < 0) {
        return Refused(textid::AllProfilesShown);
    }
    return {};
}

ProfileOperationResult AddProfile(SettingsStore& store, std::u16string_view name) {
    if (auto allowed = CanAddProfile(store); !allowed) {
        return allowed;
    }
    if (!IsStorableProfileName(name)) {
        return Refused(textid::EmptyProfileName);
    }
    // Must be read before the count goes up; afterwards the same call would name the next hidden
    // profile, or -1.
    const int profile = FirstHiddenProfile(store);
    // The number comes out of the config text, so it is checked like a caller's index before it
    // selects a record.
    if (!IsProfileIndex(profile)) {
        return NoSuchProfile(profile);
    }
    // No entry has to move: the first hidden profile already sits right behind the shown ones, so
    // one more in the count shows it.
    SetProfileShowCount(store.AppConfig, GetProfileShowCount(store.AppConfig) + 1);
    ProfileRecord& record = store.Profiles[static_cast<std::size_t>(profile)];
    // The reset rewrites all pairs, the name included, so the typed name has to be stored after
    // it. The index 0 only picks a default name, which is replaced at once.
    ResetProfileToDefaults(record, 0, store.SensorId);
    record.ProfileSettingPairs[kPairProfileName].value = name;
    return SaveEverything(store);
}

ProfileOperationResult EditProfileName(SettingsStore& store, int profile,
                                       std::u16string_view name) {
    if (!IsProfileIndex(profile)) {
        return NoSuchProfile(profile);
    }
    if (!IsStorableProfileName(name)) {
        return Refused(textid::EmptyProfileName);
    }
    store.Profiles[static_cast<std::size_t>(profile)].ProfileSettingPairs[kPairProfileName].value =
        name;
    return SaveEverything(store);
}

ProfileOperationResult DeleteProfile(SettingsStore& store, int profile) {
    if (!IsProfileIndex(profile)) {
        return NoSuchProfile(profile);
    }
    // Tested before the list is searched, so the current profile gets this notice even if it is
    // not among the shown ones.
    if (profile == GetCurrentProfile(store.AppConfig)) {
        return Refused(textid::DeleteCurrentProfile);
    }
    const std::vector<int> shown = VisibleProfiles(store);
    std::size_t position = 0;
    while (position < shown.size() && shown[position] != profile) {
        ++position;
    }
    // Only a shown profile can be deleted, and one always stays shown.
    if (position == shown.size()) {
        return Failed("profile " + std::to_string(profile) + " is not shown");
    }
    if (shown.size() <= 1) {
        return Failed("the last shown profile cannot be deleted");
    }
    // Closes the gap from front to back, then puts the profile last. With 0,1,2,3,4 and a count of
    // 3, deleting 1 gives 0,2,3,4,1 and a count of 2; the next add then takes profile 3, not the
    // one just deleted.
    for (std::size_t k = position; k + 1 < ProfileSlotCount; ++k) {
        SetProfileShowList(store.AppConfig, k, GetProfileShowList(store.AppConfig, k + 1));
    }
    SetProfileShowList(store.AppConfig, ProfileSlotCount - 1, profile);
    SetProfileShowCount(store.AppConfig, static_cast<std::int32_t>(shown.size()) - 1);
    return SaveEverything(store);
}

ProfileOperationResult ImportProfile(SettingsStore& store, int profile,
                                     const std::filesystem::path& file) {
    if (!IsProfileIndex(profile)) {
        return NoSuchProfile(profile);
    }
    ProfileRecord& record = store.Profiles[static_cast<std::size_t>(profile)];
    // The file is read into a copy, so the stored profile stays as it was until both the read and
    // the name check have passed.
    auto scratch = std::make_unique<ProfileRecord>(record);
    const FileReadResult read = ReadProfileFile(*scratch, file);
    if (!read) {
        // A reason without a line number is a failure not tied to one line, and is shown as it
        // stands. Otherwise the message tells a file that opened but did not parse from one that
        // could not be opened.
        if (read.failedLine == 0 && !read.reason.empty()) {
            return Failed(read.reason);
        }
        return Failed(read.opened ? file.string() + ": not a profile file (line " +
                                        std::to_string(read.failedLine) +
                                        (read.reason.empty() ? "" : "; " + read.reason) + ")"
                                  : "cannot read " + file.string());
    }
    // Counts UTF-16 units: 255 pass, 256 are refused. It has to come before the move below, which
    // replaces the profile.
    const std::size_t nameLength = scratch->ProfileSettingPairs[kPairProfileName].value.size();
    if (nameLength > kProfileNameLimit) {
        return Failed(file.string() + ": the profile name is " + std::to_string(nameLength) +
                      " characters long, more than the " + std::to_string(kProfileNameLimit) +
                      " a profile may have");
    }
    record = std::move(*scratch);
    // Runs before the save so that the repaired indexes reach the file too. They are fitted to the
    // DPI table now in the store, whatever sensor the imported file was made with.
    RepairProfileIndexes(record, store.DpiTable);
    return SaveEverything(store);
}

ProfileOperationResult ExportProfile(const SettingsStore& store, int profile,
                                     const std::filesystem::path& file) {
    if (!IsProfileIndex(profile)) {
        return NoSuchProfile(profile);
    }
    std::string error;
    if (!WriteOutputFile(file, SerializeProfile(store.Profiles[static_cast<std::size_t>(profile)]),
                         &error)) {
        return WriteFailed(error.empty() ? "cannot write " + file.string() : error);
    }
    return {};
}

} // namespace gm

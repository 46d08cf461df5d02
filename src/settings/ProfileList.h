#pragma once

// The profile list the window shows: switch, add, edit name, delete, import
// and export. Each operation changes the model and writes the files; the
// window shows the refusal it returns and refreshes.

#include "base/TextIds.h"
#include "settings/SettingsStore.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gm {

// A refusal's notice has the title Text(textid::Attention), except the empty
// name's, whose title is "警告!".
struct ProfileOperationResult {
    bool ok = true;
    int noticeText = 0; // a refusal to show, 0 for none
    std::string error;  // why a file could not be read or written
    // A file was not written; for everything but an export the change itself
    // was made, so the model no longer matches the files.
    bool writeFailed = false;

    explicit operator bool() const { return ok; }
};

// The profile indexes shown, in slot order (the first "ProfileShowCount"
// entries of the show list).
std::vector<int> VisibleProfiles(const SettingsStore& store);

// The profile an "add" makes visible; -1 when all five are shown.
int FirstHiddenProfile(const SettingsStore& store);

// Sets "CurrentProfile"; writes nothing (the save that follows sending the
// profile to the mouse stores it).
ProfileOperationResult SwitchProfile(SettingsStore& store, int profile);

// Shows a hidden profile at the end of the shown ones, settings untouched;
// a shown one stays where it is. Writes nothing, as a switch does.
ProfileOperationResult ShowProfile(SettingsStore& store, int profile);

// Refused with textid::AllProfilesShown when five profiles are shown; the window
// asks this before it opens the name dialog.
ProfileOperationResult CanAddProfile(const SettingsStore& store);

// Resets the first hidden profile, names it and shows it; writes config.ini
// and all profile files. An empty name, or one holding a line break, is refused with
// textid::EmptyProfileName.
ProfileOperationResult AddProfile(SettingsStore& store, std::u16string_view name);

ProfileOperationResult EditProfileName(SettingsStore& store, int profile, std::u16string_view name);

// Hides a shown profile (it moves to the end of the show list); its settings
// stay until it is added again. The current profile is refused with
// textid::DeleteCurrentProfile.
ProfileOperationResult DeleteProfile(SettingsStore& store, int profile);

// Reads file into profile; the profile is replaced only when the whole file
// reads, otherwise it stays as it was and the result says why.
ProfileOperationResult ImportProfile(SettingsStore& store, int profile,
                                     const std::filesystem::path& file);

ProfileOperationResult ExportProfile(const SettingsStore& store, int profile,
                                     const std::filesystem::path& file);

} // namespace gm

#pragma once

// The programs a profile follows. Each of a profile's three program fields
// holds one program, or nothing:
// - an absolute path ("/usr/games/quake") matches the process running that
//   executable (also when the path is a link to it);
// - a bare file name ("quake", "game.exe") matches the executable's file
//   name, and a name ending in .exe also matches, in any case, the Windows
//   program a Wine or Proton process runs;
// - a Windows path ("C:\\Games\\game.exe") counts as its file name, since
//   the same game sits under another drive letter in every prefix.
// When programs of several profiles match, an absolute path wins over a
// name, then the lower profile.

#include "focus/ProcessIdentity.h"
#include "settings/SettingsModel.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm::focus {

inline constexpr std::size_t ProgramSlotCount = 3;

// The field of program slot 0..2.
ProfilePairPosition ProgramSlotPair(std::size_t slot);

// The program of a profile's slot as UTF-8, empty when unused.
std::string LinkedProgram(const ProfileRecord& profile, std::size_t slot);

// One link in the form it is compared in.
struct ProgramKey {
    bool absolute = false;
    std::string text; // normalised path, or the file name (folded when it ends in .exe)

    bool operator==(const ProgramKey&) const = default;
};

// Empty when the text names no program (empty, or only a folder).
std::optional<ProgramKey> KeyOfProgram(std::string_view program);

struct ProgramLink {
    int profile = 0;
    std::size_t slot = 0;
    ProgramKey key;
    // For an absolute path: the executable it resolves to, when that differs.
    std::string resolved;
};

// Every link of the five profiles. resolveLinks follows symbolic links of
// absolute paths on the file system (the kernel names a process by its real
// executable); tests leave it off.
std::vector<ProgramLink> CollectLinks(const std::array<ProfileRecord, ProfileSlotCount>& profiles,
                                      bool resolveLinks = true);

// The profile whose links match the process, or -1.
int MatchProfile(const std::vector<ProgramLink>& links, const ProcessIdentity& process);

// Another profile that already links the program: its index, or -1. A
// program may be linked to one profile only, or focusing it could not say
// which profile to take. With `shown`, only those profiles count: a deleted
// profile's fields are reset when it is added again, so its links are dead.
int ProfileLinkingElsewhere(const std::array<ProfileRecord, ProfileSlotCount>& profiles,
                            int profile, std::string_view program,
                            const std::vector<int>* shown = nullptr);

enum class LinkRefusal {
    None,
    NotAProgram,
    NoSuchProfile,
    NoSuchSlot,
    LinkedElsewhere,
    LineBreak,
    HiddenProfile,
};

struct LinkResult {
    LinkRefusal refusal = LinkRefusal::None;
    int otherProfile = -1; // for LinkedElsewhere
    std::size_t slot = 0;  // where the program went
    explicit operator bool() const { return refusal == LinkRefusal::None; }
};

// Puts the program into the profile's slot; without a slot, into the slot
// that already holds it, else the first empty one, else refused (NoSuchSlot).
// With `shown`, a profile outside it is refused (HiddenProfile) and only the
// shown ones can hold the program already.
LinkResult LinkProgram(std::array<ProfileRecord, ProfileSlotCount>& profiles, int profile,
                       std::string_view program, std::optional<std::size_t> slot,
                       const std::vector<int>* shown = nullptr);

// Empties one slot, or all three. False for a bad index.
bool UnlinkProgram(std::array<ProfileRecord, ProfileSlotCount>& profiles, int profile,
                   std::optional<std::size_t> slot);

// A sentence saying why a link was refused; profileName names the other profile.
std::string LinkRefusalText(const LinkResult& result, std::string_view otherProfileName);

} // namespace gm::focus

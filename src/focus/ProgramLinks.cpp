/*
 * Stores program links in the profiles' setting fields and finds the profile that a running
 * process belongs to. Link text is reduced to a ProgramKey by KeyOfProgram, and both conflict
 * checks and matching compare keys, so different spellings of one program meet. CollectLinks
 * flattens the profiles into a list in profile and slot order, and MatchProfile relies on that
 * order. The list is a snapshot: after LinkProgram or UnlinkProgram it must be collected again.
 */
#include "focus/ProgramLinks.h"

#include "base/TextConvert.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace gm::focus {
namespace {

// Folds byte by byte; in the C locale only ASCII letters change, so UTF-8 sequences stay whole.
std::string Folded(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

bool EndsWithExeFolded(std::string_view folded) {
    return folded.size() > 4 && folded.ends_with(".exe");
}

// Either a backslash anywhere or a drive letter, a colon and something after it: "C:game.exe"
// counts, "C:" alone does not.
bool IsWindowsPath(std::string_view program) {
    return program.find('\\') != std::string_view::npos ||
           (program.size() > 2 && program[1] == ':' &&
            std::isalpha(static_cast<unsigned char>(program[0])));
}

bool ValidProfile(int profile) {
    return profile >= 0 && profile < static_cast<int>(ProfileSlotCount);
}

std::string_view BaseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

ProfilePairPosition ProgramSlotPair(std::size_t slot) {
    // Relies on the program fields being consecutive positions from kPairGameFile0 on. It does not
    // check the slot, so callers must keep it below ProgramSlotCount.
    return static_cast<ProfilePairPosition>(kPairGameFile0 + slot);
}

std::string LinkedProgram(const ProfileRecord& profile, std::size_t slot) {
    if (slot >= ProgramSlotCount) {
        return {};
    }
    return ToUtf8(profile.ProfileSettingPairs[ProgramSlotPair(slot)].value);
}

std::optional<ProgramKey> KeyOfProgram(std::string_view program) {
    if (program.empty()) {
        return std::nullopt;
    }
    if (program.front() == '/') {
        // Works on the text alone, without the file system: "/usr/games/../bin/quake" becomes
        // "/usr/bin/quake". A trailing slash survives, which is what the next test looks for.
        std::string normal = std::filesystem::path(program).lexically_normal().string();
        if (normal.ends_with('/')) {
            return std::nullopt; // a folder is no program
        }
        return ProgramKey{true, std::move(normal)};
    }
    std::string name = IsWindowsPath(program) ? WindowsFileName(program) : std::string(program);
    if (name.empty() || name.find('/') != std::string::npos) {
        return std::nullopt; // a relative path depends on where it is run from
    }
    // Only .exe names lose their case: "Game.EXE" becomes "game.exe", while "Quake" and "quake"
    // remain two programs.
    if (std::string folded = Folded(name); EndsWithExeFolded(folded)) {
        return ProgramKey{false, std::move(folded)};
    }
    return ProgramKey{false, std::move(name)};
}

std::vector<ProgramLink> CollectLinks(const std::array<ProfileRecord, ProfileSlotCount>& profiles,
                                      bool resolveLinks) {
    std::vector<ProgramLink> links;
    for (std::size_t p = 0; p < ProfileSlotCount; ++p) {
        for (std::size_t slot = 0; slot < ProgramSlotCount; ++slot) {
            const std::optional<ProgramKey> key = KeyOfProgram(LinkedProgram(profiles[p], slot));
            if (!key) {
                continue;
            }
            ProgramLink link{static_cast<int>(p), slot, *key, {}};
            if (key->absolute && resolveLinks) {
                std::error_code error;
                // Fails for a program that is not installed or cannot be reached; the link is then
                // kept with its written path only.
                const auto real = std::filesystem::canonical(key->text, error);
                if (!error && real.string() != key->text) {
                    link.resolved = real.string();
                }
            }
            links.push_back(std::move(link));
        }
    }
    return links;
}

int MatchProfile(const std::vector<ProgramLink>& links, const ProcessIdentity& process) {
    const std::string exeName(BaseName(process.exe));
    const std::string windowsName = Folded(WindowsProgramName(process.args));
    // A name match is only remembered, because a later absolute path may still win. If profile 1
    // links "quake" and profile 3 links "/usr/games/quake", a process running that file gets 3.
    // The first name found stays, which gives the lower profile.
    int byName = -1;
    for (const ProgramLink& link : links) {
        if (link.key.absolute) {
            // An unknown executable must be ruled out first: resolved is empty when the path
            // resolves to itself, so two empty strings would otherwise match.
            if (!process.exe.empty() &&
                (process.exe == link.key.text || process.exe == link.resolved)) {
                return link.profile;
            }
            continue;
        }
        if (byName >= 0) {
            continue;
        }
        // The process's file name is compared as it is, but its Windows name was folded above,
        // like the .exe keys.
        if ((!exeName.empty() && exeName == link.key.text) ||
            (!windowsName.empty() && windowsName == link.key.text)) {
            byName = link.profile;
        }
    }
    return byName;
}

int ProfileLinkingElsewhere(const std::array<ProfileRecord, ProfileSlotCount>& profiles,
                            int profile, std::string_view program, const std::vector<int>* shown) {
    const std::optional<ProgramKey> key = KeyOfProgram(program);
    if (!key) {
        return -1;
    }
    for (std::size_t p = 0; p < ProfileSlotCount; ++p) {
        // The profile itself is skipped, so linking a program again where it already is makes no
        // conflict.
        if (static_cast<int>(p) == profile ||
            (shown != nullptr &&
             std::find(shown->begin(), shown->end(), static_cast<int>(p)) == shown->end())) {
            continue;
        }
        for (std::size_t slot = 0; slot < ProgramSlotCount; ++slot) {
            // An unused slot has no key and key is known to hold one, so empty fields never
            // compare equal.
            if (KeyOfProgram(LinkedProgram(profiles[p], slot)) == key) {
                return static_cast<int>(p);
            }
        }
    }
    return -1;
}

LinkResult LinkProgram(std::array<ProfileRecord, ProfileSlotCount>& profiles, int profile,
                       std::string_view program, std::optional<std::size_t> slot,
                       const std::vector<int>* shown) {
    // All refusals return before the single write at the end, so a refused link leaves the
    // profiles as they were. This check comes first because the index is later used on the array
    // unchecked.
    if (!ValidProfile(profile)) {
        return {LinkRefusal::NoSuchProfile};
    }
    if (shown != nullptr && std::find(shown->begin(), shown->end(), profile) == shown->end()) {
        return {LinkRefusal::HiddenProfile};
    }
    if (slot && *slot >= ProgramSlotCount) {
        return {LinkRefusal::NoSuchSlot};
    }
    // A line break would split the profile file's line and lose the profile.
    if (program.find_first_of("\r\n") != std::string_view::npos) {
        return {LinkRefusal::LineBreak};
    }
    const std::optional<ProgramKey> key = KeyOfProgram(program);
    if (!key) {
        return {LinkRefusal::NotAProgram};
    }
    if (const int other = ProfileLinkingElsewhere(profiles, profile, program, shown); other >= 0) {
        return {LinkRefusal::LinkedElsewhere, other};
    }
    ProfileRecord& record = profiles[static_cast<std::size_t>(profile)];
    if (!slot) {
        // The whole record is searched for the same program before an empty slot is considered:
        // with slots "", "quake" and "", linking "quake" reuses slot 1 rather than filling slot 0
        // with a duplicate. A slot given by the caller skips both loops, and what it held is
        // replaced.
        for (std::size_t s = 0; s < ProgramSlotCount && !slot; ++s) {
            if (KeyOfProgram(LinkedProgram(record, s)) == key) {
                slot = s;
            }
        }
        for (std::size_t s = 0; s < ProgramSlotCount && !slot; ++s) {
            if (LinkedProgram(record, s).empty()) {
                slot = s;
            }
        }
        if (!slot) {
            return {LinkRefusal::NoSuchSlot};
        }
    }
    // Stores the text as given, not its key, so the user's spelling and case are kept; the key is
    // worked out again at each comparison.
    record.ProfileSettingPairs[ProgramSlotPair(*slot)].value = FromUtf8(program);
    return {LinkRefusal::None, -1, *slot};
}

bool UnlinkProgram(std::array<ProfileRecord, ProfileSlotCount>& profiles, int profile,
                   std::optional<std::size_t> slot) {
    if (!ValidProfile(profile) || (slot && *slot >= ProgramSlotCount)) {
        return false;
    }
    ProfileRecord& record = profiles[static_cast<std::size_t>(profile)];
    for (std::size_t s = 0; s < ProgramSlotCount; ++s) {
        // Without a slot the condition holds for each pass, so all the program fields are cleared;
        // one that is already empty still counts as success.
        if (!slot || *slot == s) {
            record.ProfileSettingPairs[ProgramSlotPair(s)].value.clear();
        }
    }
    return true;
}

std::string LinkRefusalText(const LinkResult& result, std::string_view otherProfileName) {
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a new refusal. The return after the switch covers values outside the enumeration.
    switch (result.refusal) {
    case LinkRefusal::None:
        return {};
    case LinkRefusal::NotAProgram:
        return "not a program: give an absolute path or a file name";
    case LinkRefusal::NoSuchProfile:
        return "no such profile (0..4)";
    case LinkRefusal::NoSuchSlot:
        return "no free program slot (give --slot 0..2 to replace one)";
    case LinkRefusal::LineBreak:
        return "a program name cannot hold a line break";
    case LinkRefusal::HiddenProfile:
        return "the profile is deleted (hidden): add it again first";
    case LinkRefusal::LinkedElsewhere:
        return "the program is already linked to profile " + std::to_string(result.otherProfile) +
               " \"" + std::string(otherProfileName) + "\"";
    }
    return {};
}

} // namespace gm::focus

/*
 * Links programs to profiles, unlinks them and lists the links a store holds. Both commands check
 * the slot, the word count and the profile number first, then take one of two paths. If there is a
 * running window, the request is handed to it and the command ends there. Otherwise the user data
 * is opened, changed in memory and written back as profile files.
 */
#include "cli/ProgramLinkCommands.h"

#include "base/NumberText.h"
#include "base/TextConvert.h"
#include "cli/TerminalText.h"
#include "focus/ProgramLinks.h"
#include "settings/ProfileList.h"
#include "settings/SettingsStore.h"
#include "settings/UserData.h"

#include <memory>

namespace gm::cli {
namespace {

// --slot K: nullopt when absent; false after a usage error.
bool TakeSlot(CliContext& context, std::optional<std::size_t>& slot, int* exitCode) {
    // Tells a --slot without its value, which is an error, from no --slot, which succeeds and
    // leaves slot empty.
    bool missing = false;
    const auto text = context.args.TakeValue("--slot", &missing);
    if (missing) {
        *exitCode = context.UsageError("--slot needs a number 0..2");
        return false;
    }
    if (!text) {
        return true;
    }
    // Only these three texts pass, so "01" and "+1" are refused and the subtraction gives 0 to 2.
    if (*text == "0" || *text == "1" || *text == "2") {
        slot = static_cast<std::size_t>((*text)[0] - '0');
        return true;
    }
    *exitCode = context.UsageError("--slot needs a number 0..2, not " + *text);
    return false;
}

// The number indexes Profiles directly, so callers must rule out a negative one first.
std::string ProfileName(const SettingsStore& store, int profile) {
    return ToUtf8(
        GetProfilePairValue(store.Profiles[static_cast<std::size_t>(profile)], kPairProfileName));
}

std::string SlotText(std::optional<std::size_t> slot) {
    return slot ? "slot " + std::to_string(*slot) : "every slot";
}

} // namespace

// The links come ordered by profile, then by slot; empty slots are skipped, so each entry carries
// its own profile and slot numbers.
std::vector<RunningWindow::ProgramLink> ProgramLinksOf(const SettingsStore& store) {
    std::vector<RunningWindow::ProgramLink> links;
    for (std::size_t p = 0; p < ProfileSlotCount; ++p) {
        for (std::size_t slot = 0; slot < focus::ProgramSlotCount; ++slot) {
            if (std::string program = focus::LinkedProgram(store.Profiles[p], slot);
                !program.empty()) {
                links.push_back({static_cast<int>(p), static_cast<int>(slot), std::move(program)});
            }
        }
    }
    return links;
}

int RunProfileLink(CliContext& context) {
    int exitCode = kExitOk;
    std::optional<std::size_t> slot;
    std::vector<std::string> words;
    // The || stops at the first failure, so only one error is reported and exitCode belongs to it.
    if (!TakeSlot(context, slot, &exitCode) || !context.ExpectWords(3, words, &exitCode)) {
        return exitCode;
    }
    const auto profile = ParseProfileNumber(words[1]);
    if (!profile) {
        return context.Failure("N is a profile number 0..4, not " + words[1]);
    }
    const std::string& program = words[2];
    // This path returns before the data folder is opened. The window takes the slot as an int,
    // with -1 for a slot that was not given.
    if (RunningWindow* window = context.Window()) {
        if (const auto answer =
                window->LinkProgram(*profile, program, slot ? static_cast<int>(*slot) : -1);
            !answer) {
            return context.Failure(answer.error);
        }
        context.out << "profile " << *profile << " follows " << TerminalText(FromUtf8(program))
                    << " (in the running window)\n";
        return kExitOk;
    }
    auto data = std::make_unique<UserData>();
    if (!context.OpenUserData(*data, &exitCode)) {
        return exitCode;
    }
    SettingsStore& store = data->store;
    const std::vector<int> shown = VisibleProfiles(store);
    const focus::LinkResult result =
        focus::LinkProgram(store.Profiles, *profile, program, slot, &shown);
    if (!result) {
        // otherProfile is negative when the refusal involves no other profile; the name is then
        // left empty rather than looked up.
        return context.Failure(focus::LinkRefusalText(
            result, result.otherProfile >= 0 ? ProfileName(store, result.otherProfile) : ""));
    }
    std::string error;
    // Until here the link exists only in memory and would be lost when the program ends.
    if (!WriteAllProfileFiles(store, &error)) {
        return context.Failure(error.empty() ? "cannot write the profile" : error);
    }
    // The slot comes from the result, because the user may not have named one.
    context.out << "profile " << *profile << " follows " << TerminalText(FromUtf8(program))
                << " (slot " << result.slot << ")\n";
    return kExitOk;
}

int RunProfileUnlink(CliContext& context) {
    int exitCode = kExitOk;
    std::optional<std::size_t> slot;
    std::vector<std::string> words;
    // Two words here, against three for linking: no program is named, only a profile and perhaps a
    // slot.
    if (!TakeSlot(context, slot, &exitCode) || !context.ExpectWords(2, words, &exitCode)) {
        return exitCode;
    }
    const auto profile = ParseProfileNumber(words[1]);
    if (!profile) {
        return context.Failure("N is a profile number 0..4, not " + words[1]);
    }
    if (RunningWindow* window = context.Window()) {
        if (const auto answer =
                window->UnlinkProgram(*profile, slot ? static_cast<int>(*slot) : -1);
            !answer) {
            return context.Failure(answer.error);
        }
        context.out << "profile " << *profile << ": " << SlotText(slot)
                    << " emptied (in the running window)\n";
        return kExitOk;
    }
    auto data = std::make_unique<UserData>();
    if (!context.OpenUserData(*data, &exitCode)) {
        return exitCode;
    }
    SettingsStore& store = data->store;
    // An empty slot is passed on as it is and stands for all slots of the profile, which SlotText
    // words as "every slot".
    focus::UnlinkProgram(store.Profiles, *profile, slot);
    std::string error;
    if (!WriteAllProfileFiles(store, &error)) {
        return context.Failure(error.empty() ? "cannot write the profile" : error);
    }
    context.out << "profile " << *profile << ": " << SlotText(slot) << " emptied\n";
    return kExitOk;
}

} // namespace gm::cli

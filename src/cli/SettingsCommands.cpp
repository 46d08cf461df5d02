/*
 * Carries out the settings and profile commands of the tool. The two Run functions at the end pick
 * a handler by the first positional word, and each handler checks the word count before it touches
 * any data. Listing and transferring profiles go through the running window when there is one, and
 * otherwise open the data folder directly; settings init refuses while a window runs, and settings
 * show opens the folder in either case. Dump and check work on a single file and need neither.
 * Results go to context.out as text or, for show, dump and list, as JSON on request, while
 * failures become the exit code the handler returns.
 */
#include "cli/SettingsCommands.h"

#include "base/AtomicFile.h"
#include "base/TextConvert.h"
#include "base/Utf16LineFile.h"
#include "cli/DeviceCommands.h"
#include "cli/ProgramLinkCommands.h"
#include "cli/RunningWindow.h"
#include "cli/TerminalText.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileList.h"
#include "settings/UserData.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>

namespace gm::cli {
namespace {

// The digit count is a minimum width, padded with zeros: Hex(10, 2) gives "0A", but Hex(0x1234, 2)
// still gives all of "1234". A 32-bit value needs at most eight digits, so the buffer has room for
// the widths of 2 and 4 used here.
std::string Hex(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

std::string Bytes(const ThreeBytes& bytes) {
    return Hex(bytes[0], 2) + " " + Hex(bytes[1], 2) + " " + Hex(bytes[2], 2);
}

// Red sits in the lowest byte and blue in the third, so the bytes come out in reverse of the
// number: 0x0080FF gives "#FF8000". Anything above the low 24 bits is ignored. The shifts bind
// tighter than the masks, so no parentheses are needed.
std::string Color(RgbColor color) {
    return "#" + Hex(color & 0xFF, 2) + Hex(color >> 8 & 0xFF, 2) + Hex(color >> 16 & 0xFF, 2);
}

std::string Action(const MacroAction& action) {
    return Hex(action[0], 2) + " " + Hex(action[1], 2) + " " + Hex(action[2], 2) + " " +
           Hex(action[3], 2);
}

// The actions worth listing: up to the count, and any non-zero one after it.
std::size_t ListedActions(const MacroKey& macro) {
    // The stored count may exceed the array, so it is capped before it is used as a bound.
    std::size_t listed = std::min<std::size_t>(macro.actionCount, kMacroActionCapacity);
    // Scanning from the end makes the first hit the last non-zero action. With a count of 2 and a
    // non-zero action at index 5, the result is 6, and the zero actions between are listed too.
    for (std::size_t i = kMacroActionCapacity; i > listed; --i) {
        if (macro.actions[i - 1] != MacroAction{}) {
            listed = i;
            break;
        }
    }
    return listed;
}

// Writes one profile as a JSON object, for both settings show and profile dump. A null table means
// the sensor is not known, as when dumping a lone file, and the "dpi" keys are then left out while
// the raw steps stay. Scripts may depend on the key names.
void WriteProfileJson(JsonWriter& json, const ProfileRecord& r, const SensorDpiTable* table) {
    json.BeginObject();
    json.Key("pairs").BeginArray();
    for (const SettingPair& pair : r.ProfileSettingPairs) {
        json.BeginObject().Key("key").Value(pair.key).Key("value").Value(pair.value).EndObject();
    }
    json.EndArray();
    // The name is one of the pairs already written above, repeated under a key of its own so that
    // a reader need not search for it.
    json.Key("name").Value(r.ProfileSettingPairs[kPairProfileName].value);
    json.Key("dpiLevels").BeginArray();
    for (std::size_t i = 0; i < DpiLevelCount; ++i) {
        json.BeginObject()
            .Key("level")
            .Value(static_cast<int>(i + 1))
            .Key("step")
            .Value(static_cast<int>(r.XYSetting[i]));
        // A table without steps is treated like no table, since there is nothing to look a step up
        // in.
        if (table && table->DpiStepCount > 0) {
            json.Key("dpi").Value(StepIndexToDpi(*table, r.XYSetting[i]));
        }
        // Bit i of the flag belongs to level i + 1: a flag of 0x05 has levels 1 and 3 enabled.
        json.Key("enabled")
            .Value((r.DPIOffOnFlag >> i & 1) != 0)
            .Key("color")
            .Value(Color(r.DPILevelIndication[i]))
            .EndObject();
    }
    json.EndArray();
    json.Key("dpiOffOnFlag").Value(static_cast<int>(r.DPIOffOnFlag));
    // The level is stored from 0 and written from 1, to match the "level" numbers in the array
    // above.
    json.Key("activeLevel").Value(static_cast<int>(r.CurrentDPILevel) + 1);
    json.Key("angleSnap").Value(static_cast<int>(r.AngleSnap));
    json.Key("liftDetection").Value(static_cast<int>(r.LiftDetection));
    json.Key("pollingRateName").Value(r.PollingRateName);
    json.Key("pollingRateValue").Value(Bytes(r.PollingRateValue));
    json.Key("reportRateHz").Value(PollingRateHz(r));
    const LightingBlock& l = r.Lighting;
    json.Key("lighting").BeginObject();
    json.Key("on").Value(l.Lighting1OffOn != 0);
    json.Key("name").Value(l.Lighting1Name);
    json.Key("modeValue").Value(Bytes(l.Lighting1ModeValue));
    // The mode number is the first of the three bytes just written as "modeValue", given again as
    // a plain number.
    json.Key("mode").Value(static_cast<int>(l.Lighting1ModeValue[0]));
    json.Key("modes").BeginArray();
    // Each mode keeps its own speed, brightness, direction and colours, so all are written and not
    // just those of the mode in use.
    for (std::size_t m = 0; m < LightingModeCount; ++m) {
        json.BeginObject()
            .Key("speed")
            .Value(static_cast<int>(l.Lighting1Speed[m]))
            .Key("brightness")
            .Value(static_cast<int>(l.Lighting1Brightness[m]))
            .Key("direction")
            .Value(static_cast<int>(l.Lighting1Direction[m]));
        json.Key("colors").BeginArray();
        for (std::size_t s = 0; s < LightingColorSlotCount; ++s) {
            json.BeginObject()
                .Key("selected")
                .Value(l.Lighting1ColorSelected[m][s] != 0)
                .Key("color")
                .Value(Color(l.Lighting1FixedColor[m][s]))
                .EndObject();
        }
        json.EndArray().EndObject();
    }
    json.EndArray();
    json.Key("zone2").BeginObject();
    json.Key("on").Value(l.Lighting2OffOn != 0);
    json.Key("name").Value(l.Lighting2Name);
    json.Key("modeValue").Value(Bytes(l.Lighting2ModeValue));
    json.Key("speed").Value(static_cast<int>(l.Lighting2Speed));
    json.Key("brightness").Value(static_cast<int>(l.Lighting2Brightness));
    json.Key("color").Value(Color(l.Lighting2FixedColor));
    json.EndObject();
    json.EndObject();
    json.Key("buttons").BeginArray();
    for (std::size_t b = 0; b < ButtonCount; ++b) {
        const ButtonAssignment& button = r.Buttons[b];
        // Buttons are numbered from 0 here, while the text output of the same profile numbers them
        // from 1.
        json.BeginObject()
            .Key("button")
            .Value(static_cast<int>(b))
            .Key("name")
            .Value(button.KeyName)
            .Key("code")
            .Value(Bytes(button.KeyValue))
            .Key("macroKeyIndex")
            .Value(button.MacroKeyIndex);
        json.Key("macro").BeginObject();
        json.Key("name").Value(button.ButtonMacro.name);
        json.Key("actionCount").Value(button.ButtonMacro.actionCount);
        json.Key("actions").BeginArray();
        // The array can be longer than "actionCount" because ListedActions also covers non-zero
        // actions past the count, and shorter when the count exceeds the capacity. A reader should
        // go by the array's length.
        for (std::size_t a = 0; a < ListedActions(button.ButtonMacro); ++a) {
            json.Value(Action(button.ButtonMacro.actions[a]));
        }
        json.EndArray().EndObject().EndObject();
    }
    json.EndArray();
    json.EndObject();
}

// The short text form, for settings show. It turns steps into DPI through the sensor's table,
// which is why it takes one by reference and cannot serve a lone file; PrintProfileFields does
// that.
void PrintProfileSummary(std::ostream& out, const ProfileRecord& r, const SensorDpiTable& table) {
    out << "  DPI levels:";
    for (std::size_t i = 0; i < DpiLevelCount; ++i) {
        // Levels that are switched off are still printed with their DPI, as in "3:1600(off)".
        out << " " << i + 1 << ":" << StepIndexToDpi(table, r.XYSetting[i])
            << ((r.DPIOffOnFlag >> i & 1) ? "" : "(off)");
    }
    // The remainder keeps the array index in range whatever the record holds. The printed level
    // number is the stored one plus 1, without wrapping.
    out << "\n  active level: " << r.CurrentDPILevel + 1 << " ("
        << StepIndexToDpi(table, r.XYSetting[r.CurrentDPILevel % DpiLevelCount]) << " DPI)\n";
    out << "  report rate: " << PollingRateHz(r) << " Hz (" << TerminalText(r.PollingRateName)
        << ")\n";
    out << "  lighting: mode " << static_cast<int>(r.Lighting.Lighting1ModeValue[0]) << " \""
        << TerminalText(r.Lighting.Lighting1Name) << "\" "
        << (r.Lighting.Lighting1OffOn ? "on" : "off") << "\n";
    out << "  buttons:\n";
    for (std::size_t b = 0; b < ButtonCount; ++b) {
        out << "    " << b + 1 << ": " << TerminalText(r.Buttons[b].KeyName) << " ["
            << Bytes(r.Buttons[b].KeyValue) << "]\n";
    }
}

// The full text form, for profile dump. It has no sensor table to work with, so DPI levels appear
// as raw steps. Strings from the file pass through TerminalText before they reach the terminal.
void PrintProfileFields(std::ostream& out, const ProfileRecord& r) {
    for (const SettingPair& pair : r.ProfileSettingPairs) {
        out << TerminalText(pair.key) << " = " << TerminalText(pair.value) << "\n";
    }
    out << "DPI levels on (flag): " << Hex(r.DPIOffOnFlag, 2) << "\n";
    for (std::size_t i = 0; i < DpiLevelCount; ++i) {
        out << "DPI level " << i + 1 << ": step " << r.XYSetting[i] << ", "
            << ((r.DPIOffOnFlag >> i & 1) ? "on" : "off") << ", colour "
            << Color(r.DPILevelIndication[i]) << "\n";
    }
    out << "active DPI level: " << r.CurrentDPILevel + 1 << "\n";
    // The int{...} makes these print as numbers even where a field has a character-sized type,
    // which a stream would print as a character.
    out << "angle snap: " << int{r.AngleSnap} << "\nlift detection: " << int{r.LiftDetection}
        << "\n";
    out << "report rate: " << TerminalText(r.PollingRateName) << " [" << Bytes(r.PollingRateValue)
        << "]\n";
    const LightingBlock& l = r.Lighting;
    out << "lighting: " << (l.Lighting1OffOn ? "on" : "off") << " \""
        << TerminalText(l.Lighting1Name) << "\" [" << Bytes(l.Lighting1ModeValue) << "]\n";
    for (std::size_t m = 0; m < LightingModeCount; ++m) {
        out << "  mode " << m << ": speed " << int{l.Lighting1Speed[m]} << ", brightness "
            << int{l.Lighting1Brightness[m]} << ", direction " << int{l.Lighting1Direction[m]}
            << ", colours";
        for (std::size_t s = 0; s < LightingColorSlotCount; ++s) {
            // A star marks a selected colour slot, as in "#FF8000*".
            out << " " << Color(l.Lighting1FixedColor[m][s])
                << (l.Lighting1ColorSelected[m][s] ? "*" : "");
        }
        out << "\n";
    }
    out << "lighting zone 2: " << (l.Lighting2OffOn ? "on" : "off") << " \""
        << TerminalText(l.Lighting2Name) << "\" [" << Bytes(l.Lighting2ModeValue) << "], speed "
        << int{l.Lighting2Speed} << ", brightness " << int{l.Lighting2Brightness} << ", colour "
        << Color(l.Lighting2FixedColor) << "\n";
    for (std::size_t b = 0; b < ButtonCount; ++b) {
        const ButtonAssignment& button = r.Buttons[b];
        // The button number starts at 1, but the action numbers listed under it start at 0.
        out << "button " << b + 1 << ": " << TerminalText(button.KeyName) << " ["
            << Bytes(button.KeyValue) << "], macro index " << button.MacroKeyIndex << ", macro \""
            << TerminalText(button.ButtonMacro.name) << "\" with " << button.ButtonMacro.actionCount
            << " actions\n";
        for (std::size_t a = 0; a < ListedActions(button.ButtonMacro); ++a) {
            out << "    " << a << ": " << Action(button.ButtonMacro.actions[a]) << "\n";
        }
    }
}

// The first of the events about a file that replaced it, if any.
const StartupEntry* Replacement(const StartupReport& report, StartupItem item, int profile = -1) {
    // The order of this list is the priority: if a file has both a KeptAsBad and a Created entry,
    // the KeptAsBad one is returned. Null means that none of the three happened, which callers
    // report as a plain read. The profile stays at -1 for items that are not per profile.
    for (StartupEvent event :
         {StartupEvent::KeptAsBad, StartupEvent::Damaged, StartupEvent::Created}) {
        if (const StartupEntry* entry = report.Find(item, event, profile)) {
            return entry;
        }
    }
    return nullptr;
}

// OpenUserData does the actual work; the rest turns its startup report into text. The state of
// each item is printed before the failures, so the user still sees what was read when something
// else went wrong.
int SettingsInit(CliContext& context) {
    int exitCode = kExitOk;
    std::vector<std::string> words;
    if (!context.ExpectWords(1, words, &exitCode)) {
        return exitCode;
    }
    // This has to come before OpenUserData, so that a folder in use by the window is not set up a
    // second time underneath it.
    if (context.Window() != nullptr) {
        return context.RefusedWhileWindowRuns("it has the folder set up already");
    }
    auto data = std::make_unique<UserData>();
    if (!context.OpenUserData(*data, &exitCode)) {
        return exitCode;
    }
    const StartupReport& report = data->report;
    const SettingsStore& store = data->store;
    std::ostream& out = context.out;
    out << "data folder: " << store.UserDataFolder.string() << "\n";
    // There can be several Placed entries, so all are walked, whereas Find below fetches a single
    // one.
    for (const StartupEntry& entry : report.entries) {
        if (entry.item == StartupItem::LanguageFiles && entry.event == StartupEvent::Placed) {
            out << entry.text << "\n";
        }
    }
    if (const auto* notFound = report.Find(StartupItem::LanguageFiles, StartupEvent::NotFound)) {
        out << notFound->text << "\n";
    }
    out << "language: "
        << (report.Has(StartupItem::Language, StartupEvent::NotLoaded) ? "not loaded" : "loaded")
        << "\n";
    // If the file was replaced, the report's own text stands in for the "read" line; a repair is
    // mentioned only when it was not.
    if (const auto* config = Replacement(report, StartupItem::Config)) {
        out << config->text << "\n";
    } else {
        out << "config.ini: read"
            << (report.Has(StartupItem::Config, StartupEvent::Repaired)
                    ? ", out-of-range values repaired"
                    : "")
            << "\n";
    }
    // The slot number is also the profile number passed to Replacement, so an event about one
    // profile does not show up under another.
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        if (const auto* profile = Replacement(report, StartupItem::Profile, static_cast<int>(i))) {
            out << profile->text << "\n";
        } else {
            out << "profile " << i << " (" << ProfileSlotPath(store.AppConfig, i).string()
                << "): read\n";
        }
    }
    if (const auto* sensor = report.Find(StartupItem::Config, StartupEvent::SensorDefaults)) {
        out << sensor->text << "\n";
    }
    if (const auto* library = Replacement(report, StartupItem::MacroLibrary)) {
        out << library->text << "\n";
    }
    const std::vector<std::string> errors = report.Failures();
    if (!errors.empty()) {
        // All errors but the last are printed here; the last goes through Failure, which also
        // supplies the exit code. Writing i + 1 < size keeps a single error out of the loop: with
        // three errors, 0 and 1 are printed here and 2 is returned.
        for (std::size_t i = 0; i + 1 < errors.size(); ++i) {
            context.err << "gaming-mouse-ctl: " << errors[i] << "\n";
        }
        return context.Failure(errors.back());
    }
    return kExitOk;
}

// Reads the store directly and does not ask for the running window, so it shows what the data
// folder holds. Settings are printed first and write failures are checked last, so the output can
// be complete even when the exit code reports a failure.
int SettingsShow(CliContext& context) {
    int exitCode = kExitOk;
    std::vector<std::string> words;
    if (!context.ExpectWords(1, words, &exitCode)) {
        return exitCode;
    }
    auto data = std::make_unique<UserData>();
    if (!context.OpenUserData(*data, &exitCode)) {
        return exitCode;
    }
    const SettingsStore& store = data->store;
    const std::vector<int> shown = VisibleProfiles(store);
    const int current = GetCurrentProfile(store.AppConfig);
    if (context.json) {
        JsonWriter json(context.out);
        json.BeginObject();
        json.Key("dataFolder").Value(store.UserDataFolder.string());
        json.Key("config").BeginArray();
        for (const SettingPair& pair : store.AppConfig) {
            json.BeginObject()
                .Key("key")
                .Value(pair.key)
                .Key("value")
                .Value(pair.value)
                .EndObject();
        }
        json.EndArray();
        json.Key("sensor").Value(Hex(store.SensorId, 4));
        json.Key("currentProfile").Value(current);
        json.Key("showCount").Value(GetProfileShowCount(store.AppConfig));
        json.Key("showList").BeginArray();
        // Every slot of the show list is written, whatever "showCount" says, so a reader has to
        // combine the two keys to know which profiles are visible.
        for (std::size_t k = 0; k < ProfileSlotCount; ++k) {
            json.Value(GetProfileShowList(store.AppConfig, k));
        }
        json.EndArray();
        json.Key("profiles").BeginArray();
        for (const ProfileRecord& record : store.Profiles) {
            // The sensor's table is passed along, so the profiles here can carry "dpi" values that
            // a file dump lacks.
            WriteProfileJson(json, record, &store.DpiTable);
        }
        json.EndArray();
        json.EndObject().Finish();
    } else {
        std::ostream& out = context.out;
        out << "data folder: " << store.UserDataFolder.string() << "\n";
        for (const SettingPair& pair : store.AppConfig) {
            out << TerminalText(pair.key) << " = " << TerminalText(pair.value) << "\n";
        }
        out << "shown profiles:";
        for (int p : shown) {
            out << " " << p;
        }
        out << "\n";
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            const ProfileRecord& record = store.Profiles[i];
            // A profile counts as hidden when its index is not in the shown list. Being current is
            // tested separately, so both marks can appear on one line.
            out << "profile " << i << ": \""
                << TerminalText(record.ProfileSettingPairs[kPairProfileName].value) << "\""
                << (static_cast<int>(i) == current ? " (current)" : "")
                << (std::find(shown.begin(), shown.end(), static_cast<int>(i)) == shown.end()
                        ? " (hidden)"
                        : "")
                << "\n";
            PrintProfileSummary(out, record, store.DpiTable);
        }
    }
    // Only the settings' own writes fail this command, as they always have.
    const auto failures = data->report.Failures({StartupItem::Config, StartupItem::Profile});
    if (!failures.empty()) {
        // Only the first failure is reported, unlike settings init, which prints them all.
        return context.Failure(failures.front());
    }
    return kExitOk;
}

// Both commands read and parse the file in the same way; dump only decides whether the contents
// are printed afterwards. A file that passes check is therefore one that dump can print. The
// user's data folder is not opened.
int ProfileDumpOrCheck(CliContext& context, bool dump) {
    int exitCode = kExitOk;
    std::vector<std::string> words;
    if (!context.ExpectWords(2, words, &exitCode)) {
        return exitCode;
    }
    const std::filesystem::path file = words[1];
    const FileRead read = ReadRegularFile(file, kProfileFileLimit);
    if (!read) {
        return context.Failure(read.error);
    }
    auto record = std::make_unique<ProfileRecord>();
    const FileReadResult result = ParseProfile(read.bytes, *record);
    if (!result) {
        // The parser gives only the number of the line it failed on. The text is read through
        // again just to learn where it ends.
        Utf16LineReader reader(read.bytes);
        std::u16string line;
        while (reader.ReadLine(line)) {
        }
        // A failed line past the last one means the file stops too early: with 40 lines, a failure
        // at 41 "is missing", while one at 12 "does not read as a profile line".
        const bool missing = result.failedLine > reader.LineNumber();
        // An empty description adds nothing to the message; otherwise it follows after a
        // semicolon.
        const std::string form = DescribeForeignText(read.bytes);
        return context.Failure(file.string() + ": line " + std::to_string(result.failedLine) +
                               (missing ? " is missing" : " does not read as a profile line") +
                               (form.empty() ? "" : "; " + form));
    }
    if (!dump) {
        context.out << file.string() << ": reads as a profile\n";
        return kExitOk;
    }
    if (context.json) {
        JsonWriter json(context.out);
        // No sensor belongs to a lone file, so the null table leaves the "dpi" keys out.
        WriteProfileJson(json, *record, nullptr);
        json.Finish();
    } else {
        PrintProfileFields(context.out, *record);
    }
    return kExitOk;
}

// The window reads and writes the files itself, from its own working folder:
// it is given absolute paths. Standard output goes through a private folder.
int ProfileTransferThroughWindow(CliContext& context, RunningWindow& window, int profile,
                                 const std::filesystem::path& file, bool exporting) {
    std::error_code error;
    // Only export gives "-" a special meaning; for import it is a file name like any other.
    if (exporting && file == "-") {
        std::string folderTemplate =
            (std::filesystem::temp_directory_path(error) / "gaming-mouse-ctl.XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string must be writable and holds the real
        // folder name only after the call. The folder is created for its owner alone.
        if (::mkdtemp(folderTemplate.data()) == nullptr) {
            return context.Failure("cannot make a private folder: " +
                                   std::string(std::strerror(errno)));
        }
        const std::filesystem::path folder = folderTemplate;
        const std::filesystem::path copy = folder / "profile.psf";
        const auto answer = window.ExportProfile(profile, copy);
        // The copy must be read before the folder is removed on the next line. When the export
        // failed there is nothing to read, and the empty FileRead is not looked at, because the
        // answer is checked first.
        const FileRead read = answer ? ReadRegularFile(copy, kProfileFileLimit) : FileRead{};
        // Removing the folder ahead of both checks means that neither error return leaves it
        // behind. The error code version does not throw, and a failed removal does not spoil the
        // export.
        std::filesystem::remove_all(folder, error);
        if (!answer) {
            return context.Failure(answer.error);
        }
        if (!read) {
            return context.Failure(read.error);
        }
        // The bytes go out unformatted and no status line follows, since standard output is the
        // profile itself here.
        context.out.write(read.bytes.data(), static_cast<std::streamsize>(read.bytes.size()));
        // Buffered output can fail only once it is written out, for instance on a full disk.
        // Without the flush the test on the next line could miss that.
        context.out.flush();
        return context.out ? kExitOk : context.Failure("cannot write to standard output");
    }
    // Resolved against the tool's own working folder, which is the one the user typed the name in.
    // The file need not exist yet, as it may not for an export.
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        return context.Failure(file.string() + ": " + error.message());
    }
    const auto answer = exporting ? window.ExportProfile(profile, absolute)
                                  : window.ImportProfile(profile, absolute);
    if (!answer) {
        return context.Failure(answer.error);
    }
    context.out << (exporting ? "exported profile " : "imported into profile ") << profile
                << (exporting ? " to " : " from ") << file.string() << " (by the running window)\n";
    return kExitOk;
}

// Prints the list in one form for both sources, the window's answer and the local store. Links are
// matched to profiles by profile number, so a link whose number is not in profiles is left out.
// Names are UTF-8, which JSON takes as it is; the text form converts them first because
// TerminalText is given UTF-16 text.
void PrintProfileList(CliContext& context, const std::vector<RunningWindow::Profile>& profiles,
                      int current, const std::vector<RunningWindow::ProgramLink>& links) {
    if (context.json) {
        JsonWriter json(context.out);
        json.BeginObject();
        json.Key("current").Value(current);
        json.Key("profiles").BeginArray();
        for (const auto& profile : profiles) {
            json.BeginObject();
            json.Key("index").Value(profile.index);
            json.Key("name").Value(profile.name);
            json.Key("shown").Value(profile.shown);
            // The array is written even when no link matches, so the key can be relied on and may
            // be empty.
            json.Key("programs").BeginArray();
            for (const auto& link : links) {
                if (link.profile == profile.index) {
                    json.BeginObject();
                    json.Key("slot").Value(link.slot);
                    json.Key("program").Value(link.program);
                    json.EndObject();
                }
            }
            json.EndArray();
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
        json.Finish();
        return;
    }
    for (const auto& profile : profiles) {
        context.out << profile.index << " \"" << TerminalText(FromUtf8(profile.name)) << "\""
                    << (profile.index == current ? " (current)" : "")
                    << (profile.shown ? "" : " (hidden)") << "\n";
        for (const auto& link : links) {
            if (link.profile == profile.index) {
                context.out << "    program " << link.slot << ": "
                            << TerminalText(FromUtf8(link.program)) << "\n";
            }
        }
    }
}

// Collects everything before printing, so a failed call to the window gives an error and not half
// a list. Both branches fill the same three variables, which lets PrintProfileList ignore where
// they came from.
int ProfileList(CliContext& context) {
    int exitCode = kExitOk;
    std::vector<std::string> words;
    if (!context.ExpectWords(1, words, &exitCode)) {
        return exitCode;
    }
    std::vector<RunningWindow::Profile> profiles;
    std::vector<RunningWindow::ProgramLink> links;
    int current = 0;
    if (RunningWindow* window = context.Window()) {
        // An Answer is true when its error is empty, so !answer is the failure case. The same
        // holds for the links below.
        if (const auto answer = window->ListProfiles(profiles, current); !answer) {
            return context.Failure(answer.error);
        }
        if (const auto answer = window->ListProgramLinks(links); !answer) {
            return context.Failure(answer.error);
        }
    } else {
        auto data = std::make_unique<UserData>();
        if (!context.OpenUserData(*data, &exitCode)) {
            return exitCode;
        }
        const SettingsStore& store = data->store;
        const std::vector<int> shown = VisibleProfiles(store);
        current = GetCurrentProfile(store.AppConfig);
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            const int index = static_cast<int>(i);
            // The braces fill Profile in its declared order: index, name, shown. Reordering the
            // struct's fields would break this line.
            profiles.push_back({index,
                                ToUtf8(GetProfilePairValue(store.Profiles[i], kPairProfileName)),
                                std::find(shown.begin(), shown.end(), index) != shown.end()});
        }
        links = ProgramLinksOf(store);
    }
    PrintProfileList(context, profiles, current, links);
    return kExitOk;
}

// Checks the words and the profile number first, so a mistyped command opens nothing. The count of
// 3 includes the command word: "export 2 my.psf" passes, "export 2" does not.
int ProfileTransfer(CliContext& context, bool exporting) {
    int exitCode = kExitOk;
    std::vector<std::string> words;
    if (!context.ExpectWords(3, words, &exitCode)) {
        return exitCode;
    }
    const auto profile = ParseProfileNumber(words[1]);
    if (!profile) {
        return context.Failure("N is a profile number 0..4, not " + words[1]);
    }
    const std::filesystem::path file = words[2];
    // The window must be tried before OpenUserData: while it runs, the transfer is its job and the
    // folder is not opened here.
    if (RunningWindow* window = context.Window()) {
        return ProfileTransferThroughWindow(context, *window, *profile, file, exporting);
    }
    auto data = std::make_unique<UserData>();
    if (!context.OpenUserData(*data, &exitCode)) {
        return exitCode;
    }
    // The profile is serialized from memory straight to standard output, so unlike the way through
    // the window no temporary file is needed. The same rules apply: raw bytes, a flush before the
    // stream is tested, and no status line.
    if (exporting && file == "-") {
        const std::string bytes = SerializeProfile(data->store.Profiles[std::size_t(*profile)]);
        context.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        context.out.flush();
        return context.out ? kExitOk : context.Failure("cannot write to standard output");
    }
    const ProfileOperationResult result = exporting ? ExportProfile(data->store, *profile, file)
                                                    : ImportProfile(data->store, *profile, file);
    if (!result) {
        return context.Failure(result.error);
    }
    context.out << (exporting ? "exported profile " : "imported into profile ") << *profile
                << (exporting ? " to " : " from ") << file.string() << "\n";
    return kExitOk;
}

} // namespace

// The command word is itself one of the positional words, which is why the handlers expect a count
// of 1 when they take no further arguments.
int RunSettingsCommand(CliContext& context) {
    const auto words = context.args.Positional();
    if (words.empty()) {
        return context.UsageError("settings needs init or show");
    }
    if (words[0] == "init") {
        return SettingsInit(context);
    }
    if (words[0] == "show") {
        return SettingsShow(context);
    }
    return context.UsageError("unknown settings command " + words[0]);
}

// Words are matched exactly, case included. Dump and check share one handler, as do export and
// import, with a flag to tell them apart. Switch, link and unlink are handed on whole, so their
// arguments are not checked here.
int RunProfileCommand(CliContext& context) {
    const auto words = context.args.Positional();
    if (words.empty()) {
        return context.UsageError(
            "profile needs dump, check, export, import, link, list, switch or unlink");
    }
    if (words[0] == "dump") {
        return ProfileDumpOrCheck(context, true);
    }
    if (words[0] == "check") {
        return ProfileDumpOrCheck(context, false);
    }
    if (words[0] == "export") {
        return ProfileTransfer(context, true);
    }
    if (words[0] == "import") {
        return ProfileTransfer(context, false);
    }
    if (words[0] == "list") {
        return ProfileList(context);
    }
    if (words[0] == "switch") {
        return RunProfileSwitch(context);
    }
    if (words[0] == "link") {
        return RunProfileLink(context);
    }
    if (words[0] == "unlink") {
        return RunProfileUnlink(context);
    }
    return context.UsageError("unknown profile command " + words[0]);
}

} // namespace gm::cli

#include "settings/UserData.h"

#include "base/AtomicFile.h"
#include "base/Utf16LineFile.h"
#include "macro/MacroLibraryFile.h"
#include "settings/DataFolder.h"
#include "settings/Language.h"

#include <system_error>

namespace gm {
namespace {

namespace fs = std::filesystem;

// The installer's step, done on first run: copies the shipped "Lan.txt" and
// "Lan_EN.txt" into the config folder and writes a "LanSetting.ini" that
// selects English unless chinese is set. A file that exists is never touched.
void PlaceShippedLanguageFiles(const fs::path& configFolder, const fs::path& shippedFolder,
                               bool chinese, StartupReport& report) {
    std::error_code ec;
    for (const char* name : {"Lan.txt", "Lan_EN.txt"}) {
        const auto target = configFolder / name;
        if (fs::exists(target, ec)) {
            continue;
        }
        const auto source = shippedFolder / name;
        const auto bytes = ReadFileBytes(source, kLanguageFileLimit);
        std::string error;
        if (!bytes) {
            report.Add(StartupItem::LanguageFiles, StartupEvent::ReadFailed, source,
                       "cannot read the shipped " + source.string());
        } else if (!WriteFileAtomically(target, *bytes, &error)) {
            report.Add(StartupItem::LanguageFiles, StartupEvent::WriteFailed, target,
                       error.empty() ? "cannot write " + target.string() : error);
        } else {
            report.Add(StartupItem::LanguageFiles, StartupEvent::Placed, target,
                       std::string("placed ") + name);
        }
    }
    const auto selection = configFolder / "LanSetting.ini";
    if (fs::exists(selection, ec)) {
        return;
    }
    Utf16LineWriter writer;
    writer.WriteLine(u"[ChangeLanguage]");
    writer.WritePair(u"Language", chinese ? u"CN" : u"EN");
    std::string error;
    if (writer.Commit(selection, &error)) {
        report.Add(StartupItem::LanguageFiles, StartupEvent::Placed, selection,
                   "placed LanSetting.ini");
    } else {
        report.Add(StartupItem::LanguageFiles, StartupEvent::WriteFailed, selection,
                   error.empty() ? "cannot write " + selection.string() : error);
    }
}

// A missing library is an empty one and stays missing until the macro
// manager saves. One that does not read completely keeps the records before
// the damage; the whole file is kept as NAME.bad first, and only then is it
// rewritten, so the next start reads what this one did.
void ReadLibrary(const fs::path& path, UserData& out) {
    StartupReport& report = out.report;
    const FileRead file = ReadRegularFile(path, kMacroFileLimit);
    if (file.status == FileReadStatus::Missing) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(path, ec))) {
            report.Add(StartupItem::MacroLibrary, StartupEvent::ReadFailed, path, file.error);
        }
        return;
    }
    // Something that cannot be a library file (not a regular file, or too
    // large) is kept aside unread and the library starts empty, as after a
    // header that does not read.
    if (!file) {
        const std::string name = path.filename().string();
        if (!KeepAsBad(path)) {
            report.Add(StartupItem::MacroLibrary, StartupEvent::Damaged, path,
                       file.error + "; could not be kept as " + name +
                           ".bad, left as it is; the library starts empty");
            return;
        }
        report.Add(StartupItem::MacroLibrary, StartupEvent::KeptAsBad, path,
                   file.error + "; kept as " + name + ".bad, the library starts empty");
        if (std::string error;
            !WriteMacroLibraryFile(path, out.library, MacroSelection::None(), &error)) {
            report.Add(StartupItem::MacroLibrary, StartupEvent::WriteFailed, path,
                       error.empty() ? "cannot write " + path.string() : error);
        }
        return;
    }
    const MacroLibraryReadResult read = ParseMacroLibrary(file.bytes, out.library);
    out.librarySelection = read.savedSelection;
    if (read.ok) {
        return;
    }
    const std::string name = path.filename().string();
    const std::string kept =
        "records read before the damage: " + std::to_string(read.recordsPlaced);
    if (!KeepAsBad(path)) {
        report.Add(StartupItem::MacroLibrary, StartupEvent::Damaged, path,
                   name + ": damaged, could not be kept as " + name + ".bad, left as it is; " +
                       kept);
        return;
    }
    report.Add(StartupItem::MacroLibrary, StartupEvent::KeptAsBad, path,
               name + ": damaged, kept as " + name + ".bad, " + kept);
    if (std::string error; !WriteMacroLibraryFile(path, out.library, read.savedSelection, &error)) {
        report.Add(StartupItem::MacroLibrary, StartupEvent::WriteFailed, path,
                   error.empty() ? "cannot write " + path.string() : error);
    }
}

// What a program without a data folder works with: the shipped language
// and every setting at its default, tied to no file.
void OpenDefaultsInMemory(const UserDataOptions& options, UserData& out) {
    const fs::path shipped = options.shippedLanguageFolder ? *options.shippedLanguageFolder
                                                           : FindShippedLanguageFolder();
    const bool chinese = options.chinese.value_or(SystemLocaleIsChinese());
    if (!shipped.empty()) {
        const auto bytes =
            ReadFileBytes(shipped / (chinese ? "Lan.txt" : "Lan_EN.txt"), kLanguageFileLimit);
        if (bytes) {
            LoadLanguageText(*bytes);
        }
    }
    SettingsStore& store = out.store;
    ResetAppConfigToDefaults(store.AppConfig, store.UserDataFolder);
    store.SensorId = GetSensorValue(store.AppConfig);
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        ResetProfileToDefaults(store.Profiles[i], static_cast<int>(i), store.SensorId);
    }
    SelectSensorDpiTable(store.DpiTable, store.SensorId);
}

} // namespace

bool OpenUserData(const UserDataOptions& options, UserData& out, std::string* error) {
    const fs::path folder = ResolveUserDataFolder(options.folder);
    out.store = SettingsStore(folder);
    out.library.ClearLibrary();
    out.librarySelection = MacroSelection::None();
    out.report = {};
    if (std::string reason; !EnsureDataFolders(folder, &reason)) {
        if (error) {
            *error = reason;
        }
        OpenDefaultsInMemory(options, out);
        return false;
    }
    const fs::path configFolder = out.store.ConfigFolder();

    const fs::path shipped = options.shippedLanguageFolder ? *options.shippedLanguageFolder
                                                           : FindShippedLanguageFolder();
    if (shipped.empty()) {
        out.report.Add(StartupItem::LanguageFiles, StartupEvent::NotFound, {},
                       "no shipped language files found beside the program");
    } else {
        PlaceShippedLanguageFiles(configFolder, shipped,
                                  options.chinese.value_or(SystemLocaleIsChinese()), out.report);
    }
    // The defaults written below take their names from the language texts.
    if (!LoadLanguage(configFolder)) {
        const fs::path file = SelectedLanguageFile(configFolder);
        out.report.Add(StartupItem::Language, StartupEvent::NotLoaded, file,
                       "language: " + file.string() + " could not be loaded");
    }

    out.report.Append(RunSettingsStartup(out.store));
    ReadLibrary(configFolder / kMacroLibraryFileName, out);
    return true;
}

} // namespace gm

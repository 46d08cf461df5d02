#pragma once

// What opening the data folder did: every file placed, created, repaired or
// kept as NAME.bad, and every read or write that failed. The start-up prints
// nothing itself; the command-line tool prints the report and the window can
// show it.

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace gm {

// The file or step an entry is about.
enum class StartupItem {
    LanguageFiles, // the shipped Lan.txt, Lan_EN.txt and a first LanSetting.ini
    Language,      // the texts of the selected language file
    Config,        // config.ini
    Profile,       // a profile file; StartupEntry::profile says which
    MacroLibrary,  // MacroLibraryFile.mlf
};

enum class StartupEvent {
    Placed,         // a shipped language file or a first LanSetting.ini was written
    NotFound,       // no shipped language files beside the program
    NotLoaded,      // no language file read completely; the texts stay as they were
    Created,        // missing or not openable: defaults written in its place
    KeptAsBad,      // did not read: copied to NAME.bad, then replaced
    Damaged,        // did not read, and NAME.bad could not be written (see the text)
    Repaired,       // read; out-of-range values repaired in memory
    SensorDefaults, // "PreST" did not match the sensor: every profile got its DPI defaults
    ReadFailed,     // exists but could not be read
    WriteFailed,    // a write failed
};

struct StartupEntry {
    StartupItem item = StartupItem::Config;
    StartupEvent event = StartupEvent::Created;
    std::filesystem::path file; // the file concerned; empty when none
    int profile = -1;           // 0..4 for StartupItem::Profile, else -1
    std::string text;           // one line for people

    bool Failed() const {
        return event == StartupEvent::ReadFailed || event == StartupEvent::WriteFailed;
    }
};

struct StartupReport {
    std::vector<StartupEntry> entries; // in the order they happened

    void Add(StartupItem item, StartupEvent event, std::filesystem::path file, std::string text,
             int profile = -1) {
        entries.push_back({item, event, std::move(file), profile, std::move(text)});
    }
    void Append(const StartupReport& other) {
        entries.insert(entries.end(), other.entries.begin(), other.entries.end());
    }

    // The first entry of the item (and profile) with the event; nullptr when none.
    const StartupEntry* Find(StartupItem item, StartupEvent event, int profile = -1) const {
        for (const StartupEntry& entry : entries) {
            if (entry.item == item && entry.event == event && entry.profile == profile) {
                return &entry;
            }
        }
        return nullptr;
    }
    bool Has(StartupItem item, StartupEvent event, int profile = -1) const {
        return Find(item, event, profile) != nullptr;
    }

    // The texts of the failed reads and writes, of the items given or of all, in order.
    std::vector<std::string> Failures(std::initializer_list<StartupItem> items = {}) const {
        std::vector<std::string> texts;
        for (const StartupEntry& entry : entries) {
            if (entry.Failed() && (items.size() == 0 || std::find(items.begin(), items.end(),
                                                                  entry.item) != items.end())) {
                texts.push_back(entry.text);
            }
        }
        return texts;
    }
    // True when every read and write succeeded.
    bool Ok() const {
        for (const StartupEntry& entry : entries) {
            if (entry.Failed()) {
                return false;
            }
        }
        return true;
    }
};

} // namespace gm

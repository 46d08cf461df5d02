#include "settings/AppConfigFile.h"

#include "base/AtomicFile.h"
#include "base/Utf16LineFile.h"
#include "settings/SettingsFileWrite.h"

#include <algorithm>

namespace gm {

FileReadResult ParseAppConfig(std::string_view fileBytes, AppConfigTable& table) {
    Utf16LineReader reader(fileBytes);
    std::u16string line;
    if (!reader.ReadLine(line) || line != u"[Setting]") {
        return FileReadResult::FailedAt(1);
    }
    AppConfigTable scratch = table;
    std::size_t position = 0;
    while (reader.ReadLine(line)) {
        if (position == AppConfigPairCount) {
            return FileReadResult::FailedAt(reader.LineNumber());
        }
        if (!SplitPairLine(line, scratch[position].key, scratch[position].value)) {
            return FileReadResult::FailedAt(reader.LineNumber());
        }
        ++position;
    }
    table = std::move(scratch);
    return FileReadResult::Success();
}

FileReadResult LoadAppConfig(AppConfigTable& table, const std::filesystem::path& file) {
    const FileRead read = ReadRegularFile(file, kConfigFileLimit);
    if (read.status == FileReadStatus::Missing) {
        return FileReadResult::NotOpened(read.error);
    }
    if (!read) {
        return FileReadResult::Refused(read.error);
    }
    FileReadResult result = ParseAppConfig(read.bytes, table);
    if (!result) {
        result.reason = DescribeForeignText(read.bytes);
    }
    return result;
}

std::string SerializeAppConfig(const AppConfigTable& table) {
    Utf16LineWriter writer;
    writer.WriteLine(u"[Setting]");
    for (const SettingPair& pair : table) {
        writer.WritePair(pair.key, pair.value);
    }
    return writer.Bytes();
}

bool SaveAppConfig(const AppConfigTable& table, const std::filesystem::path& file,
                   std::string* error) {
    return WriteSettingsFile(file, SerializeAppConfig(table), error);
}

// The repair rule, applied once after loading:
// - A pair left empty by a short file gets its default key and value, so that
//   the next save does not write a line that cannot be read back (an empty key)
//   and every profile keeps a file path.
// - The show list must be a permutation of 0..4: entries that are out of range
//   or repeat an earlier one are dropped, the missing indexes are appended in
//   ascending order.
// - "ProfileShowCount" is clamped to 1..5.
// - "CurrentProfile" outside 0..4 becomes the first entry of the show list.
// Values already valid are left as the file wrote them.
bool RepairAppConfig(AppConfigTable& table, const std::filesystem::path& userDataFolder) {
    bool changed = false;
    AppConfigTable defaults;
    ResetAppConfigToDefaults(defaults, userDataFolder);
    for (std::size_t i = 0; i < AppConfigPairCount; ++i) {
        if (table[i].key.empty()) {
            table[i] = defaults[i];
            changed = true;
        }
    }

    std::array<std::int32_t, ProfileSlotCount> list{};
    std::array<bool, ProfileSlotCount> seen{};
    std::size_t kept = 0;
    bool listValid = true;
    for (std::size_t k = 0; k < ProfileSlotCount; ++k) {
        const std::int32_t entry = GetProfileShowList(table, k);
        if (entry >= 0 && entry < static_cast<std::int32_t>(ProfileSlotCount) &&
            !seen[static_cast<std::size_t>(entry)]) {
            seen[static_cast<std::size_t>(entry)] = true;
            list[kept++] = entry;
        } else {
            listValid = false;
        }
    }
    if (!listValid) {
        for (std::size_t p = 0; p < ProfileSlotCount; ++p) {
            if (!seen[p]) {
                list[kept++] = static_cast<std::int32_t>(p);
            }
        }
        for (std::size_t k = 0; k < ProfileSlotCount; ++k) {
            SetProfileShowList(table, k, list[k]);
        }
        changed = true;
    }

    const std::int32_t count = GetProfileShowCount(table);
    const std::int32_t clampedCount =
        std::clamp(count, std::int32_t{1}, static_cast<std::int32_t>(ProfileSlotCount));
    if (count != clampedCount) {
        SetProfileShowCount(table, clampedCount);
        changed = true;
    }

    const std::int32_t current = GetCurrentProfile(table);
    if (current < 0 || current >= static_cast<std::int32_t>(ProfileSlotCount)) {
        SetCurrentProfile(table, list[0]);
        changed = true;
    }

    // A current profile among the hidden ones would be taken by the next Add
    // and reset to defaults: it becomes the last shown one instead.
    const std::int32_t shown = GetProfileShowCount(table);
    for (std::int32_t k = shown; k < static_cast<std::int32_t>(ProfileSlotCount); ++k) {
        if (GetProfileShowList(table, static_cast<std::size_t>(k)) != GetCurrentProfile(table)) {
            continue;
        }
        for (std::int32_t j = k; j > shown; --j) {
            SetProfileShowList(table, static_cast<std::size_t>(j),
                               GetProfileShowList(table, static_cast<std::size_t>(j - 1)));
        }
        SetProfileShowList(table, static_cast<std::size_t>(shown), GetCurrentProfile(table));
        SetProfileShowCount(table, shown + 1);
        changed = true;
        break;
    }
    return changed;
}

namespace {

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto normal = [](const std::filesystem::path& p) {
        std::filesystem::path n = p.lexically_normal();
        return n.has_filename() ? n : n.parent_path();
    };
    if (normal(a) == normal(b)) {
        return true;
    }
    // The same folder under another spelling (a link on the way to it).
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool UsableFileName(const std::filesystem::path& name) {
    return !name.empty() && name != "." && name != "..";
}

} // namespace

std::vector<RelocatedProfileSlot>
RelocateProfileSlots(AppConfigTable& table, const std::filesystem::path& userDataFolder) {
    const std::filesystem::path configFolder = userDataFolder / "config";
    std::array<std::filesystem::path, ProfileSlotCount> paths;
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        paths[i] = ProfileSlotPath(table, i);
    }

    std::vector<RelocatedProfileSlot> moved;
    for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
        const std::filesystem::path old = paths[i];
        if (UsableFileName(old.filename()) && SameFolder(old.parent_path(), configFolder)) {
            continue;
        }
        // The file of the same name here; two slots must never share a file,
        // so a name already taken falls back to the slot's own default name.
        const std::filesystem::path ownName = "default" + std::to_string(i) + ".psf";
        std::filesystem::path candidate =
            configFolder / (UsableFileName(old.filename()) ? old.filename() : ownName);
        const auto taken = [&](const std::filesystem::path& p) {
            for (std::size_t j = 0; j < ProfileSlotCount; ++j) {
                if (j != i && paths[j].lexically_normal() == p.lexically_normal()) {
                    return true;
                }
            }
            return false;
        };
        if (taken(candidate)) {
            candidate = configFolder / ownName;
        }
        if (taken(candidate)) {
            continue; // nothing safe to move to: the slot keeps its path
        }
        paths[i] = candidate;
        table[kConfigProfileSlot0URL + i].value = candidate.u16string();
        moved.push_back({static_cast<int>(i), old, candidate});
    }
    return moved;
}

} // namespace gm

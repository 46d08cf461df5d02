#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm {

// Size limits of the files read from the data folder or from a path the user
// names. Each is well above the largest file the program writes of that kind,
// and small enough that a stray or hostile file cannot exhaust memory.
inline constexpr std::size_t kConfigFileLimit = 64 * 1024; // config.ini, LanSetting.ini: < 2 KiB
inline constexpr std::size_t kProfileFileLimit = 1 << 20;  // a profile is about 32 KiB
inline constexpr std::size_t kLanguageFileLimit = 1 << 20; // the shipped texts are about 30 KiB
// A full library (216,000 macros and 3,660 folders, names of 255 characters,
// every line in its stage-2 form) is about 1.4 GB; macro and bundle files
// hold the whole library too.
inline constexpr std::size_t kMacroFileLimit = std::size_t{1536} << 20;

enum class FileReadStatus {
    Read,
    Missing,    // no such file, or it cannot be opened (permissions)
    NotRegular, // a folder, device, pipe or socket: never read
    TooLarge,   // above the limit of its kind
    Failed,     // an error while reading
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    std::string error; // names the file and the reason, for every status but Read

    explicit operator bool() const { return status == FileReadStatus::Read; }
};

// Reads a regular file (a link to one is followed) of at most `limit` bytes.
// Anything else is refused before a byte is read, so a pipe cannot block and
// a device cannot fill memory.
FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

// The same, for callers that need only the bytes.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         std::size_t limit = kMacroFileLimit);

// Writes a new file beside the target (created exclusively, never through an
// existing name), flushes it to disk and renames it over the target, so a
// crash mid-write leaves the old file whole and a link at the target's name is
// replaced, never followed. The new file gets 0666 less the umask; when it
// replaces a file whose mode is stricter, it keeps that stricter mode. False,
// with a reason in *error when given, if any step fails; the old file is then
// kept.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// Writes a file at a path the user named, as WriteFileAtomically. A name that
// exists as something other than a regular file (a link, device, pipe or
// folder) is refused with a reason: replacing it would destroy it, and
// writing through a link could reach any file it names.
bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr);

// Keeps one generation of a file that failed to parse as "NAME.bad" before
// defaults replace it, so nothing the user made is deleted silently. A regular
// file is copied into a new file renamed to NAME.bad; anything else (a link,
// pipe or device at the name) is moved there unread. Whatever was at NAME.bad
// is replaced, never written through.
bool KeepAsBad(const std::filesystem::path& path);

// While one lives on a thread, the folder flushes of the files that thread
// replaces wait for its end, where each folder is flushed once: a save of
// several files beside each other then costs one folder flush, not one per
// file. Each file is still flushed before its rename, so a crash leaves every
// name on either its old or its new, whole file. Batches nest; the outermost
// flushes.
class FolderSyncBatch {
public:
    FolderSyncBatch();
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;

    // Flushes the folders gathered so far (the destructor does the same).
    void Flush();

private:
    friend void NoteFolderToSync(const std::string& folder);

    FolderSyncBatch* m_outer;
    std::vector<std::string> m_folders;
};

// How many times a folder was flushed to disk by this process, for the tests
// and benchmarks that count the flushes of a save.
std::size_t FolderFlushCount();

} // namespace gm

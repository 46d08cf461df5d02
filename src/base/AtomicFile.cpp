/*
 * Reads whole regular files under a size limit and replaces files by renaming a finished new one
 * over the old name. The plain writers and the copy of a damaged file meet in ReplaceWithNewFile,
 * which takes the contents as a callback and does the creating, flushing, renaming and cleaning
 * up. After the rename the folder is flushed at once, or noted in the batch that the current
 * thread has open. Failure messages are built from errno, so the order of system calls around a
 * failure matters throughout.
 */
#include "base/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace gm {

// Adds a folder to the batch of this thread; defined below.
void NoteFolderToSync(const std::string& folder);

namespace {

// The reason comes from errno, so this has to run before any cleanup call that could change it.
void SetError(std::string* error, const std::string& what, const std::filesystem::path& path) {
    if (error) {
        *error = what + " " + path.string() + ": " + std::strerror(errno);
    }
}

// Owns one descriptor and closes it when the scope ends; a negative number means there is nothing
// to close.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Hands the number to the caller and leaves -1 behind, so the destructor does not close it
    // again.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// One write may take only part of the bytes: if 60 of 100 are accepted, the front 60 are dropped
// and the loop offers the remaining 40. Empty input succeeds without a system call.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are offered again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
}

FileRead Refused(FileReadStatus status, std::string error) {
    FileRead read;
    read.status = status;
    read.error = std::move(error);
    return read;
}

// Used on the name before opening and on the descriptor afterwards. The kind is tested first
// because a size only limits a regular file; a file of exactly `limit` bytes passes.
FileRead CheckKindAndSize(const struct stat& info, const std::filesystem::path& path,
                          std::size_t limit) {
    if (!S_ISREG(info.st_mode)) {
        return Refused(FileReadStatus::NotRegular,
                       path.string() + ": is " + KindOf(info.st_mode) + ", not a regular file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        return Refused(FileReadStatus::TooLarge, path.string() + ": larger than " +
                                                     std::to_string(limit) +
                                                     " bytes, too large for this kind of file");
    }
    // Read here means only that the checks passed; the bytes are still empty.
    return {FileReadStatus::Read, {}, {}};
}

// A name beside the target that no one else uses, created exclusively with
// 0666 so that the umask (or the folder's default ACL) decides its mode.
int CreateNewFileBeside(const std::filesystem::path& path, std::string& name) {
    // The counter separates threads and the process id separates running processes; the low clock
    // bits make a clash with a leftover file unlikely.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::snprintf(suffix, sizeof suffix, ".tmp%d-%u-%llx", static_cast<int>(::getpid()),
                      counter.fetch_add(1), static_cast<unsigned long long>(now) & 0xFFFFFF);
        name = path.string() + suffix;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Only a taken name is worth another attempt. Other errors, such as a missing folder,
        // would repeat under a new name, so they go back at once with errno intact.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The stricter of the new file's mode and the mode of the regular file it replaces.
void KeepStricterMode(int fd, const std::filesystem::path& path) {
    struct stat created {};
    struct stat old {};
    // With no old file, or a link or device at the name, there is no mode to keep and the new file
    // stays as created.
    if (::fstat(fd, &created) != 0 || ::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
        return;
    }
    // The intersection can only remove permissions: a new 0644 over an old 0600 becomes 0600,
    // while over an old 0666 it stays 0644.
    const mode_t mode = created.st_mode & old.st_mode & 0777;
    if (mode != (created.st_mode & 0777)) {
        ::fchmod(fd, mode);
    }
}

std::atomic<std::size_t> folderFlushes{0};
// Null while no batch is open. Being per thread, a batch never gathers folders from files replaced
// on another thread.
thread_local FolderSyncBatch* currentBatch = nullptr;

// Flushing the folder puts the rename itself on disk. This is best effort: a folder that cannot be
// opened is skipped and not counted.
void SyncFolderNow(const std::string& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
        ++folderFlushes;
    }
}

void SyncFolderOf(const std::filesystem::path& path) {
    // A bare name such as "config.ini" has no parent path, so the current folder is flushed.
    std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    if (currentBatch != nullptr) {
        NoteFolderToSync(folder);
    } else {
        SyncFolderNow(folder);
    }
}

// Fills a new file with `fill` and renames it to `target`; the new file is
// removed on any failure.
template <typename Fill>
bool ReplaceWithNewFile(const std::filesystem::path& target, const std::filesystem::path& modeFrom,
                        Fill fill, std::string* error) {
    std::string temp;
    Descriptor fd(CreateNewFileBeside(target, temp));
    if (fd.Get() < 0) {
        SetError(error, "cannot create a temporary file beside", target);
        return false;
    }
    // Narrowed before the first byte goes in, so the contents are not exposed under the wider mode
    // while they are being written.
    KeepStricterMode(fd.Get(), modeFrom);
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    const bool written = fill(fd.Get()) && ::fsync(fd.Get()) == 0;
    // The close below may overwrite errno, which still holds the reason for a failed write or
    // flush.
    const int savedErrno = errno;
    // Closed by hand because close can report a write error of its own, which must stop the
    // rename.
    const bool closed = ::close(fd.Release()) == 0;
    if (!written || !closed) {
        if (!written) {
            errno = savedErrno;
        }
        SetError(error, "cannot write", target);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        SetError(error, "cannot replace", target);
        ::unlink(temp.c_str());
        return false;
    }
    // The file is already in place here, so a failed folder flush does not turn the result into
    // false.
    SyncFolderOf(target);
    return true;
}

} // namespace

// Needs an open batch, which SyncFolderOf checks first. Folders are compared as text, so two
// spellings of one folder are kept as two entries.
void NoteFolderToSync(const std::string& folder) {
    std::vector<std::string>& folders = currentBatch->m_folders;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(folder);
    }
}

// Only the outermost batch registers itself. An inner one leaves the pointer alone, so its own
// list stays empty.
FolderSyncBatch::FolderSyncBatch() : m_outer(currentBatch) {
    if (m_outer == nullptr) {
        currentBatch = this;
    }
}

FolderSyncBatch::~FolderSyncBatch() {
    Flush();
    if (m_outer == nullptr) {
        currentBatch = nullptr;
    }
}

void FolderSyncBatch::Flush() {
    // An inner batch leaves its folders to the outermost one.
    for (const std::string& folder : m_folders) {
        SyncFolderNow(folder);
    }
    // Emptied so that the destructor does not flush these again; a later replacement in the same
    // folder notes it anew.
    m_folders.clear();
}

std::size_t FolderFlushCount() {
    return folderFlushes.load();
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    // Looked at before opening: opening a device can have effects of its own,
    // and opening a pipe waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return Refused(FileReadStatus::Missing,
                       "cannot read " + path.string() + ": " + std::strerror(errno));
    }
    if (FileRead checked = CheckKindAndSize(info, path, limit); !checked) {
        return checked;
    }
    // If a pipe took the name after the check, O_NONBLOCK keeps the open from waiting for a
    // writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        return Refused(FileReadStatus::Missing,
                       "cannot read " + path.string() + ": " + std::strerror(errno));
    }
    // The name may have been replaced in between.
    if (::fstat(fd.Get(), &info) != 0) {
        return Refused(FileReadStatus::Failed,
                       "cannot read " + path.string() + ": " + std::strerror(errno));
    }
    if (FileRead checked = CheckKindAndSize(info, path, limit); !checked) {
        return checked;
    }

    FileRead read;
    read.status = FileReadStatus::Read;
    // The size is only a hint for the allocation, already held to the limit; the loop below reads
    // until the end of the file.
    read.bytes.reserve(static_cast<std::size_t>(info.st_size));
    // Whole blocks: a library file is megabytes, too much to take a character at a time.
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Refused(FileReadStatus::Failed,
                           "cannot read " + path.string() + ": " + std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        // A file that grows while it is read is held to the same limit.
        if (read.bytes.size() + static_cast<std::size_t>(n) > limit) {
            return Refused(FileReadStatus::TooLarge, path.string() + ": larger than " +
                                                         std::to_string(limit) +
                                                         " bytes, too large for this kind of file");
        }
        read.bytes.append(block, static_cast<std::size_t>(n));
    }
    return read;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t limit) {
    FileRead read = ReadRegularFile(path, limit);
    if (!read) {
        return std::nullopt;
    }
    // A member of a local is not moved implicitly, so without this the whole contents would be
    // copied.
    return std::move(read.bytes);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
    return ReplaceWithNewFile(
        path, path, [bytes](int fd) { return WriteAll(fd, bytes); }, error);
}

bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error) {
    struct stat info {};
    // lstat sees a link itself rather than what it points to. A name that does not exist yet
    // passes and is created.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (error) {
            *error = path.string() + ": is " +
                     (S_ISLNK(info.st_mode) ? "a symbolic link" : KindOf(info.st_mode)) +
                     ", not a regular file; nothing written";
        }
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

bool KeepAsBad(const std::filesystem::path& path) {
    std::filesystem::path bad = path;
    bad += ".bad";
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    // Renaming moves the entry without opening it, so a pipe cannot block and a link's target
    // stays untouched.
    if (!S_ISREG(info.st_mode)) {
        if (::rename(path.c_str(), bad.c_str()) != 0) {
            return false;
        }
        SyncFolderOf(bad);
        return true;
    }
    // O_NOFOLLOW makes the open fail if a link has taken the name since the check.
    Descriptor source(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (source.Get() < 0) {
        return false;
    }
    // Streamed: a damaged file may be far larger than any limit of its kind.
    const auto copy = [&source](int fd) {
        char block[65536];
        for (;;) {
            const ssize_t n = ::read(source.Get(), block, sizeof block);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero is the end of the file and counts as success; a negative count is a read error,
            // and the partial copy is then removed.
            if (n <= 0) {
                return n == 0;
            }
            if (!WriteAll(fd, std::string_view(block, static_cast<std::size_t>(n)))) {
                return false;
            }
        }
    };
    // The mode comes from the damaged file, not from an older NAME.bad, so the copy is no more
    // open than its source. The original stays at its own name.
    return ReplaceWithNewFile(bad, path, copy, nullptr);
}

} // namespace gm

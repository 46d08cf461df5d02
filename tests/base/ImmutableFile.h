#pragma once

// Plain permissions do not stop root, and the tests often run as root: the
// immutable flag does. It makes a file (or a folder, whose entries then
// cannot change) impossible to open for writing, and is cleared again at the
// end of the scope so that the test folder can be removed.

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace gm::test {

class ImmutableFile {
public:
    explicit ImmutableFile(std::filesystem::path path) : m_path(std::move(path)) {
        m_ok = SetFlag(true);
    }
    ~ImmutableFile() {
        if (m_ok) {
            { SetFlag(false); }
        }
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    // False when the file system or the user cannot set the flag.
    bool Ok() const { return m_ok; }

private:
    bool SetFlag(bool on) {
        const int fd = ::open(m_path.c_str(), O_RDONLY);
        if (fd < 0) {
            { return false; }
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::filesystem::path m_path;
    bool m_ok = false;
};

} // namespace gm::test

#include "SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace gm {

namespace {

// A second copy that cannot get through in this time gives up: the first copy
// is starting or hanging, and the second one must not hang with it.
constexpr int kSendTimeoutMs = 1000;
// A peer that has not sent the whole message by then is dropped.
constexpr int kPeerTimeoutMs = 2000;

// A folder we may keep the lock and the socket in: a real folder (not a link),
// owned by us, that nobody else may enter.
bool IsPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Only a process of our own user may hand over. The socket's permissions
// already say so; the peer's credentials make sure of it.
bool PeerIsOurUser(int fd) {
#ifdef SO_PEERCRED
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
#else
    return fd >= 0;
#endif
}

// The socket's address; false when the path does not fit.
bool AddressOf(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// One connection to the listening socket, read until it has sent the
// hand-over message, anything else, or nothing in time.
class HandOverPeer : public QObject {
public:
    HandOverPeer(int fd, QObject* owner, std::function<void()> onMessage)
        : QObject(owner), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this),
          m_onMessage(std::move(onMessage)) {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { Read(); });
        QTimer::singleShot(kPeerTimeoutMs, this, [this] { Drop(); });
        // Bytes that came with the connection are read at once.
        Read();
    }
    ~HandOverPeer() override { Close(); }

private:
    void Close() {
        if (m_fd >= 0) {
            m_notifier.setEnabled(false);
            ::close(m_fd);
            m_fd = -1;
        }
    }
    void Drop() {
        Close();
        deleteLater();
    }
    void Read() {
        while (m_fd >= 0) {
            // One byte more than the message is asked for, so a longer text
            // fails the comparison at once.
            char buffer[64];
            const auto wanted = std::min<std::size_t>(
                sizeof buffer,
                static_cast<std::size_t>(kHandOverMessage.size() - m_received.size() + 1));
            const ssize_t got = ::read(m_fd, buffer, wanted);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                Drop();
                return;
            }
            m_received.append(buffer, static_cast<qsizetype>(got));
            if (!kHandOverMessage.startsWith(m_received)) {
                Drop();
                return;
            }
            if (m_received.size() == kHandOverMessage.size()) {
                Drop();
                // Last: the handler may end the instance, and this peer with it.
                if (m_onMessage) {
                    m_onMessage();
                }
                return;
            }
        }
    }

    int m_fd;
    QSocketNotifier m_notifier;
    std::function<void()> m_onMessage;
    QByteArray m_received;
};

// Sends the hand-over message, giving up after kSendTimeoutMs.
void SendHandOver(const QString& path) {
    sockaddr_un address{};
    if (!AddressOf(path, address)) {
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    // A first copy too busy to take the connection holds the second no longer.
    const timeval timeout{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const int flags = MSG_NOSIGNAL;
        [[maybe_unused]] const ssize_t sent =
            ::send(fd, kHandOverMessage.constData(),
                   static_cast<std::size_t>(kHandOverMessage.size()), flags);
    }
    ::close(fd);
}

// The lock file holds the first copy's process id and data folder; nothing
// else is kept in it, so a little room for a long path is enough.
constexpr std::size_t kLockTextLimit = 64 * 1024;
// A first copy writes its folder just after taking the lock; a second copy
// that comes in between waits this long for it.
constexpr int kFolderWaitMs = 500;

// The lock file's text: "PID\nFOLDER", the folder to the end (no line end).
QByteArray LockText(const std::filesystem::path& folder) {
    return QByteArray::number(::getpid()) + '\n' + QByteArray::fromStdString(folder.native());
}

// Two names of one folder: the same folder on disk, or (when one does not
// exist yet) the same name once "." and ".." and a final "/" are resolved.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) {
        return true;
    }
    const auto normal = [](const std::filesystem::path& path) {
        std::filesystem::path n = path.lexically_normal();
        return n.has_filename() || n == n.root_path() ? n : n.parent_path();
    };
    return normal(a) == normal(b);
}

} // namespace

QString InstanceFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime)) {
        return runtime;
    }
    // Without a runtime folder, one of our own under the temporary folder. A
    // name someone else took first (or a link planted there) is refused
    // rather than used.
    const QString own =
        QDir::tempPath() + QStringLiteral("/gaming-mouse-") + QString::number(::geteuid());
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return IsPrivateFolder(own) ? own : QString();
}

QString InstanceBaseName() {
    return QStringLiteral("gaming-mouse-") + QString::number(::geteuid());
}

SingleInstance::SingleInstance() : SingleInstance(InstanceFolder(), InstanceBaseName()) {}

SingleInstance::SingleInstance(QString folder, QString baseName)
    : m_folder(std::move(folder)), m_baseName(std::move(baseName)) {}

SingleInstance::~SingleInstance() {
    // The server goes first: a copy started now must not find the lock free
    // while the old socket still answers.
    StopListening();
    if (m_lockFd >= 0) {
        // Removed while still held, so no one can take a lock on a file that
        // is about to go; a start that opened it just before retries.
        ::unlink(QFile::encodeName(LockPath()).constData());
        ::close(m_lockFd);
    }
}

QString SingleInstance::LockPath() const {
    return m_folder + QLatin1Char('/') + m_baseName + QStringLiteral(".lock");
}

QString SingleInstance::ServerPath() const {
    return m_folder + QLatin1Char('/') + m_baseName + QStringLiteral(".socket");
}

bool SingleInstance::IsListening() const {
    return m_listenFd >= 0;
}

void SingleInstance::SetDataFolder(std::filesystem::path folder) {
    m_dataFolder = std::move(folder);
}

std::filesystem::path SingleInstance::ReadRunningFolder() const {
    const QByteArray lockPath = QFile::encodeName(LockPath());
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QByteArray text;
        const int fd =
            ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            char buffer[4096];
            ssize_t got = 0;
            while (static_cast<std::size_t>(text.size()) < kLockTextLimit &&
                   (got = ::read(fd, buffer, sizeof buffer)) > 0) {
                text.append(buffer, static_cast<qsizetype>(got));
            }
        }
        if (fd >= 0) {
            ::close(fd);
        }
        const qsizetype lineEnd = text.indexOf('\n');
        if (lineEnd >= 0) {
            return text.mid(lineEnd + 1).toStdString();
        }
        if (waited.elapsed() >= kFolderWaitMs) {
            return {};
        }
        QThread::msleep(10);
    }
}

void SingleInstance::SetHandOverHandler(std::function<void()> handler) {
    m_handOver = std::move(handler);
}

InstanceRole SingleInstance::Start(HandOver handOver) {
    if (m_folder.isEmpty()) {
        return InstanceRole::Unguarded;
    }
    const QByteArray lockPath = QFile::encodeName(LockPath());
    bool heldElsewhere = false;
    // A lock file removed by a first copy that ended between our open and our
    // flock is a file no one else will look at: try again with the new one.
    for (int attempt = 0; attempt < 5 && !heldElsewhere; ++attempt) {
        const int fd =
            ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            return InstanceRole::Unguarded;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            if (!busy) {
                return InstanceRole::Unguarded;
            }
            heldElsewhere = true;
            break;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(lockPath.constData(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            // The process id is for people looking; the folder is for a
            // second copy, which compares its own with it.
            const QByteArray text = LockText(m_dataFolder);
            [[maybe_unused]] const bool noted =
                ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.constData(), text.size(), 0) > 0;
            m_lockFd = fd;
            Listen();
            return InstanceRole::First;
        }
        ::close(fd);
    }
    if (!heldElsewhere) {
        return InstanceRole::Unguarded;
    }
    // A copy that did not say its folder (it is older, or it hangs before
    // writing it) is taken to have ours: the hand-over is the harmless guess.
    m_runningFolder = ReadRunningFolder();
    if (!m_dataFolder.empty() && !m_runningFolder.empty() &&
        !SameFolder(m_dataFolder, m_runningFolder)) {
        return InstanceRole::OtherFolder;
    }
    if (handOver == HandOver::Send) {
        SendHandOver(ServerPath());
    }
    return InstanceRole::Second;
}

void SingleInstance::Listen() {
    // We hold the lock, so a socket file still there belongs to a copy that
    // did not end cleanly; nobody listens on it.
    const QByteArray path = QFile::encodeName(ServerPath());
    ::unlink(path.constData());
    sockaddr_un address{};
    if (!AddressOf(ServerPath(), address)) {
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    // Only our user may connect: the folder is private already, and the
    // socket file says so too.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 8) != 0) {
        // Still the only copy; later copies just cannot bring this one forward.
        ::close(fd);
        ::unlink(path.constData());
        return;
    }
    m_listenFd = fd;
    m_peers = std::make_unique<QObject>();
    m_listener = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_listener.get(), &QSocketNotifier::activated, m_listener.get(),
                     [this] { Accept(); });
}

void SingleInstance::StopListening() {
    if (m_listenFd < 0) {
        return;
    }
    m_listener.reset();
    m_peers.reset();
    ::close(m_listenFd);
    m_listenFd = -1;
    ::unlink(QFile::encodeName(ServerPath()).constData());
}

void SingleInstance::Accept() {
    for (;;) {
        const int peer = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // EAGAIN: all taken; anything else: the next wake tries again
        }
        if (!PeerIsOurUser(peer)) {
            ::close(peer);
            continue;
        }
        new HandOverPeer(peer, m_peers.get(), [this] {
            if (m_handOver) {
                m_handOver();
            }
        });
    }
}

} // namespace gm

#include "SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
bool PeerIsOurUser(const QLocalSocket& peer) {
#ifdef SO_PEERCRED
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(peer.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
#else
    return peer.socketDescriptor() >= 0;
#endif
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
    m_server.reset();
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
    return m_server && m_server->isListening();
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
        QLocalSocket socket;
        socket.connectToServer(ServerPath());
        if (socket.waitForConnected(kSendTimeoutMs)) {
            socket.write(kHandOverMessage);
            socket.waitForBytesWritten(kSendTimeoutMs);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) {
                socket.waitForDisconnected(kSendTimeoutMs);
            }
        }
    }
    return InstanceRole::Second;
}

void SingleInstance::Listen() {
    // We hold the lock, so a socket file still there belongs to a copy that
    // did not end cleanly; nobody listens on it.
    QLocalServer::removeServer(ServerPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(ServerPath())) {
        // Still the only copy; later copies just cannot bring this one forward.
        m_server.reset();
        return;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                     [this] { Accept(); });
}

void SingleInstance::Accept() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!PeerIsOurUser(*peer)) {
            peer->abort();
            continue;
        }
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] { Read(peer); });
        QTimer::singleShot(kPeerTimeoutMs, peer, [peer] { peer->abort(); });
        // Bytes that came with the connection raise no further readyRead.
        if (peer->bytesAvailable() > 0) {
            Read(peer);
        }
    }
}

void SingleInstance::Read(QLocalSocket* peer) {
    // The message so far is kept on the socket itself. One byte more than the
    // message is asked for, so a longer text fails the comparison at once.
    QByteArray received = peer->property("received").toByteArray();
    const qint64 wanted = kHandOverMessage.size() - received.size() + 1;
    received += peer->read(wanted);
    if (!kHandOverMessage.startsWith(received)) {
        peer->abort();
        return;
    }
    if (received.size() < kHandOverMessage.size()) {
        peer->setProperty("received", received);
        return;
    }
    peer->abort();
    if (m_handOver) {
        m_handOver();
    }
}

} // namespace gm

#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

namespace gm {

// The one message a second copy sends to the first: "show yourself". It is
// fixed and short, so the first copy can drop anything else unread.
inline const QByteArray kHandOverMessage = QByteArrayLiteral("gaming-mouse/1 show\n");

enum class InstanceRole {
    First,  // holds the lock and listens for hand-overs
    Second, // another copy runs: the caller ends without showing anything
    // Another copy runs with another data folder (RunningDataFolder()): nothing
    // is handed over, and the caller says so and ends with an error.
    OtherFolder,
    Unguarded, // no lock could be made (no safe folder, a file system error): run anyway
};

// The folder that holds this user's lock and socket: $XDG_RUNTIME_DIR when it
// is set and is a folder of this user's, else a folder of our own under the
// temporary folder that only this user may enter. Empty when neither can be had.
QString InstanceFolder();

// "gaming-mouse-<uid>": one lock and one server per user, even where several
// users share a fallback folder.
QString InstanceBaseName();

// Makes sure one copy runs per user. The first copy holds an flock on the lock
// file and a local server only its user can reach; a later copy finds the
// lock held, hands over to the first copy and is told to end. The kernel lets
// go of the lock when its process ends, however it ends, so whatever a crashed
// copy left in the file (or an empty or garbled file) never blocks a start; a
// socket nobody listens on is cleared by the next first copy.
class SingleInstance {
public:
    SingleInstance(); // InstanceFolder() and InstanceBaseName()
    SingleInstance(QString folder, QString baseName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class HandOver {
        Send, // a second copy asks the first to show itself
        Skip, // a second copy just ends (started by the system, not by the user)
    };

    // The data folder this copy opens. A first copy keeps it in the lock file;
    // a second copy compares its own with it. Unset, any folder matches.
    void SetDataFolder(std::filesystem::path folder);

    // Takes the lock, or reaches the copy that holds it. A second copy that
    // cannot reach the first (it is still starting) ends all the same. One
    // with another data folder than the first copy's hands nothing over.
    InstanceRole Start(HandOver handOver = HandOver::Send);

    // After Start: the data folder of the copy that holds the lock, as it
    // recorded it; empty when it recorded none (it is starting, or older).
    const std::filesystem::path& RunningDataFolder() const { return m_runningFolder; }

    // Called on the user-interface thread each time a second copy hands over.
    void SetHandOverHandler(std::function<void()> handler);

    bool IsListening() const;
    QString LockPath() const;
    QString ServerPath() const;

private:
    void Listen();
    void StopListening();
    void Accept();
    std::filesystem::path ReadRunningFolder() const;

    QString m_folder;
    QString m_baseName;
    std::filesystem::path m_dataFolder;
    std::filesystem::path m_runningFolder;
    int m_lockFd = -1;
    // A plain Unix socket: the hand-over needs no more than accept and read.
    int m_listenFd = -1;
    std::unique_ptr<QSocketNotifier> m_listener;
    // The peers being read; each goes with the socket it reads.
    std::unique_ptr<QObject> m_peers;
    std::function<void()> m_handOver;
};

} // namespace gm

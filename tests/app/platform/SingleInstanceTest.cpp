/*
 * Checks that one copy of the program runs per folder and base name. The first copy to start holds
 * a lock file and listens on a local socket; a later one finds the lock held, sends the hand-over
 * message and is told to end, or is refused if it wants another data folder. Most tests play both
 * copies inside one process and count the messages in m_heard, which needs the event loop to run.
 * The last test covers the choice of the folder where lock and socket live.
 */
#include "app/platform/SingleInstance.h"

#include "../../cli/CliRun.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gm {
namespace {

// Every test gets a fresh temporary folder, so the fixed name "gm-test" cannot meet a lock or
// socket from another test.
class SingleInstanceTest : public ::testing::Test {
protected:
    QString Folder() const { return m_dir.path(); }

    // A first copy that counts the hand-overs it hears.
    std::unique_ptr<SingleInstance> StartFirst() {
        auto first = std::make_unique<SingleInstance>(Folder(), QStringLiteral("gm-test"));
        // The handler is set before Start, so it is in place when the copy begins to listen. The
        // caller must keep the returned object: destroying it frees the lock.
        first->SetHandOverHandler([this] { ++m_heard; });
        EXPECT_EQ(first->Start(), InstanceRole::First);
        EXPECT_TRUE(first->IsListening());
        return first;
    }

    // Lets the server's side run; true when `heard` hand-overs have arrived,
    // and none more for a short while after.
    bool HeardExactly(int heard) {
        // The result is ignored because the comparison at the end decides. With `heard` 0 this
        // wait ends at once, and the 50 ms after it are the whole check.
        static_cast<void>(QTest::qWaitFor([&] { return m_heard >= heard; }, 2000));
        QTest::qWait(50);
        return m_heard == heard;
    }

    QTemporaryDir m_dir;
    // Adds up over a whole test unless the test sets it back to 0.
    int m_heard = 0;
};

TEST_F(SingleInstanceTest, SecondCopyHandsOverOnceAndIsToldToEnd) {
    const auto first = StartFirst();

    SingleInstance second(Folder(), QStringLiteral("gm-test"));
    EXPECT_EQ(second.Start(), InstanceRole::Second);
    EXPECT_FALSE(second.IsListening());
    EXPECT_TRUE(HeardExactly(1));

    // Started by the system rather than the user: it ends without a word.
    SingleInstance quiet(Folder(), QStringLiteral("gm-test"));
    EXPECT_EQ(quiet.Start(SingleInstance::HandOver::Skip), InstanceRole::Second);
    EXPECT_TRUE(HeardExactly(1));

    // Another name is another user's copy.
    SingleInstance other(Folder(), QStringLiteral("gm-other"));
    EXPECT_EQ(other.Start(), InstanceRole::First);
    EXPECT_TRUE(HeardExactly(1));
}

// The first copy's data folder against the second's: only another folder
// refuses; a name of the same folder, or a side that did not say, hands over.
TEST_F(SingleInstanceTest, ASecondCopyForAnotherDataFolderHandsNothingOver) {
    // Only "real" and "link" are created. "other", "new" and "x" stay missing on purpose, so
    // folders must also be comparable by their names.
    const std::filesystem::path data = Folder().toStdString() + "/data";
    std::filesystem::create_directories(data / "real");
    std::filesystem::create_symlink(data / "real", data / "link");
    struct Case {
        const char* what;
        std::filesystem::path first, second;
        InstanceRole role;
    };
    // "x/../real/" cannot be opened while x is missing, yet it counts as the same folder. An empty
    // path stands for a copy that did not name its folder.
    const Case cases[] = {
        {"another folder", data / "real", data / "other", InstanceRole::OtherFolder},
        {"the same name", data / "real", data / "real", InstanceRole::Second},
        {"with a final slash and dots", data / "real", data / "x/../real/", InstanceRole::Second},
        {"through a link", data / "real", data / "link", InstanceRole::Second},
        {"neither exists yet", data / "new/", data / "new", InstanceRole::Second},
        {"the first did not say", {}, data / "other", InstanceRole::Second},
        {"the second did not say", data / "real", {}, InstanceRole::Second},
    };
    int handedOver = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both copies end with each round, so the next one finds the lock free.
        SingleInstance first(Folder(), QStringLiteral("gm-test"));
        first.SetDataFolder(c.first);
        first.SetHandOverHandler([this] { ++m_heard; });
        ASSERT_EQ(first.Start(), InstanceRole::First);
        SingleInstance second(Folder(), QStringLiteral("gm-test"));
        second.SetDataFolder(c.second);
        EXPECT_EQ(second.Start(), c.role);
        // The second copy learns the first one's folder in every case, not only when refused, and
        // as it was spelt: "new/" keeps its slash. It is empty if the first did not say.
        EXPECT_EQ(second.RunningDataFolder(), c.first);
        // m_heard is not reset between rounds, so the expected count grows too: 0 after the first
        // case, 6 after all seven.
        handedOver += c.role == InstanceRole::Second ? 1 : 0;
        EXPECT_TRUE(HeardExactly(handedOver));
    }
}

// The window program started while a copy runs for another data folder: one
// line naming both folders and status 1, nothing made in the new folder; for
// the same folder, the hand-over and status 0 as before.
TEST_F(SingleInstanceTest, TheProgramForAnotherFolderSaysSoAndEndsWithOne) {
    const std::filesystem::path scratch = Folder().toStdString();
    const std::filesystem::path running = scratch / "running";
    const std::filesystem::path other = scratch / "other";
    // Uses the program's own base name, because the real program started below has to find this
    // copy.
    SingleInstance first(Folder(), InstanceBaseName());
    first.SetDataFolder(running);
    first.SetHandOverHandler([this] { ++m_heard; });
    ASSERT_EQ(first.Start(), InstanceRole::First);

    const std::string refusal = "gaming-mouse: a copy is already running with the data folder " +
                                running.string() + "; end it first to open " + other.string() +
                                "\n";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
        int heard;
    };
    // A start by the system is refused just as loudly as one by the user. In the last row only a
    // final slash differs, so the folder is the same and the hand-over happens.
    const Case cases[] = {
        {{"--simulate", "--data-dir", other.string()}, 1, refusal, 0},
        {{"--autostart", "--data-dir", other.string()}, 1, refusal, 0},
        {{"--simulate", "--data-dir", running.string() + "/"}, 0, "", 1},
    };
    // Leads the program to the folder where this test holds the lock. QTemporaryDir makes it for
    // its owner alone, which the program requires of a runtime folder.
    const std::string environment = "XDG_RUNTIME_DIR=" + test::ShellQuote(Folder().toStdString()) +
                                    " QT_QPA_PLATFORM=offscreen";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const test::CliResult result = test::RunProgram(GM_APP_PATH, c.args, scratch, environment);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(HeardExactly(c.heard));
        // Here each case gives its own count, so the next one starts from zero.
        m_heard = 0;
    }
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(SingleInstanceTest, TheNextStartTakesOverWhenTheFirstEnds) {
    auto first = StartFirst();
    // Ending the copy must also remove its lock file. StartFirst then checks that the next one
    // becomes First.
    first.reset();
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("/gm-test.lock")));
    const auto next = StartFirst();
}

// A copy that crashed leaves its lock file (naming a process that is gone)
// and its socket file (nobody listening) behind.
TEST_F(SingleInstanceTest, LockAndSocketOfACrashedCopyDoNotBlockTheNextStart) {
    const QString lockPath = Folder() + QStringLiteral("/gm-test.lock");
    const QString socketPath = Folder() + QStringLiteral("/gm-test.socket");

    // Yields a process id that was real a moment ago. The child leaves by _exit, so it runs none
    // of the exit handlers it inherited from the test.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        ::_exit(0);
    }
    // Until it is waited for, an ended child still occupies its process id and would look alive.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    QByteArray lockText;
    {
        // Lets QLockFile write a genuine file and reads it while the lock is held, since unlocking
        // at the end of the block deletes it.
        QLockFile live(lockPath);
        ASSERT_TRUE(live.tryLock(0));
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        lockText = file.readAll();
    }
    const qsizetype firstLineEnd = lockText.indexOf('\n');
    ASSERT_GT(firstLineEnd, 0);
    // The first line holds the process id. Only that is exchanged; the other lines stay as written
    // on this machine, so the dead process is what makes the lock stale.
    lockText.replace(0, firstLineEnd, QByteArray::number(gone));
    QFile stale(lockPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(lockText);
    stale.close();

    // bind creates the socket file and close leaves it there. As listen was not called, nobody can
    // connect to it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    // The address has a small fixed array for the path. Strictly less leaves room for the final
    // zero, which the zeroed struct supplies.
    ASSERT_LT(static_cast<std::size_t>(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(socketPath));

    // StartFirst also checks that the copy listens, so the leftover socket file must have been
    // replaced, not just the lock.
    const auto first = StartFirst();
    SingleInstance second(Folder(), QStringLiteral("gm-test"));
    EXPECT_EQ(second.Start(), InstanceRole::Second);
    EXPECT_TRUE(HeardExactly(1));
}

// Whatever the lock file holds, only a live holder of the lock counts.
TEST_F(SingleInstanceTest, AnEmptyOrGarbledLockFileDoesNotBlockTheStart) {
    const QString lockPath = Folder() + QStringLiteral("/gm-test.lock");
    // No content, lines without a process id, bytes that are no text, and a well-formed id whose
    // process does not hold the lock.
    const QByteArray contents[] = {
        QByteArray(), QByteArrayLiteral("\n\n\n"), QByteArray(300, '\xFF'),
        QByteArrayLiteral("1\nsomething\nelse\n"), // a live process id (init) that does not lock
    };
    for (const QByteArray& content : contents) {
        // Shown as hex because some of the contents cannot be printed.
        SCOPED_TRACE(content.left(20).toHex().constData());
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        auto first = StartFirst();
        SingleInstance second(Folder(), QStringLiteral("gm-test"));
        // Proves that the lock taken over the old content really holds. Skip, because messages are
        // not looked at here.
        EXPECT_EQ(second.Start(SingleInstance::HandOver::Skip), InstanceRole::Second);
    }
}

TEST_F(SingleInstanceTest, AnythingButTheHandOverMessageIsDropped) {
    const auto first = StartFirst();
    // The message has to match exactly: other letter case or extra bytes after it make it foreign.
    const QByteArray foreign[] = {
        QByteArrayLiteral("hello\n"),
        kHandOverMessage.toUpper(),
        kHandOverMessage + QByteArrayLiteral("and more"),
        QByteArray(4096, 'x'),
    };
    for (const QByteArray& message : foreign) {
        QLocalSocket peer;
        peer.connectToServer(first->ServerPath());
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(message);
        ASSERT_TRUE(peer.waitForBytesWritten(1000));
        // The server hangs up on it.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 2000))
            << message.left(40).constData();
    }
    {
        // Half the message, then the peer goes.
        QLocalSocket peer;
        peer.connectToServer(first->ServerPath());
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(kHandOverMessage.left(5));
        // The half message has to be sent before the peer leaves, or the server would only see an
        // empty connection.
        ASSERT_TRUE(peer.waitForBytesWritten(1000));
        peer.disconnectFromServer();
    }
    // One check for all five peers, the four foreign messages and the half one: none may reach the
    // handler.
    EXPECT_TRUE(HeardExactly(0));

    // The server still serves the real thing.
    SingleInstance second(Folder(), QStringLiteral("gm-test"));
    EXPECT_EQ(second.Start(), InstanceRole::Second);
    EXPECT_TRUE(HeardExactly(1));
}

TEST_F(SingleInstanceTest, WithoutAFolderTheProgramRunsUnguarded) {
    // An empty folder name is also what InstanceFolder returns when it finds no usable folder. The
    // program still runs then, without a lock.
    SingleInstance instance{QString(), QStringLiteral("gm-test")};
    EXPECT_EQ(instance.Start(), InstanceRole::Unguarded);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value removes the variable, while an empty one that is not null sets it to nothing.
    // The old state is saved in the initialisers, before the change.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~ScopedEnv() {
        // Needed because qgetenv returns an empty value both for an unset variable and for one set
        // to nothing.
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(InstanceFolderTest, RuntimeFolderOnlyWhenPrivateElseOurOwnUnderTemp) {
    QTemporaryDir root;
    const QString runtime = root.path() + QStringLiteral("/runtime");
    const QString temp = root.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temp));
    const QString fallback = temp + QStringLiteral("/gaming-mouse-") + QString::number(::geteuid());
    // Moves the temporary folder into the test's own tree, so the user's real fallback folder is
    // neither used nor changed.
    const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp));

    struct Case {
        const char* what;
        QByteArray runtimeEnv;
        QFile::Permissions runtimeMode;
        QString expected;
    };
    const QFile::Permissions privateMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Mode 0705 against 0700: others may list and enter the folder.
    const QFile::Permissions sharedMode = privateMode | QFile::ReadOther | QFile::ExeOther;
    const Case cases[] = {
        {"private runtime folder", QFile::encodeName(runtime), privateMode, runtime},
        {"runtime folder others may enter", QFile::encodeName(runtime), sharedMode, fallback},
        {"runtime folder missing", QFile::encodeName(runtime + QStringLiteral("/gone")),
         privateMode, fallback},
        {"no runtime folder", QByteArray(), privateMode, fallback},
    };
    for (const Case& c : cases) {
        // Set anew each round, since the second case leaves the folder open to others.
        ASSERT_TRUE(QFile::setPermissions(runtime, c.runtimeMode));
        const ScopedEnv env("XDG_RUNTIME_DIR", c.runtimeEnv);
        EXPECT_EQ(InstanceFolder(), c.expected) << c.what;
    }
    // The test did not create this folder, InstanceFolder did in the loop, and it must have closed
    // it to group and others.
    EXPECT_EQ(QFile::permissions(fallback) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    // A fallback folder others may enter (planted, or made by mistake) is not used.
    ASSERT_TRUE(QFile::setPermissions(fallback, sharedMode));
    // Without a runtime folder only the fallback is left. As others may enter it, the answer is
    // empty rather than a shared place.
    const ScopedEnv env("XDG_RUNTIME_DIR", QByteArray());
    EXPECT_EQ(InstanceFolder(), QString());
}

} // namespace
} // namespace gm

// The running window as other programs reach it: a private session bus, the
// real program on the emulated mouse, and the real tool.

#include "../app/platform/XServerFixture.h"
#include "service/ServiceNames.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace gm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the sanitizers slow every start down several times.
constexpr auto kPatience = 20s;

std::string FileText(const fs::path& path) {
    // Binary mode keeps the bytes as they are for exact comparisons. A file that cannot be opened
    // reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The command bytes (third byte) of the reports the program's trace says it sent.
std::vector<int> SentCommands(const QString& trace) {
    std::vector<int> commands;
    for (const QString& line : trace.split(u'\n')) {
        const QStringList bytes = line.split(u' ', Qt::SkipEmptyParts);
        // The first field is the direction mark, so field 3 is the third byte: a line "> 01 02 0B
        // 04" gives 11. The size test keeps that index in range, and lines without the mark are
        // passed over.
        if (bytes.size() > 3 && bytes[0] == u">") {
            commands.push_back(bytes[3].toInt(nullptr, 16));
        }
    }
    return commands;
}

bool Has(const std::vector<int>& commands, int command) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// The elements of one interface, in order, each with its attributes; comments
// and Qt's own type annotations left out.
QStringList InterfaceShape(const QString& xml, const QString& interfaceName) {
    // A method A with one argument of type i becomes "method name=A", "arg type=i", "/arg",
    // "/method". The closing entries keep the nesting visible, so an argument that moved to
    // another method changes the list. Attributes stay in the order in which they are written.
    QStringList shape;
    QXmlStreamReader reader(xml);
    // Zero means outside the wanted interface and 1 directly inside it. Elements of other
    // interfaces leave it at zero and are ignored.
    int depth = 0;
    // atEnd is also true after a parse error, so broken XML ends the loop with what was read so
    // far.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto attributes = reader.attributes();
            if (depth == 0 && reader.name() == u"interface" &&
                attributes.value(QStringLiteral("name")) == interfaceName) {
                depth = 1;
                continue;
            }
            if (depth == 0) {
                continue;
            }
            ++depth;
            if (reader.name() == u"annotation" &&
                attributes.value(QStringLiteral("name")).startsWith(u"org.qtproject.")) {
                // This reads up to and including the matching end tag, so the end branch below
                // does not see it and the depth has to be lowered by hand.
                reader.skipCurrentElement();
                --depth;
                continue;
            }
            QString element = reader.name().toString();
            for (const auto& attribute : attributes) {
                element += u' ' + attribute.name().toString() + u'=' + attribute.value().toString();
            }
            shape << element;
        } else if (reader.isEndElement() && depth > 0) {
            --depth;
            // The end tag of the interface itself brings the depth to zero and adds no entry.
            if (depth > 0) {
                shape << QStringLiteral("/") + reader.name().toString();
            }
        }
    }
    return shape;
}

// Holds a private bus, the program under test and the test's own connection to that bus. SetUp
// starts the bus and prepares the environment but not the program: each test calls StartWindow
// itself, which leaves room to add a variable to m_env first, as the focus test does with DISPLAY.
class RunningWindowServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown runs after a skip as well, which is why it looks at the state of both processes
        // before it stops them.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps installs it)";
        }
        ASSERT_TRUE(m_dir.isValid());
        const fs::path root = m_dir.path().toStdString();
        m_folder = root / "data";
        m_runtime = root / "runtime";
        fs::create_directories(m_runtime);
        // A runtime directory is expected to be open to its owner alone, so the default
        // permissions are replaced rather than added to.
        fs::permissions(m_runtime, fs::perms::owner_all, fs::perm_options::replace);

        // Without --nofork the daemon would leave this process and could not be stopped through
        // m_bus. Its address goes to standard output, where the first line is read below.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        ASSERT_TRUE(m_bus.waitForStarted(10000));
        ASSERT_TRUE(m_bus.waitForReadyRead(10000));
        // The line still carries its line break, which must not become part of the address.
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());

        // The program and the tool both get this environment, and that is how they meet on the
        // same bus.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.insert("XDG_RUNTIME_DIR", QString::fromStdString(m_runtime.string()));
        m_env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        // A data folder set where the tests are started must not reach the children, which are
        // given theirs on the command line.
        m_env.remove("GAMING_MOUSE_DATA_DIR");
    }

    void TearDown() override {
        // The program is stopped first, while its bus is still there to be left in an orderly way.
        if (m_window.state() != QProcess::NotRunning) {
            // Terminate asks the program to quit, where a kill would cut off its shutdown. The
            // exit status checked below is therefore part of each test that started the window.
            m_window.terminate();
            EXPECT_TRUE(m_window.waitForFinished(20000));
            // A sanitizer report in the program ends it with another status.
            EXPECT_EQ(m_window.exitCode(), 0) << TakeTrace().right(3000).toStdString();
        }
        // Gives the connection name back, so the next test in this process can use it for a
        // connection to its own bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("test"));
        if (m_bus.state() != QProcess::NotRunning) {
            // The daemon holds nothing worth saving, so it is killed outright.
            m_bus.kill();
            m_bus.waitForFinished(5000);
        }
    }

    // The data folder with profile 2 set to sleep sooner than profile 0, and
    // nothing else apart: a switch must send the power group and no other.
    void PrepareFolder() {
        fs::create_directories(m_folder / "config");
        // A store of the test's own, used just to write the files. It shares nothing with the
        // program, which reads them when it starts.
        SettingsStore store(m_folder / "");
        ASSERT_TRUE(RunSettingsStartup(store).Ok());
        // Derived from profile 0 rather than fixed, so the two differ by 2 whatever the default
        // is: a default of 10 would give 8.
        SetProfilePairNumber(store.Profiles[2], kPairPowerDownTime,
                             GetProfilePairNumber(store.Profiles[0], kPairPowerDownTime) - 2);
        ASSERT_TRUE(WriteAllProfileFiles(store));
    }

    void StartWindow() {
        // The files have to be complete before the program starts and reads them.
        PrepareFolder();
        m_window.setProcessEnvironment(m_env);
        // With --trace the program prints its reports to standard error, where WaitFor and
        // TakeTrace collect them.
        m_window.start(GM_APP_PATH, {"--simulate", "--trace", "--data-dir",
                                     QString::fromStdString(m_folder.string())});
        ASSERT_TRUE(m_window.waitForStarted(10000));
        // Opened by address under a name of its own, so the session bus of whoever runs the tests
        // stays out of it.
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("test")));
        ASSERT_TRUE(m_connection->isConnected());
        // Until the program owns its name there is nobody on the bus to answer a call.
        ASSERT_TRUE(WaitFor([this] {
            return m_connection->interface()->isServiceRegistered(service::kBusName).value();
        })) << "the program never took its name";
        // What the start sends (the whole profile, at the first connection)
        // is not what a test looks at: it has ended once the trace is quiet.
        QString seen;
        auto quietSince = std::chrono::steady_clock::now();
        WaitFor([&] {
            // The trace can just grow during this wait, so comparing sizes is enough to notice new
            // output. Growth restarts the clock: with the last line at 1.2 s the wait ends soon
            // after 1.9 s. The '>' keeps the silence before the first report from counting as the
            // end.
            if (m_trace.size() != seen.size()) {
                seen = m_trace;
                quietSince = std::chrono::steady_clock::now();
            }
            return seen.contains(u'>') && std::chrono::steady_clock::now() - quietSince > 700ms;
        });
        // From here on m_trace holds what the test itself brings about.
        TakeTrace();
    }

    // Runs the event loop (for the program's output) until done() or the time is up.
    template <class Done> bool WaitFor(Done done, std::chrono::milliseconds limit = kPatience) {
        // A steady clock keeps the limit right when the system time is changed.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) {
                return true;
            }
            // Also lets the process object take in new output, up to 20 ms at a time. It returns
            // at once when the program has ended, and the short sleep below then keeps the loop
            // from spinning.
            m_window.waitForReadyRead(20);
            // Collected before the next check, so a condition may simply look at m_trace.
            m_trace += QString::fromUtf8(m_window.readAllStandardError());
            std::this_thread::sleep_for(10ms);
        }
        // One more look after the limit, for a condition that came true during the last pause.
        return done();
    }

    QString TakeTrace() {
        // Output still waiting in the process is fetched first. Otherwise it would turn up after
        // the trace was emptied and be taken for something newer.
        m_trace += QString::fromUtf8(m_window.readAllStandardError());
        return std::exchange(m_trace, QString());
    }

    struct ToolRun {
        int status = -1;
        QByteArray out;
        QString err;
    };
    ToolRun Tool(QStringList arguments) {
        QProcess tool;
        tool.setProcessEnvironment(m_env);
        // The second prepend lands in front of the first, so {"profile", "list"} becomes
        // --data-dir, the folder, profile, list.
        arguments.prepend(QString::fromStdString(m_folder.string()));
        arguments.prepend(QStringLiteral("--data-dir"));
        tool.start(GM_CTL_PATH, arguments);
        // Blocking is fine here: the window is another process and goes on answering the tool
        // meanwhile.
        tool.waitForFinished(60000);
        // A crash is reported as -1, which keeps it apart from the exit codes that the tool
        // chooses itself.
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                tool.readAllStandardOutput(), QString::fromUtf8(tool.readAllStandardError())};
    }

    // Plain messages: an interface object would cache what it introspected
    // for the life of the process.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const {
        QDBusMessage call = QDBusMessage::createMethodCall(service::kBusName, service::kObjectPath,
                                                           interface, method);
        call.setArguments(arguments);
        // Waits for the reply. A refusal comes back as a message of the error type, so callers
        // look at the type or the error name.
        return m_connection->call(call);
    }
    QDBusMessage Call(const QString& method, const QVariantList& arguments = {}) const {
        return Call(QString::fromLatin1(service::kInterface), method, arguments);
    }
    QVariant Property(const char* name) const {
        // A property is read through the standard Properties interface, which wraps the value in a
        // variant of its own. The second step below takes it out, and a reply without arguments
        // gives an invalid value.
        const QDBusMessage reply =
            Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QString::fromLatin1(service::kInterface), QString::fromLatin1(name)});
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : reply.arguments().front().value<QDBusVariant>().variant();
    }

    int CurrentOnDisk() const {
        // A file that cannot be loaded gives -1, which is no profile number, so a test can poll
        // this until the expected one appears.
        AppConfigTable config;
        return LoadAppConfig(config, m_folder / "config" / "config.ini") ? GetCurrentProfile(config)
                                                                         : -1;
    }

    fs::path m_folder;
    fs::path m_runtime;
    QString m_address;
    QProcessEnvironment m_env;
    // Created in StartWindow. QDBusConnection has no default constructor, hence the pointer.
    std::unique_ptr<QDBusConnection> m_connection;
    // What the program printed since the last TakeTrace().
    QString m_trace;

private:
    // Declared before the processes and so destroyed after them, which keeps the folder in place
    // for as long as they exist.
    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_window;
};

TEST_F(RunningWindowServiceTest, ASwitchByTheToolReachesTheWindowTheMouseAndTheDisk) {
    StartWindow();
    const ToolRun run = Tool({"profile", "switch", "2"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The tool says which way it took, and this shows that it went through the window rather than
    // to the files or the mouse.
    EXPECT_TRUE(run.out.contains("running window")) << run.out.toStdString();

    EXPECT_EQ(Property("CurrentProfile").toInt(), 2);
    // The write may come after the tool has returned, so the disk is polled while the property is
    // expected to be right at once.
    EXPECT_TRUE(WaitFor([this] { return CurrentOnDisk() == 2; }));
    // Only the group in which the two profiles differ went to the mouse.
    std::vector<int> sent;
    EXPECT_TRUE(WaitFor([&] {
        // Kept outside the lambda because the loop below goes through the same list. The trace is
        // not emptied here, so it covers everything since the start of the program had ended.
        sent = SentCommands(m_trace);
        return Has(sent, 0x0B);
    })) << m_trace.toStdString();
    // A report of another group would mean that the pass sent more than the difference between the
    // two profiles.
    for (const int command : sent) {
        EXPECT_TRUE(command == 0x0B || command == 0x20) << "also sent " << command;
    }

    // A hidden profile is shown by the switch.
    ASSERT_EQ(Tool({"profile", "switch", "4"}).status, 0);
    const ToolRun list = Tool({"profile", "list"});
    // Profile 4 is not among the three shown at the start. The pattern leaves its name open and
    // fixes the number, the mark and the end of the line.
    EXPECT_TRUE(
        QString::fromUtf8(list.out).contains(QRegularExpression("4 \"[^\"]*\" \\(current\\)\n")))
        << list.out.toStdString();
}

TEST_F(RunningWindowServiceTest, AnImportWhileTheWindowRunsSurvivesItsNextSave) {
    StartWindow();
    ProfileRecord imported;
    ResetProfileToDefaults(imported, 0, 0x3395);
    imported.ProfileSettingPairs[kPairProfileName].value = u"Imported";
    // Beside the data folder, not in it, so the import has to bring the contents over. It still
    // lies in the temporary directory and goes away with it.
    const fs::path file = m_folder.parent_path() / "imported.psf";
    ASSERT_TRUE(WriteProfileFile(imported, file));

    const ToolRun run = Tool({"profile", "import", "1", QString::fromStdString(file.string())});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Asked while the window runs, so the new name must already be known without a restart.
    const ToolRun list = Tool({"--json", "profile", "list"});
    EXPECT_TRUE(list.out.contains("\"name\":\"Imported\"")) << list.out.toStdString();

    // The window saves after the pass a switch starts: the import stays.
    ASSERT_EQ(Tool({"profile", "switch", "2"}).status, 0);
    // The new number on disk shows that the window has saved. Read any earlier, the profile file
    // would prove nothing about whether that save put an old copy over the import.
    ASSERT_TRUE(WaitFor([this] { return CurrentOnDisk() == 2; }));
    AppConfigTable config;
    ASSERT_TRUE(LoadAppConfig(config, m_folder / "config" / "config.ini"));
    ProfileRecord stored;
    // The path is looked up in the config just read from disk, so this follows the same way to the
    // file as a new start would.
    ASSERT_TRUE(ParseProfile(FileText(ProfileSlotPath(config, 1)), stored));
    EXPECT_EQ(stored.ProfileSettingPairs[kPairProfileName].value, u"Imported");

    // An export goes through the window too, to a file or to standard output.
    const ToolRun out = Tool({"profile", "export", "1", "-"});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    // Compared byte for byte with the stored file, so a stray line on standard output would fail
    // as well.
    EXPECT_EQ(out.out.toStdString(), FileText(ProfileSlotPath(config, 1)));
}

TEST_F(RunningWindowServiceTest, BadArgumentsGetTheirErrorAndChangeNothing) {
    StartWindow();
    const auto config = m_folder / "config" / "config.ini";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(config); }));
    // Both snapshots are taken before the first bad call and compared after the last, so one check
    // covers the whole table.
    const std::string before = FileText(config);
    const std::string profileBefore = FileText(m_folder / "config" / "default1.psf");
    const QString prefix = QString::fromLatin1(service::kErrorPrefix);

    struct Case {
        const char* what;
        QString method;
        QVariantList arguments;
        QString error;
        const char* messagePart;
    };
    // The indexes 7, -1 and 9 lie outside the five profiles, 0 to 4. A relative path would be
    // resolved in the window's working directory, not the caller's. The "not a profile" case names
    // the config file, which exists and can be read but holds something else.
    const Case cases[] = {
        {"index above", "SwitchProfile", {7}, "InvalidIndex", "no profile 7"},
        {"index below", "SwitchProfile", {-1}, "InvalidIndex", "no profile -1"},
        {"relative path", "ImportProfile", {1, "mine.psf"}, "InvalidArgument", "absolute"},
        {"missing file",
         "ImportProfile",
         {1, "/nonexistent/x.psf"},
         "FileUnreadable",
         "/nonexistent/x.psf"},
        {"not a profile",
         "ImportProfile",
         {1, QString::fromStdString(config.string())},
         "FileUnreadable",
         ""},
        {"export index", "ExportProfile", {9, "/tmp/x.psf"}, "InvalidIndex", "no profile 9"},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to a failure inside the loop.
        SCOPED_TRACE(c.what);
        const QDBusMessage reply = Call(c.method, c.arguments);
        // Fatal, because the error name and message below mean something just for an error reply.
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), prefix + c.error);
        EXPECT_TRUE(reply.errorMessage().contains(QString::fromUtf8(c.messagePart)))
            << reply.errorMessage().toStdString();
    }
    // Profile 0 is the current one from the start, and no refused call may have moved it.
    EXPECT_EQ(Property("CurrentProfile").toInt(), 0);
    EXPECT_EQ(FileText(config), before);
    EXPECT_EQ(FileText(m_folder / "config" / "default1.psf"), profileBefore);

    // The tool refuses what would take the mouse behind the window's back.
    const ToolRun apply = Tool({"apply", "--profile", "3"});
    EXPECT_EQ(apply.status, 1);
    // The refusal names the command that does the same through the window, with the number the
    // user gave.
    EXPECT_TRUE(apply.err.contains("profile switch 3")) << apply.err.toStdString();
    const ToolRun init = Tool({"settings", "init"});
    EXPECT_EQ(init.status, 1);
    EXPECT_TRUE(init.err.contains("window is running")) << init.err.toStdString();
}

TEST_F(RunningWindowServiceTest, TheDocumentedInterfaceIsTheOneOnTheBus) {
    StartWindow();
    // Asks the running program itself. The typed reply turns invalid for an error or another type,
    // and keeps the reason for the message below.
    const QDBusReply<QString> live =
        Call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    ASSERT_TRUE(live.isValid()) << live.error().message().toStdString();
    QFile documented(QStringLiteral(GM_INTERFACE_XML));
    ASSERT_TRUE(documented.open(QIODevice::ReadOnly));
    const QString name = QString::fromLatin1(service::kInterface);
    const QStringList expected = InterfaceShape(QString::fromUtf8(documented.readAll()), name);
    // A name that the file does not contain would give an empty list, and two empty lists would
    // compare as equal.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(InterfaceShape(live.value(), name), expected) << "live:\n"
                                                            << live.value().toStdString();
}

TEST_F(RunningWindowServiceTest, ProgramsAreLinkedListedAndUnlinkedThroughTheWindow) {
    StartWindow();
    // Without --slot the link goes to slot 0, as the listing further down shows.
    ASSERT_EQ(Tool({"profile", "link", "2", "game.exe"}).status, 0);
    const ToolRun second = Tool({"profile", "link", "2", "/opt/games/racer", "--slot", "2"});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("running window")) << second.out.toStdString();

    // The same program for another profile is refused, naming the first.
    const ToolRun twice = Tool({"profile", "link", "1", "GAME.EXE"});
    // The other spelling has to count as the same program, so names are compared without regard to
    // case.
    EXPECT_EQ(twice.status, 1);
    EXPECT_TRUE(twice.err.contains("already linked to profile 2")) << twice.err.toStdString();
    // A deleted profile takes no program: it is reset when it is added again.
    const ToolRun hidden = Tool({"profile", "link", "4", "other"});
    EXPECT_EQ(hidden.status, 1);
    EXPECT_TRUE(hidden.err.contains("deleted")) << hidden.err.toStdString();
    // One past the last slot, 2. It is sent straight over the bus because the error name is what
    // is checked here.
    const QDBusMessage badSlot = Call(QStringLiteral("LinkProgram"), {1, QStringLiteral("x"), 3});
    EXPECT_EQ(badSlot.errorName(), QString::fromLatin1(service::kErrorPrefix) + "InvalidArgument");

    const ToolRun text = Tool({"profile", "list"});
    // Slot 1 is empty and gets no line, so the two entries follow each other directly.
    EXPECT_TRUE(text.out.contains("    program 0: game.exe\n    program 2: /opt/games/racer\n"))
        << text.out.toStdString();
    const ToolRun json = Tool({"--json", "profile", "list"});
    EXPECT_TRUE(json.out.contains(
        R"("programs":[{"slot":0,"program":"game.exe"},{"slot":2,"program":"/opt/games/racer"}])"))
        << json.out.toStdString();
    // The window saved the link: the file carries it for the next start.
    EXPECT_TRUE(WaitFor([this] {
        // A file caught in an unfinished state may not parse. That counts as not yet, and the next
        // round reads it again.
        ProfileRecord stored;
        return ParseProfile(FileText(m_folder / "config" / "default2.psf"), stored) &&
               stored.ProfileSettingPairs[kPairGameFile0].value == u"game.exe";
    }));

    ASSERT_EQ(Tool({"profile", "unlink", "2", "--slot", "0"}).status, 0);
    const ToolRun after = Tool({"profile", "list"});
    EXPECT_FALSE(after.out.contains("game.exe")) << after.out.toStdString();
    // Clearing slot 0 must leave slot 2 of the same profile alone.
    EXPECT_TRUE(after.out.contains("/opt/games/racer"));
}

// The whole way, as a user meets it: a window manager, two X programs, and
// focus moved between them.
TEST_F(RunningWindowServiceTest, TheProfileFollowsTheFocusedXProgram) {
    // One missing program is enough to skip the test, since each has a part in it: the display,
    // the window manager, the two windows and the tool that moves the focus.
    if (!XServer::Available() || !ProgramInPath("openbox") || !ProgramInPath("xlogo") ||
        !ProgramInPath("xmessage") || !ProgramInPath("xdotool")) {
        GTEST_SKIP() << "needs Xvfb, openbox, xlogo, xmessage and xdotool (scripts/deps)";
    }
    XServer x;
    ASSERT_FALSE(x.Display().empty());
    ASSERT_TRUE(x.StartWindowManager());
    // Has to come before StartWindow, which hands the environment to the program. The program's
    // own windows stay offscreen, so they take no focus on this display.
    m_env.insert("DISPLAY", QString::fromStdString(x.Display()));
    StartWindow();
    ASSERT_EQ(Tool({"profile", "link", "2", "xlogo"}).status, 0);

    const std::vector<std::string> display{"DISPLAY=" + x.Display()};
    // The -name option sets the window's instance name, which is what the search by --classname
    // below looks for.
    pid_t game = Spawn({"xlogo", "-name", "gm-game"}, display);
    // A program that takes the focus (xclock, say, does not).
    pid_t other = Spawn({"xmessage", "-name", "gm-other", "other"}, display);
    auto activate = [&](const char* name) {
        // The first --sync waits until such a window exists, the second until it is active. When
        // the tool returns with success, the focus has really moved.
        pid_t tool =
            Spawn({"xdotool", "search", "--sync", "--classname", name, "windowactivate", "--sync"},
                  display);
        int status = 0;
        ::waitpid(tool, &status, 0);
        // An exit code can be read just after a normal exit, so a tool ended by a signal counts as
        // a failure too.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    // Both windows are up (each takes the focus as it comes) before the game
    // gets it.
    ASSERT_TRUE(activate("gm-other"));
    // The game may have had the focus while the windows came up. Waiting for profile 0 gives the
    // switch below a known starting point.
    ASSERT_TRUE(WaitFor([this] { return Property("CurrentProfile").toInt() == 0; }));
    // Reports from such an earlier switch must not be taken for the ones that the next activation
    // causes.
    TakeTrace();
    ASSERT_TRUE(activate("gm-game"));
    EXPECT_TRUE(WaitFor([this] { return Property("CurrentProfile").toInt() == 2; }))
        << TakeTrace().toStdString();
    // The switch pass went to the emulated mouse: the power group, in which
    // the two profiles differ.
    EXPECT_TRUE(WaitFor([this] { return Has(SentCommands(m_trace), 0x0B); }))
        << m_trace.toStdString();
    // The user's profile stays the one on disk.
    EXPECT_EQ(CurrentOnDisk(), 0);

    ASSERT_TRUE(activate("gm-other"));
    EXPECT_TRUE(WaitFor([this] { return Property("CurrentProfile").toInt() == 0; }));
    // The game needs the focus once more, or its end would change nothing that could be seen.
    ASSERT_TRUE(activate("gm-game"));
    EXPECT_TRUE(WaitFor([this] { return Property("CurrentProfile").toInt() == 2; }));
    Stop(game); // the game quits: focus goes elsewhere, the profile comes back
    EXPECT_TRUE(WaitFor([this] { return Property("CurrentProfile").toInt() == 0; }));
    Stop(other);
}

} // namespace
} // namespace gm::test

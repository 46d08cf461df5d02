// The real program, told to end by a signal: it ends, whatever its saving
// does, and says on stderr what it could not save.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace gm::test {
namespace {

namespace fs = std::filesystem;

class ProgramEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_data = fs::path(m_dir.path().toStdString()) / "data";
        m_runtime = fs::path(m_dir.path().toStdString()) / "runtime";
        fs::create_directories(m_runtime);
        fs::permissions(m_runtime, fs::perms::owner_all, fs::perm_options::replace);
    }

    // Starts the window on the emulated mouse and waits until its start-up
    // has written the profiles.
    void Start() {
        fs::remove_all(m_data);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(m_runtime.string()));
        m_program.setProcessEnvironment(env);
        m_program.start(GM_APP_PATH, {"--simulate", "--data-dir", QString::fromStdString(m_data)});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        const auto last = m_data / "config" / "default4.psf";
        for (int i = 0; i < 300 && !fs::exists(last); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(fs::exists(last));
        // The event loop runs once the window has been built.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    void EndWith(int signal) {
        ASSERT_EQ(::kill(static_cast<pid_t>(m_program.processId()), signal), 0);
        ASSERT_TRUE(m_program.waitForFinished(20000)) << "the program did not end";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0);
    }

    QTemporaryDir m_dir;
    fs::path m_data;
    fs::path m_runtime;
    QProcess m_program;
};

TEST_F(ProgramEndTest, EachSignalEndsItAsTheCloseButtonWould) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        Start();
        EndWith(signal);
    }
}

TEST_F(ProgramEndTest, ASaveThatFailsAtTheEndIsToldOnStderrAndTheProgramEnds) {
    Start();
    // config.ini can no longer be replaced: the final save fails.
    const auto config = m_data / "config" / "config.ini";
    fs::remove(config);
    fs::create_directory(config);
    EndWith(SIGTERM);
    const QString err = QString::fromLocal8Bit(m_program.readAllStandardError());
    EXPECT_TRUE(err.contains("could not be saved")) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromStdString(config.string()))) << err.toStdString();
}

} // namespace
} // namespace gm::test

/*
 * Starts and stops helper programs for tests and wraps an Xvfb process in an object. The
 * constructor spawns the server and waits on a pipe for the display number it chose; the
 * destructor ends the processes. A test first asks whether Xvfb is available, then constructs the
 * object, then checks that the display name is not empty.
 */
#pragma once

// A private X server (Xvfb) for tests that need a real one, with a window
// manager on request. Tests skip when the programs are not installed.

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace gm::test {

inline bool ProgramInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        // Empty PATH elements are skipped. With "/usr/bin:/bin" the first round tests /usr/bin,
        // then nine characters are erased and /bin is left.
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) {
            { return true; }
        }
        // The last directory has no colon after it; going on would erase nothing, since npos + 1
        // is 0, and loop forever.
        if (colon == std::string::npos) {
            { break; }
        }
        rest.erase(0, colon + 1);
    }
    return false;
}

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        { argv.push_back(const_cast<char*>(a.c_str())); }
    }
    argv.push_back(nullptr);
    std::vector<std::string> envCopy;
    for (char** e = environ; *e != nullptr; ++e) {
        { envCopy.emplace_back(*e); }
    }
    envCopy.insert(envCopy.end(), env.begin(), env.end());
    // Pointers are taken only once envCopy is complete, because growing the vector may move its
    // strings.
    std::vector<char*> envp;
    for (std::string& e : envCopy) {
        { envp.push_back(e.data()); }
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) {
        { return -1; }
    }
    return pid;
}

inline void Stop(pid_t& pid) {
    // Guards against pids that were never set: kill with -1 would signal every process the user
    // may reach.
    if (pid <= 0) {
        { return; }
    }
    ::kill(pid, SIGTERM);
    // Waiting reaps the child so no zombie stays, and the -1 afterwards makes a second call
    // harmless.
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

class XServer {
public:
    static bool Available() { return ProgramInPath("Xvfb"); }

    // Starts Xvfb on a free display; empty Display() when it did not come up.
    XServer() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            { return; }
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both pipe ends close on exec, but the duplicate on descriptor 3 does not, so Xvfb
        // inherits just the end it writes to.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        m_server =
            Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, {},
                  &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // The 15 seconds apply to each byte. If Xvfb exits early, read returns 0, because the
        // parent has closed its own write end.
        while (::poll(&p, 1, 15000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            { number += c; }
        }
        ::close(fds[0]);
        // Output of "7" and a newline gives the display ":7".
        if (!number.empty()) {
            { m_display = ":" + number; }
        }
    }
    ~XServer() {
        // The window manager is a client of the server, so it goes first.
        Stop(m_windowManager);
        Stop(m_server);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return m_display; }

    // openbox, which keeps _NET_ACTIVE_WINDOW; false when it is missing.
    bool StartWindowManager() {
        if (!ProgramInPath("openbox") || m_display.empty()) {
            { return false; }
        }
        m_windowManager = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + m_display});
        // True means the process was started, not that it already manages windows; callers still
        // have to wait for its effects.
        return m_windowManager > 0;
    }

private:
    std::string m_display;
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
};

} // namespace gm::test

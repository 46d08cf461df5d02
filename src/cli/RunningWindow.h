#pragma once

// The running gaming-mouse, reached over the user's session bus. When it
// runs for the same data folder it owns the folder and the mouse, and the
// tool's commands that would write either go through it instead.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sd_bus;

namespace gm::cli {

class RunningWindow {
public:
    struct Profile {
        int index = 0;
        std::string name; // UTF-8
        bool shown = false;
    };
    struct Mouse {
        bool connected = false;
        bool present = false;
        int battery = -1;
        int chargeState = 0;
        int sensor = -1;
    };
    // A program a profile follows.
    struct ProgramLink {
        int profile = 0;
        int slot = 0;
        std::string program; // UTF-8
    };
    // What a call came back with: empty when done, else the window's reason.
    struct Answer {
        std::string error;
        explicit operator bool() const { return error.empty(); }
    };

    // The window that runs for dataFolder; null when none runs for it, or no
    // session bus is there (the tool then works on its own, as always).
    static std::unique_ptr<RunningWindow> Find(const std::filesystem::path& dataFolder);
    ~RunningWindow();
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    Answer SwitchProfile(int index);
    Answer ApplyProfile();
    Answer ImportProfile(int index, const std::filesystem::path& absoluteFile);
    Answer ExportProfile(int index, const std::filesystem::path& absoluteFile);
    Answer FactoryReset();
    Answer ListProfiles(std::vector<Profile>& profiles, int& current);
    Answer ReadMouse(Mouse& mouse);
    Answer ListProgramLinks(std::vector<ProgramLink>& links);
    // slot -1: the first free slot (link), all three (unlink).
    Answer LinkProgram(int index, const std::string& program, int slot);
    Answer UnlinkProgram(int index, int slot);

private:
    explicit RunningWindow(sd_bus* bus) : m_bus(bus) {}
    Answer CallWithIndex(const char* method, int index);
    Answer CallWithIndexAndPath(const char* method, int index, const std::filesystem::path& file);

    sd_bus* m_bus;
};

} // namespace gm::cli

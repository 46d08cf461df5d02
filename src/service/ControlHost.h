#pragma once

// What the running program offers to other programs of the same user, in the
// program's own terms; the bus service translates it. No Qt here, so the
// window's side and the tests implement it with plain types.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gm::service {

struct ProfileSummary {
    int index = 0;
    std::u16string name;
    bool shown = false;
};

// One program a profile follows: (profile, slot 0..2, program).
struct ProgramLinkSummary {
    int profile = 0;
    int slot = 0;
    std::string program; // UTF-8

    bool operator==(const ProgramLinkSummary&) const = default;
};

// What the window knows of the mouse right now; -1 where it has no answer yet.
struct MouseSummary {
    bool connected = false;
    bool present = false;
    int battery = -1;
    int chargeState = 0; // 0 not charging, 1 charging, 2 fully charged
    int sensor = -1;

    bool operator==(const MouseSummary&) const = default;
};

enum class ControlError {
    None,
    InvalidIndex,
    InvalidArgument,
    FileUnreadable,
    FileUnwritable,
    NoMouse,
    Failed,
};

struct ControlOutcome {
    ControlError error = ControlError::None;
    std::string message; // one line for people; empty when done

    explicit operator bool() const { return error == ControlError::None; }
};

class ControlHost {
public:
    virtual ~ControlHost() = default;

    virtual std::filesystem::path DataFolder() const = 0;
    virtual std::vector<ProfileSummary> Profiles() const = 0;
    virtual int CurrentProfile() const = 0;
    virtual MouseSummary Mouse() const = 0;

    // Each changes nothing when it fails. Indexes and paths are checked by
    // the caller already; the host checks what only it can know.
    virtual ControlOutcome SwitchProfile(int index) = 0;
    virtual ControlOutcome ApplyProfile() = 0;
    virtual ControlOutcome ImportProfile(int index, const std::filesystem::path& file) = 0;
    virtual ControlOutcome ExportProfile(int index, const std::filesystem::path& file) = 0;
    // Answers once the mouse has taken the command or refused it.
    virtual void FactoryReset(std::function<void(const ControlOutcome&)> done) = 0;
    virtual void ShowWindow() = 0;

    // The programs the profiles follow, and their changes; slot -1 is the
    // first free slot (link) or all three (unlink).
    virtual std::vector<ProgramLinkSummary> ProgramLinks() const = 0;
    virtual ControlOutcome LinkProgram(int index, const std::string& program, int slot) = 0;
    virtual ControlOutcome UnlinkProgram(int index, int slot) = 0;
    // Told each time the profile followed the program in front.
    virtual void SetAutomaticSwitchObserver(
        std::function<void(int index, const std::u16string& name)> observer) = 0;

    // Told whenever something above may have changed; the observer compares.
    virtual void SetChangeObserver(std::function<void()> observer) = 0;
};

} // namespace gm::service

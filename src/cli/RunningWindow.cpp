/*
 * Sends the tool's commands to the already running program as blocking method calls and property
 * reads on the user's session bus. Find opens the connection and hands out an object only when the
 * program on the other end reports the same data folder, so the other methods can assume a
 * matching peer. They share that one connection, which the object owns until its destructor closes
 * it. Every call ends the same way: FromCall turns the bus result into an Answer holding a copy of
 * the error text, and only then is the bus error freed.
 */
#include "cli/RunningWindow.h"

#include "service/ServiceNames.h"

#include <cstdlib>
#include <system_error>
#include <systemd/sd-bus.h>
#include <tuple>

namespace gm::cli {
namespace {

using service::kBusName;
using service::kInterface;
using service::kObjectPath;

// The window's own message, else the bus's reason for the failure.
RunningWindow::Answer FromCall(int result, const sd_bus_error& error) {
    // sd-bus reports failure as a negative errno and success as zero or more, so a positive result
    // is not an error. The empty Answer tests true.
    if (result >= 0) {
        return {};
    }
    if (error.message != nullptr && *error.message != '\0') {
        return {error.message};
    }
    // The sign is flipped back to a plain errno: -110 on Linux becomes 110, which reads as
    // "Connection timed out".
    return {std::error_code(-result, std::generic_category()).message()};
}

// Two spellings of one folder (a trailing slash, a link) are the same folder.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ignored;
    auto normal = [&ignored](const std::filesystem::path& p) {
        std::filesystem::path canonical = std::filesystem::weakly_canonical(p, ignored);
        // The overload with an error code returns an empty path on failure. Without this fallback
        // two unresolvable folders would both be empty and compare equal.
        if (canonical.empty()) {
            canonical = p.lexically_normal();
        }
        // A path that ends in a slash has no filename part, so "/home/a/data/" is cut to
        // "/home/a/data" and then matches the spelling without the slash.
        return canonical.has_filename() ? canonical : canonical.parent_path();
    };
    return normal(a) == normal(b);
}

} // namespace

std::unique_ptr<RunningWindow> RunningWindow::Find(const std::filesystem::path& dataFolder) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        return nullptr;
    }
    // The connection gets its owner before anything else can fail, so each return below closes it.
    std::unique_ptr<RunningWindow> window(new RunningWindow(bus));
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char* folder = nullptr;
    // Asking for a name nobody owns is answered at once by the bus.
    const int result = sd_bus_get_property_string(bus, kBusName, kObjectPath, kInterface,
                                                  "DataFolder", &error, &folder);
    // The error text is dropped here because every failure means the same to the caller: no window
    // to talk to.
    sd_bus_error_free(&error);
    if (result < 0 || folder == nullptr) {
        return nullptr;
    }
    const bool same = SameFolder(folder, dataFolder);
    // The string was allocated by sd-bus for the caller to free. SameFolder has made its own path
    // from it by now.
    std::free(folder);
    // For another data folder the object is destroyed on return and its connection closed with it.
    return same ? std::move(window) : nullptr;
}

RunningWindow::~RunningWindow() {
    sd_bus_flush_close_unref(m_bus);
}

RunningWindow::Answer RunningWindow::CallWithIndex(const char* method, int index) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int result = sd_bus_call_method(m_bus, kBusName, kObjectPath, kInterface, method, &error,
                                          nullptr, "i", index);
    // The error text has to be copied before sd_bus_error_free, which may release the memory it
    // lives in.
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

RunningWindow::Answer RunningWindow::CallWithIndexAndPath(const char* method, int index,
                                                          const std::filesystem::path& file) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // "is" is a 32-bit integer followed by a string. The arguments after it are variadic, so the
    // compiler does not check that they match the signature.
    const int result = sd_bus_call_method(m_bus, kBusName, kObjectPath, kInterface, method, &error,
                                          nullptr, "is", index, file.c_str());
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

RunningWindow::Answer RunningWindow::SwitchProfile(int index) {
    return CallWithIndex("SwitchProfile", index);
}

RunningWindow::Answer RunningWindow::ApplyProfile() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The empty signature means a call without arguments. The null before it says that the reply
    // body is not wanted.
    const int result = sd_bus_call_method(m_bus, kBusName, kObjectPath, kInterface, "ApplyProfile",
                                          &error, nullptr, "");
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

RunningWindow::Answer RunningWindow::ImportProfile(int index, const std::filesystem::path& file) {
    return CallWithIndexAndPath("ImportProfile", index, file);
}

RunningWindow::Answer RunningWindow::ExportProfile(int index, const std::filesystem::path& file) {
    return CallWithIndexAndPath("ExportProfile", index, file);
}

RunningWindow::Answer RunningWindow::FactoryReset() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The window answers once the mouse has; that can take the whole pass.
    sd_bus_message* call = nullptr;
    // The message is built by hand because sd_bus_call_method has no timeout parameter.
    int result = sd_bus_message_new_method_call(m_bus, &call, kBusName, kObjectPath, kInterface,
                                                "FactoryReset");
    if (result >= 0) {
        // The timeout is in microseconds: 60'000'000 is one minute.
        result = sd_bus_call(m_bus, call, 60'000'000, &error, nullptr);
    }
    // Unref accepts null, so this also holds when the message could not be created.
    sd_bus_message_unref(call);
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

// Makes two round trips, one for the list and one for the current profile, so the two can differ
// if a switch happens in between. Entries are appended to profiles, and those read before a
// failure stay there.
RunningWindow::Answer RunningWindow::ListProfiles(std::vector<Profile>& profiles, int& current) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int result = sd_bus_call_method(m_bus, kBusName, kObjectPath, kInterface, "ListProfiles",
                                    &error, &reply, "");
    if (result >= 0) {
        result = sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "(isb)");
    }
    while (result > 0) {
        Profile profile;
        const char* name = nullptr;
        int shown = 0;
        // Returns zero at the end of the array, which ends the loop without counting as an error.
        // A D-Bus boolean is stored as an int, hence the int shown and not the bool field.
        result = sd_bus_message_read(reply, "(isb)", &profile.index, &name, &shown);
        if (result <= 0) {
            break;
        }
        // The name points into the reply, so it is copied before the reply is released below.
        profile.name = name;
        profile.shown = shown != 0;
        profiles.push_back(std::move(profile));
    }
    sd_bus_message_unref(reply);
    if (result >= 0) {
        result = sd_bus_get_property_trivial(m_bus, kBusName, kObjectPath, kInterface,
                                             "CurrentProfile", &error, 'i', &current);
    }
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

RunningWindow::Answer RunningWindow::ReadMouse(Mouse& mouse) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int connected = 0, present = 0;
    int result = 0;
    // One property read per row. The type letter must fit the target: 'b' and 'i' each write a
    // whole int through the untyped pointer, so the bool fields go through local ints. The first
    // failure stops the loop, and later fields keep the values they had.
    for (const auto& [name, type, target] :
         {std::tuple<const char*, char, void*>{"Connected", 'b', &connected},
          {"Present", 'b', &present},
          {"Battery", 'i', &mouse.battery},
          {"ChargeState", 'i', &mouse.chargeState},
          {"Sensor", 'i', &mouse.sensor}}) {
        result = sd_bus_get_property_trivial(m_bus, kBusName, kObjectPath, kInterface, name, &error,
                                             type, target);
        if (result < 0) {
            break;
        }
    }
    mouse.connected = connected != 0;
    mouse.present = present != 0;
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

RunningWindow::Answer RunningWindow::ListProgramLinks(std::vector<ProgramLink>& links) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int result = sd_bus_call_method(m_bus, kBusName, kObjectPath, kInterface, "ListProgramLinks",
                                    &error, &reply, "");
    if (result >= 0) {
        result = sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "(iis)");
    }
    while (result > 0) {
        ProgramLink link;
        const char* program = nullptr;
        // The fields arrive as profile, slot, program. As in ListProfiles, zero marks the end of
        // the array, and an empty array leaves links as it was.
        result = sd_bus_message_read(reply, "(iis)", &link.profile, &link.slot, &program);
        if (result <= 0) {
            break;
        }
        link.program = program;
        links.push_back(std::move(link));
    }
    sd_bus_message_unref(reply);
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

RunningWindow::Answer RunningWindow::LinkProgram(int index, const std::string& program, int slot) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The slot travels last, after the program, so the signature is "isi" and not the "iis" order
    // that ListProgramLinks reads.
    const int result = sd_bus_call_method(m_bus, kBusName, kObjectPath, kInterface, "LinkProgram",
                                          &error, nullptr, "isi", index, program.c_str(), slot);
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

RunningWindow::Answer RunningWindow::UnlinkProgram(int index, int slot) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // Both numbers are passed on unchecked, -1 for the slot included; its meaning is left to the
    // receiver.
    const int result = sd_bus_call_method(m_bus, kBusName, kObjectPath, kInterface, "UnlinkProgram",
                                          &error, nullptr, "ii", index, slot);
    Answer answer = FromCall(result, error);
    sd_bus_error_free(&error);
    return answer;
}

} // namespace gm::cli

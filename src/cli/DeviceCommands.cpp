/*
 * Carries out the mouse commands of the command-line tool, by one of two routes. If a running
 * window owns the mouse, a command is passed to it or refused. Otherwise a session is built in
 * steps: the backend from the options, the data folder where the command needs it, then the link
 * and its connection. Work on the link follows one pattern: request, wait until it is idle, read
 * the stored result. Each step reports its own error and leaves the exit code for its caller to
 * return.
 */
#include "cli/DeviceCommands.h"

#include "base/TextConvert.h"
#include "cli/RunningWindow.h"
#include "cli/TerminalText.h"
#include "device/hid/EmulatedMouse.h"
#include "device/hid/HidrawBackend.h"
#include "device/hid/SimulateOptions.h"
#include "device/hid/TracingBackend.h"
#include "device/link/DeviceLink.h"
#include "device/link/DeviceProtocol.h"
#include "settings/ProfileList.h"
#include "settings/SettingsStore.h"
#include "settings/UserData.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <poll.h>

namespace gm::cli {
namespace {

using device::DeviceLink;
using device::Product;

// The command-line tool stands in for the main window: nothing to show, but
// the removal of the last interface ends a running monitor.
class CliHost final : public device::SilentDeviceLinkHost {
public:
    // Only records the request; the loop in Monitor tests the flag and ends by itself.
    void CloseDialogsAndQuit() override { quit = true; }

    bool quit = false;
};

// The digit count is a minimum width filled with zeros: Hex(0x1A, 4) gives "0x001A", while a wider
// value is printed in full.
std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Borrows the trace format so that bytes look the same in both places, and cuts off the first two
// characters, which begin with the blank passed as the mark.
std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
    return hid::FormatTraceLine(' ', bytes, count).substr(2);
}

const char* ChargeName(device::ChargeState state) {
    switch (state) {
    case device::ChargeState::Charging:
        return "charging";
    case device::ChargeState::FullyCharged:
        return "fully charged";
    // Also takes numbers that match neither case above, such as one a running window reports.
    default:
        return "not charging";
    }
}

// Members in the order they must be torn down in reverse: the link (and its
// reader threads) first, the emulated mouse last.
struct Session {
    // Null unless --simulate was given; PressButton uses that to tell whether there is a button to
    // press.
    std::unique_ptr<hid::EmulatedMouse> mouse;
    std::unique_ptr<hid::HidBackend> backend;
    std::unique_ptr<device::Pacer> pacer;
    // Keeps its default contents in the commands that skip LoadData, which are List and Reset.
    SettingsStore store;
    MacroLibraryTree library;
    CliHost host;
    // Built by Connect from the objects declared above, so it has to be destroyed before them.
    // Members are destroyed in reverse order of declaration, which makes its last place essential.
    std::unique_ptr<DeviceLink> link;
};

// Takes --simulate[=OPTIONS] and --trace and builds the backend.
bool OpenBackend(CliContext& context, Session& session, int* exitCode) {
    std::optional<std::string> simulate;
    // The bare form is tried first because TakeValue would swallow the word after it: in "switch
    // --simulate 2" the 2 would become the simulation options. Once this fails, only
    // "--simulate=OPTIONS" can still match.
    if (context.args.TakeFlag("--simulate")) {
        simulate = "";
    } else {
        simulate = context.args.TakeValue("--simulate");
    }
    const bool trace = context.args.TakeFlag("--trace");
    if (simulate) {
        std::string error;
        const auto options = hid::ParseSimulateOptions(*simulate, &error);
        if (!options) {
            *exitCode = context.UsageError("bad --simulate option: " + error);
            return false;
        }
        session.mouse = std::make_unique<hid::EmulatedMouse>(*options);
        // The backend comes from the emulated mouse, which stays in the session so that its
        // buttons can be pressed while the link is running.
        session.backend = session.mouse->MakeBackend();
        // The emulated mouse needs no pauses; they are still taken in turn.
        session.pacer = std::make_unique<device::RecordingPacer>();
    } else {
        session.backend = hid::MakeHidrawBackend();
        session.pacer = std::make_unique<device::SleepingPacer>();
    }
    // The tracing backend wraps whichever backend was chosen and takes ownership of it, so
    // emulated and real mice are traced alike.
    if (trace) {
        std::ostream& err = context.err;
        session.backend =
            hid::MakeTracingBackend(std::move(session.backend), [&err](const std::string& line) {
                // Flushed line by line so that the trace keeps pace with the traffic and is
                // complete up to the last report if the program stops.
                err << line << '\n' << std::flush;
            });
    }
    return true;
}

// The data folder as the window finds it at start: language, settings and
// the macro library.
bool LoadData(CliContext& context, Session& session, int* exitCode) {
    auto data = std::make_unique<UserData>();
    if (!context.OpenUserData(*data, exitCode)) {
        return false;
    }
    // Only these two parts outlive the function. They are moved into the objects that Connect
    // hands to the link, so loading has to come before connecting.
    session.store = std::move(data->store);
    session.library = std::move(data->library);
    return true;
}

// Enumerates; fails with "no mouse found" or the permission hint.
bool Connect(CliContext& context, Session& session, int* exitCode) {
    session.link = std::make_unique<DeviceLink>(*session.backend, session.store, session.library,
                                                session.host, *session.pacer);
    session.link->RegisterForDeviceEvents();
    session.link->EnumerateDevices();
    // The connection state is read only after this wait; read earlier, it could miss an
    // enumeration still in progress.
    session.link->WaitUntilIdle();
    if (session.link->Connection().deviceConnected) {
        return true;
    }
    // An empty reason means that nothing went wrong except that no mouse was there.
    const std::string& failure = session.link->Connection().failure;
    *exitCode = context.Failure(failure.empty() ? "no mouse found" : failure);
    return false;
}

// Blocks until the link has results or events for us, or `timeoutMs` passed.
void WaitForNotification(const DeviceLink& link, int timeoutMs) {
    // The result of the poll is not needed: after a timeout, an event or a signal the callers look
    // at the link and their end conditions again. The timeout must not be negative, since poll
    // would then wait without limit.
    pollfd entry{link.NotificationFd(), POLLIN, 0};
    ::poll(&entry, 1, timeoutMs);
}

// To be called after a command has taken its own options, because each one still in the list is
// reported as unknown.
bool NoArgumentsLeft(CliContext& context, int* exitCode) {
    std::vector<std::string> words;
    return context.ExpectWords(0, words, exitCode);
}

// A command that takes no words of its own and talks to the mouse: the
// backend, the data folder, then the connection, stopping at the first
// failure with its exit code.
bool OpenConnectedSession(CliContext& context, Session& session, int* exitCode) {
    // OpenBackend goes first because it removes --simulate and --trace, which the argument check
    // would otherwise reject. The arguments are checked before the data folder is opened, so a
    // mistyped command line does not touch it.
    return OpenBackend(context, session, exitCode) && NoArgumentsLeft(context, exitCode) &&
           LoadData(context, session, exitCode) && Connect(context, session, exitCode);
}

// The running window that owns the mouse this command would talk to; none
// for the tool's own emulated mouse.
RunningWindow* WindowOwningTheMouse(CliContext& context) {
    // Holds only looks, so the option is still in the list for OpenBackend to take. With
    // --simulate the search for a window is not made at all.
    return context.args.Holds("--simulate") ? nullptr : context.Window();
}

// --trace shows the reports the tool sends; through the window it sends none.
bool NoTraceThroughWindow(CliContext& context, int* exitCode) {
    if (!context.args.Holds("--trace")) {
        return true;
    }
    *exitCode = context.RefusedWhileWindowRuns(
        "--trace shows only the tool's own reports: run the window with --trace");
    return false;
}

// Prints what the window last heard and sends no query to the mouse. That leaves three ways to
// have no answer, each with its own message: the window cannot be asked, it has no mouse, or the
// mouse has not reported yet.
int StatusThroughWindow(CliContext& context, RunningWindow& window) {
    int exitCode = kExitOk;
    if (!NoTraceThroughWindow(context, &exitCode) || !NoArgumentsLeft(context, &exitCode)) {
        return exitCode;
    }
    RunningWindow::Mouse mouse;
    if (const auto answer = window.ReadMouse(mouse); !answer) {
        return context.Failure(answer.error);
    }
    if (!mouse.connected) {
        return context.Failure("the window has no mouse");
    }
    // A negative sensor code stands for "no status answer so far"; the battery and charge values
    // are not printed in that case.
    if (mouse.sensor < 0) {
        return context.Failure("the mouse gave the window no status answer yet");
    }
    const auto charge = static_cast<device::ChargeState>(mouse.chargeState);
    if (context.json) {
        JsonWriter json(context.out);
        json.BeginObject();
        json.Key("sensorCode").Value(mouse.sensor);
        json.Key("sensorKnown").Value(device::SensorIdForCode(mouse.sensor).has_value());
        json.Key("battery").Value(mouse.battery);
        json.Key("chargeState").Value(mouse.chargeState);
        json.Key("charge").Value(ChargeName(charge));
        json.Key("presence").Value(mouse.present);
        // Status without a window does not write this key, so a script can tell remembered values
        // from freshly queried ones.
        json.Key("throughWindow").Value(true);
        json.EndObject();
        json.Finish();
        return kExitOk;
    }
    // Empty when the code is not in the table of known sensors. The text then shows the code
    // alone, as there is no identifier to print.
    const auto sensorId = device::SensorIdForCode(mouse.sensor);
    context.out << "sensor: "
                << (sensorId ? Hex(*sensorId, 4) + " (code " + std::to_string(mouse.sensor) + ")"
                             : "code " + std::to_string(mouse.sensor) + ", not a known sensor")
                << "\n";
    context.out << "battery: " << mouse.battery << "%\n";
    context.out << "charge: " << ChargeName(charge) << "\n";
    context.out << "presence flag: " << (mouse.present ? "set" : "clear") << "\n";
    context.out << "(as the running window last heard it)\n";
    return kExitOk;
}

// Drains the readers' events, waiting up to `limit` for at least one.
std::vector<device::DeviceEvent> WaitForEvents(DeviceLink& link, std::chrono::milliseconds limit) {
    // The end is fixed once, so notifications that bring no event use up the waiting time instead
    // of restarting it.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto events = link.ProcessNotifications();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Tested after the events are fetched, so events already waiting are returned even if the
        // time has run out. The rest is cut to whole milliseconds, so less than one counts as none
        // and the wait is never zero or negative.
        if (!events.empty() || left.count() <= 0) {
            return events;
        }
        WaitForNotification(link, static_cast<int>(left.count()));
    }
}

std::string DescribeReport(const hid::FeatureReport& r) {
    namespace command = device::command;
    // The data bytes start at index 7. In front of them this function uses r[2] as the command,
    // r[5] as the packet numbers and r[6] as the length.
    const std::uint8_t* payload = r.data() + 7;
    switch (r[2]) {
    case command::kButtonFunction:
        // r[7] names the button, so the three bytes printed after it are r[8] to r[10].
        return "button function, device button " + std::to_string(r[7]) + ": " +
               HexBytes(payload + 1, 3);
    case command::kDpiLevels:
        return "DPI levels: " + HexBytes(payload, 18);
    case command::kDpiColours:
        return "DPI colours: " + HexBytes(payload, 24);
    case command::kReportRate:
        return "report rate: interval " + std::to_string(r[7]) + " ms";
    case command::kLighting:
        // Starts at the length byte itself, hence the extra 1: a length of 5 prints the six bytes
        // r[6] to r[11]. The length is capped at 24, so at most 25 bytes are printed whatever r[6]
        // holds.
        return "lighting: " + HexBytes(r.data() + 6, 1u + std::min<std::size_t>(r[6], 24));
    case command::kLiftOff:
        return "lift-off: " + std::to_string(r[7]);
    case command::kDebounce:
        return "debounce: " + std::to_string(r[7]) + " ms";
    case command::kPowerSaving:
        return "power saving: " + HexBytes(payload, 2);
    case command::kMotionWakeup:
        return "motion wake-up: " + std::to_string(r[7]);
    case command::kMacroData:
        // One byte holds both packet numbers: 0x13 is packet 1 of 3. The slot number counts in the
        // length, so a length of 11 means 10 event bytes.
        return "macro slot " + std::to_string(r[7]) + ", packet " + std::to_string(r[5] >> 4) +
               " of " + std::to_string(r[5] & 0x0F) + ": " + std::to_string(r[6] - 1) +
               " event bytes";
    default:
        // A command not listed above is dumped whole, header included.
        return "command " + Hex(r[2], 2) + ": " + HexBytes(r.data(), r.size());
    }
}

// Two entries come out as "input 1 (8 bytes), input 2 (16 bytes)"; an empty list gives an empty
// string, which the caller relies on.
std::string DescribeReports(const char* kind, const std::vector<hid::ReportIdLength>& reports) {
    std::string text;
    for (const hid::ReportIdLength& report : reports) {
        text += std::string(text.empty() ? "" : ", ") + kind + " " + std::to_string(report.id) +
                " (" + std::to_string(report.byteLength) + " bytes)";
    }
    return text;
}

// What a user with the mouse can send us so that their layout becomes a
// test fixture: the reports each node declares and its descriptor in hex.
void PrintDescriptor(std::ostream& out, const hid::HidInterfaceInfo& info) {
    std::string reports = DescribeReports("input", info.inputReports);
    const std::string features = DescribeReports("feature", info.featureReports);
    // The comma is added only when both lists have text; if either is empty, the features are
    // appended as they are.
    reports += reports.empty() || features.empty() ? features : ", " + features;
    out << "    reports: " << (reports.empty() ? "none" : reports) << "\n";
    if (info.reportDescriptor.empty()) {
        out << "    descriptor unreadable\n";
    } else {
        out << "    descriptor "
            << HexBytes(info.reportDescriptor.data(), info.reportDescriptor.size()) << "\n";
    }
}

int List(CliContext& context) {
    Session session;
    int exitCode = kExitOk;
    if (!OpenBackend(context, session, &exitCode)) {
        return exitCode;
    }
    // Has to be taken before the check for leftover arguments, which would report it as unknown.
    const bool descriptors = context.args.TakeFlag("--descriptors");
    if (!NoArgumentsLeft(context, &exitCode)) {
        return exitCode;
    }
    // The result is kept instead of returned at once: the table of interfaces is most useful when
    // no mouse was accepted. The error is already on stderr by then, and its exit code is returned
    // at the end.
    const bool found = Connect(context, session, &exitCode);
    const device::ConnectionState& connection = session.link->Connection();
    for (const device::ProbedInterface& probed : connection.probe) {
        const hid::HidInterfaceInfo& info = probed.info;
        // The "0x" is cut off to give the usual vendor:product form, for example "00AB:0012".
        context.out << info.memberIndex << "  " << info.path << "  "
                    << Hex(info.vendorId, 4).substr(2) << ":" << Hex(info.productId, 4).substr(2)
                    << "  input " << info.inputReportByteLength << "  feature "
                    << info.featureReportByteLength << "  " << probed.role << "\n";
        if (descriptors) {
            PrintDescriptor(context.out, info);
        }
    }
    // Both products are listed whether or not they are there, so an absent one is stated and not
    // just left out.
    for (Product product : {Product::Primary, Product::Secondary}) {
        const char* name = product == Product::Primary ? "primary" : "secondary";
        const device::ProductConnection& p = connection.Product(product);
        if (!p.present) {
            context.out << name << " " << Hex(device::ProductIdOf(product), 4) << ": absent\n";
            continue;
        }
        context.out << name << " " << Hex(device::ProductIdOf(product), 4) << ": feature "
                    << p.featurePath << " (index " << p.featureIndex << ", "
                    << (p.featureHandleOpen ? "open" : "not open") << "), input "
                    << (p.inputPath.empty() ? "none" : p.inputPath) << "\n";
    }
    if (found) {
        // The primary product has precedence: the secondary is named only if the primary's feature
        // handle is not open.
        context.out << "commands go to the "
                    << (connection.primary.featureHandleOpen ? "primary" : "secondary")
                    << " product\n";
    }
    return found ? kExitOk : exitCode;
}

int Status(CliContext& context) {
    if (RunningWindow* window = WindowOwningTheMouse(context)) {
        return StatusThroughWindow(context, *window);
    }
    Session session;
    int exitCode = kExitOk;
    if (!OpenConnectedSession(context, session, &exitCode)) {
        return exitCode;
    }
    DeviceLink& link = *session.link;
    link.QueryStatus();
    // The query's result is read from the link afterwards, so this wait must stand between the
    // two.
    link.WaitUntilIdle();
    const device::StatusResult& result = link.LastStatus();
    // Tested before the answer is dereferenced below; without an answer there is nothing to read.
    if (!result.answered) {
        return context.Failure(result.failure.empty()
                                   ? "the mouse gave no status answer"
                                   : "the mouse gave no status answer: " + result.failure);
    }
    const device::StatusAnswer& answer = *result.answer;
    // Read after the query, because the messages about a sensor change below name the sensor by
    // this stored value.
    const std::uint16_t sensorId = session.store.SensorId;
    if (context.json) {
        JsonWriter json(context.out);
        json.BeginObject();
        json.Key("sensorCode").Value(static_cast<int>(answer.sensorCode));
        json.Key("sensor").Value(Hex(sensorId, 4));
        json.Key("sensorKnown").Value(device::SensorIdForCode(answer.sensorCode).has_value());
        json.Key("battery").Value(static_cast<int>(link.BatteryLevel()));
        json.Key("chargeState").Value(static_cast<int>(link.CurrentChargeState()));
        json.Key("charge").Value(ChargeName(link.CurrentChargeState()));
        json.Key("presenceTag").Value(answer.hasTag);
        json.Key("presence").Value(link.PresenceFlag());
        json.Key("sensorChanged").Value(result.sensorChangeRun);
        json.Key("settingsKept").Value(result.sensorUnknown);
        // This key appears only when there was an error, so readers of the JSON must treat it as
        // optional.
        if (!result.sensorChangeError.empty()) {
            json.Key("sensorChangeError").Value(result.sensorChangeError);
        }
        json.EndObject();
        json.Finish();
    } else {
        // The casts to int in this branch make the stream print numbers; a byte-sized integer
        // would come out as a character.
        context.out << "sensor: " << Hex(sensorId, 4) << " (code "
                    << static_cast<int>(answer.sensorCode)
                    << (device::SensorIdForCode(answer.sensorCode) ? "" : ", not a known sensor")
                    << ")\n";
        context.out << "battery: " << static_cast<int>(link.BatteryLevel()) << "%\n";
        context.out << "charge: " << ChargeName(link.CurrentChargeState()) << "\n";
        // There are three outcomes: without the tag in the answer the flag says nothing, so "not
        // reported" is printed instead of "clear".
        context.out << "presence flag: "
                    << (answer.hasTag ? (link.PresenceFlag() ? "set" : "clear") : "not reported")
                    << "\n";
        if (result.sensorChangeRun) {
            context.out << "sensor change: every profile now has the DPI levels of sensor "
                        << Hex(sensorId, 4) << "; configuration and profiles written\n";
        } else if (result.sensorUnknown) {
            context.out << "sensor change: none, the sensor is unknown; the settings were kept\n";
        }
    }
    // Comes after the output, so the status is still printed in full when the sensor change
    // failed. The reason goes to stderr and the exit code tells of the failure.
    if (!result.sensorChangeError.empty()) {
        return context.Failure(result.sensorChangeError);
    }
    return kExitOk;
}

int ApplyThroughWindow(CliContext& context, RunningWindow& window,
                       std::optional<int> profileNumber) {
    int exitCode = kExitOk;
    if (!NoTraceThroughWindow(context, &exitCode) || !NoArgumentsLeft(context, &exitCode)) {
        return exitCode;
    }
    std::vector<RunningWindow::Profile> profiles;
    int current = -1;
    // Asked for the current number only; the list of profiles is not used. It is needed for the
    // comparison below and for the final message.
    if (const auto answer = window.ListProfiles(profiles, current); !answer) {
        return context.Failure(answer.error);
    }
    // The window shows one profile and the mouse holds it; another one sent
    // behind its back would leave the two apart.
    if (profileNumber && *profileNumber != current) {
        return context.RefusedWhileWindowRuns("'apply --profile " + std::to_string(*profileNumber) +
                                              "' would send a "
                                              "profile it does not show: use 'profile switch " +
                                              std::to_string(*profileNumber) + "'");
    }
    // Takes no profile number: the window sends the one it shows, which the check above has made
    // the same as any number asked for.
    if (const auto answer = window.ApplyProfile(); !answer) {
        return context.Failure(answer.error);
    }
    context.out << "profile " << current << ": the running window sends it\n";
    return kExitOk;
}

// Sends every group and macro of the current profile, as the window does at
// its first connection, and prints what went out.
int SendCurrentProfile(CliContext& context, Session& session) {
    int exitCode = kExitOk;
    if (!Connect(context, session, &exitCode)) {
        return exitCode;
    }
    DeviceLink& link = *session.link;
    link.SetWindowActive(true);
    // Marking everything as changed and discarding the link's shadows makes the pass cover the
    // whole profile instead of just its differences. Both must come before ApplySettings.
    // PressButton does the reverse and syncs the shadows to the profile.
    link.Mark(device::ChangeMarks::All());
    link.InvalidateShadows();
    link.ApplySettings();
    link.WaitUntilIdle();
    context.out << "profile " << GetCurrentProfile(session.store.AppConfig) << " \""
                << TerminalText(
                       session.store.CurrentProfile().ProfileSettingPairs[kPairProfileName].value)
                << "\"\n";
    // Holds the result of the pass that has just finished, which is why the wait comes first.
    const device::PassResult& pass = link.LastPass();
    for (const hid::FeatureReport& report : pass.reports) {
        context.out << "  " << DescribeReport(report) << "\n";
    }
    context.out << pass.reports.size() << " reports sent\n";
    // Tested before the refusals, so a pass in which nothing went out gets its own message. The
    // line "0 reports sent" has then already been printed.
    if (pass.reports.empty()) {
        return context.Failure(pass.failure.empty()
                                   ? "the mouse took none of the reports"
                                   : "the mouse took none of the reports: " + pass.failure);
    }
    // Some went out, some did not: that is no success.
    if (pass.refused.Any()) {
        return context.Failure("the mouse did not take every report" +
                               (pass.failure.empty() ? std::string() : ": " + pass.failure));
    }
    return kExitOk;
}

int Apply(CliContext& context) {
    Session session;
    int exitCode = kExitOk;
    bool missing = false;
    RunningWindow* window = WindowOwningTheMouse(context);
    // With a window, no backend is built and --trace stays in the list, where ApplyThroughWindow
    // finds and refuses it.
    if (!window && !OpenBackend(context, session, &exitCode)) {
        return exitCode;
    }
    const auto profileText = context.args.TakeValue("--profile", &missing);
    // TakeValue returns nothing both for an absent option and for one without a value. Only this
    // flag tells them apart; without it, a bare --profile would silently send the current profile.
    if (missing) {
        return context.UsageError("--profile needs a number 0..4");
    }
    // Empty means the profile that is already current.
    std::optional<int> profileNumber;
    if (profileText) {
        profileNumber = ParseProfileNumber(*profileText);
        if (!profileNumber) {
            return context.UsageError("--profile needs a number 0..4, not " + *profileText);
        }
    }
    if (window) {
        return ApplyThroughWindow(context, *window, profileNumber);
    }
    if (!NoArgumentsLeft(context, &exitCode) || !LoadData(context, session, &exitCode)) {
        return exitCode;
    }
    if (profileNumber) {
        // In memory only: which profile is current on disk stays as it was.
        SetCurrentProfile(session.store.AppConfig, *profileNumber);
    }
    // Connects only now, after the profile number has been replaced, so the link starts with the
    // chosen profile.
    return SendCurrentProfile(context, session);
}

// Shared between the signal handler and the loop in Monitor. It is global because a signal handler
// gets no argument through which to reach a session.
std::atomic<bool> gInterrupted{false};

// Does nothing but set the flag, since very little is allowed inside a signal handler. Printing
// and closing the link are left to Monitor.
extern "C" void OnInterrupt(int) {
    gInterrupted.store(true);
}

// Levels are counted from zero inside the program and from one for the user: level 0 prints as
// "DPI level 1". The flush lets a reader at the end of a pipe see each event at once.
void PrintEvent(std::ostream& out, const device::DeviceEvent& event) {
    out << "DPI level " << event.dpiLevel + 1 << ", report rate " << ReportRateHz(event.rateCode)
        << " Hz\n"
        << std::flush;
}

int Monitor(CliContext& context) {
    if (WindowOwningTheMouse(context) != nullptr) {
        return context.RefusedWhileWindowRuns(
            "it shows the mouse's changes itself (run it with --trace to see the reports)");
    }
    Session session;
    int exitCode = kExitOk;
    if (!OpenConnectedSession(context, session, &exitCode)) {
        return exitCode;
    }
    DeviceLink& link = *session.link;
    // Cleared before the handlers are installed; the other way round, an interrupt arriving in
    // between would be lost.
    gInterrupted.store(false);
    // Installed after the connection is made, so Ctrl+C during the connection still has its former
    // effect. The previous handlers are kept and put back after the loop.
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    context.out << "waiting for the mouse's changes (Ctrl+C ends)\n" << std::flush;
    // Two things end the loop: a signal, or the host being told to quit. The flags are tested once
    // per round, so events fetched in the last round are still printed.
    while (!gInterrupted.load() && !session.host.quit) {
        // Bounded, so an interrupt is noticed even while the mouse is quiet.
        WaitForNotification(link, 100);
        for (const device::DeviceEvent& event : link.ProcessNotifications()) {
            PrintEvent(context.out, event);
        }
    }
    // Put back before the link is shut down, so a second Ctrl+C acts as it did before the command
    // if the shutdown takes long.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    link.Shutdown();
    // An interrupt is the normal end and counts as success; losing the mouse is a failure.
    if (session.host.quit) {
        return context.Failure("the mouse was removed");
    }
    return kExitOk;
}

int Reset(CliContext& context) {
    Session session;
    int exitCode = kExitOk;
    if (!WindowOwningTheMouse(context) && !OpenBackend(context, session, &exitCode)) {
        return exitCode;
    }
    // Asked for before anything is sent, and taken from the list here so that the later argument
    // check does not reject it.
    if (!context.args.TakeFlag("--yes")) {
        return context.UsageError("reset erases the mouse's settings; confirm with --yes");
    }
    if (RunningWindow* window = WindowOwningTheMouse(context)) {
        if (!NoTraceThroughWindow(context, &exitCode) || !NoArgumentsLeft(context, &exitCode)) {
            return exitCode;
        }
        if (const auto answer = window->FactoryReset(); !answer) {
            return context.Failure("the mouse did not take the factory reset command: " +
                                   answer.error);
        }
        context.out << "factory reset sent by the running window\n";
        return kExitOk;
    }
    // The data folder is not opened on this path, so the link works with the session's default
    // settings.
    if (!NoArgumentsLeft(context, &exitCode) || !Connect(context, session, &exitCode)) {
        return exitCode;
    }
    session.link->SendFactoryReset();
    session.link->WaitUntilIdle();
    const device::ResetResult& reset = session.link->LastReset();
    // Valid only after the wait above. If no mouse was there, the plain message is used even when
    // a reason is stored.
    if (!reset.delivered) {
        return context.Failure(reset.failure.empty() || reset.noMouse
                                   ? "the mouse did not take the factory reset command"
                                   : "the mouse did not take the factory reset command: " +
                                         reset.failure);
    }
    context.out << "factory reset sent\n";
    return kExitOk;
}

int PressButton(CliContext& context, bool dpiButton) {
    Session session;
    int exitCode = kExitOk;
    if (!OpenBackend(context, session, &exitCode) || !NoArgumentsLeft(context, &exitCode)) {
        return exitCode;
    }
    // OpenBackend creates the emulated mouse only for --simulate, so a null pointer means that the
    // option was not given. This is a usage error and is reported before any data is loaded.
    if (!session.mouse) {
        return context.UsageError(context.command +
                                  " presses a button of the emulated mouse: it needs --simulate");
    }
    if (!LoadData(context, session, &exitCode) || !Connect(context, session, &exitCode)) {
        return exitCode;
    }
    DeviceLink& link = *session.link;
    // The link starts, as the window does, believing the mouse holds the profile.
    link.SyncShadowsToProfile();
    // Anything the sync started has to finish before the button is pressed, so that the events
    // below belong to the press.
    link.WaitUntilIdle();
    // A copy, because handling the event changes the profile in the store; a reference would show
    // the new values on both sides of the arrow.
    const ProfileRecord before = session.store.CurrentProfile();
    if (dpiButton) {
        session.mouse->PressDpiButton();
    } else {
        session.mouse->PressReportRateButton();
    }
    // Fetching the events also brings the stored profile up to date, so the "after" values must be
    // read later than this. The limit keeps the command from hanging when no event comes.
    const auto events = WaitForEvents(link, std::chrono::seconds(5));
    if (events.empty()) {
        return context.Failure("no event came from the mouse");
    }
    const ProfileRecord& after = session.store.CurrentProfile();
    for (const device::DeviceEvent& event : events) {
        context.out << "event: ";
        PrintEvent(context.out, event);
    }
    // Both levels are shown counted from one: a change from 1 to 2 in the store prints as "2 ->
    // 3". No save is called in this function, so the data folder keeps the old values.
    context.out << "profile " << GetCurrentProfile(session.store.AppConfig) << ": active DPI level "
                << before.CurrentDPILevel + 1 << " -> " << after.CurrentDPILevel + 1
                << ", report rate " << TerminalText(before.PollingRateName) << " -> "
                << TerminalText(after.PollingRateName) << " (not saved)\n";
    return kExitOk;
}

} // namespace

int RunProfileSwitch(CliContext& context) {
    Session session;
    int exitCode = kExitOk;
    RunningWindow* window = WindowOwningTheMouse(context);
    // Each side deals with --trace in its own way: with a window it is refused, without one
    // OpenBackend takes it. Afterwards no option this command knows is left for the argument
    // check.
    if (window ? !NoTraceThroughWindow(context, &exitCode)
               : !OpenBackend(context, session, &exitCode)) {
        return exitCode;
    }
    std::vector<std::string> words;
    // Two words are expected because the subcommand is still in the list; the number is the second
    // one.
    if (!context.ExpectWords(2, words, &exitCode)) {
        return exitCode;
    }
    const auto profile = ParseProfileNumber(words[1]);
    if (!profile) {
        // Reported as bad input with the exit code for failure, unlike the usage error that Apply
        // gives for its number.
        return context.Failure("N is a profile number 0..4, not " + words[1]);
    }
    if (window) {
        if (const auto answer = window->SwitchProfile(*profile); !answer) {
            return context.Failure(answer.error);
        }
        context.out << "profile " << *profile << " is current in the running window\n";
        return kExitOk;
    }
    if (!LoadData(context, session, &exitCode)) {
        return exitCode;
    }
    // As the window's switch: a hidden profile is shown, and the next start
    // begins with it.
    ShowProfile(session.store, *profile);
    SwitchProfile(session.store, *profile);
    std::string error;
    // Saved before the mouse is contacted. If no mouse is found, the command fails, but the new
    // profile remains the current one on disk. If the save fails, nothing is sent.
    if (!SaveConfigFile(session.store, &error)) {
        return context.Failure(error.empty() ? "cannot write config.ini" : error);
    }
    context.out << "profile " << *profile << " is now current\n";
    return SendCurrentProfile(context, session);
}

// Matches the command word exactly and returns the handler's exit code unchanged. The two button
// commands share one handler and differ only in its flag.
int RunDeviceCommand(CliContext& context) {
    const std::string& command = context.command;
    if (command == "list") {
        return List(context);
    }
    if (command == "status") {
        return Status(context);
    }
    if (command == "apply") {
        return Apply(context);
    }
    if (command == "monitor") {
        return Monitor(context);
    }
    if (command == "reset") {
        return Reset(context);
    }
    if (command == "dpi-button") {
        return PressButton(context, true);
    }
    if (command == "rate-button") {
        return PressButton(context, false);
    }
    // Reached only when a caller passes a word that none of the comparisons above knows.
    return context.UsageError("unknown device command " + command);
}

} // namespace gm::cli

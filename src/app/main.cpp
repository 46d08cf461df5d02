// gaming-mouse: the main window of the mouse utility.

#include "app/AppOptions.h"
#include "app/CVexloDlg.h"
#include "device/hid/EmulatedMouse.h"
#include "device/hid/HidrawBackend.h"
#include "device/link/Pacer.h"
#include "device/link/TracingBackend.h"

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gm;

// The mouse the window talks to: hidraw, or the emulated one with --simulate.
struct DeviceAccess {
    std::unique_ptr<hid::EmulatedMouse> mouse;
    std::unique_ptr<hid::HidBackend> backend;
    device::SleepingPacer pacer;
};

void OpenDevice(const AppOptions& options, DeviceAccess& access) {
    if (options.simulate) {
        access.mouse = std::make_unique<hid::EmulatedMouse>(*options.simulate);
        access.backend = access.mouse->makeBackend();
    } else {
        access.backend = hid::MakeHidrawBackend();
    }
    if (options.trace) {
        access.backend =
            device::MakeTracingBackend(std::move(access.backend), [](const std::string& line) {
                std::fprintf(stderr, "%s\n", line.c_str());
                std::fflush(stderr);
            });
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Before Qt: --help and a mistyped option need no display.
    const AppOptionsResult parsed =
        ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "gaming-mouse: " << parsed.error << "\n\n" << AppUsage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << AppUsage();
        return 0;
    }

    QApplication app(argc, argv);
    // The window hides into the tray; a closed notice must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    DeviceAccess access;
    OpenDevice(parsed.options, access);

    UserDataOptions dataOptions;
    dataOptions.folder = parsed.options.dataDir;
    CVexloDlg window(dataOptions, *access.backend, access.pacer);
    window.SetOnExit([] { QCoreApplication::quit(); });
    window.SetQuietWithoutMouse(parsed.options.autostart);
    if (!window.OnInitDialog()) {
        std::cerr << "gaming-mouse: " << window.StartError() << '\n';
        return 1;
    }
    return QApplication::exec();
}

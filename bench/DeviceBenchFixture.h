/*
 * Builds a DeviceLink over the emulated mouse and brings it to a quiet state before a benchmark
 * starts timing. The store is filled first and the devices are enumerated next, so
 * SyncShadowsToProfile has both to work on. WaitUntilIdle then lets the device thread finish, and
 * ClearMarks leaves the benchmark to set its own marks.
 */
#pragma once

// A connected link over the emulated mouse, its shadows holding profile 0 of
// sensor 0x3395's defaults, for the device benchmarks.
#include "device/hid/EmulatedMouse.h"
#include "device/link/DeviceLink.h"
#include "settings/SensorDpiTable.h"

#include <memory>

namespace gm::bench {

template <class PacerType> struct LinkBench {
    LinkBench() {
        ResetAppConfigToDefaults(store.AppConfig, "/nonexistent");
        for (std::size_t i = 0; i < ProfileSlotCount; ++i) {
            ResetProfileToDefaults(store.Profiles[i], static_cast<int>(i), 0x3395);
        }
        SelectSensorDpiTable(store.DpiTable, 0x3395);
        backend = mouse.MakeBackend();
        link = std::make_unique<device::DeviceLink>(*backend, store, library, host, pacer);
        link->SetWindowActive(true);
        link->EnumerateDevices();
        link->SyncShadowsToProfile();
        link->WaitUntilIdle();
        link->ClearMarks();
    }

    // Members are destroyed in reverse order, so link goes before the backend, pacer and store it
    // was built from.
    SettingsStore store;
    MacroLibraryTree library;
    device::SilentDeviceLinkHost host;
    PacerType pacer;
    hid::EmulatedMouse mouse;
    std::unique_ptr<hid::HidBackend> backend;
    std::unique_ptr<device::DeviceLink> link;
};

} // namespace gm::bench

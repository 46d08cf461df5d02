#pragma once

#include "device/hid/HidAccess.h"

#include <memory>

namespace gm::hid {

// The kernel's hidraw nodes, found and watched through libudev. Never null:
// without udev the backend simply finds nothing and signals nothing.
std::unique_ptr<HidBackend> MakeHidrawBackend();

} // namespace gm::hid

#pragma once

// The DPI steps of each supported optical sensor.

#include "settings/SettingsModel.h"

#include <array>
#include <cstdint>

namespace gm {

struct SensorDpiTable {
    std::uint32_t DpiStepCount = 0;
    std::array<std::uint32_t, DpiStepCapacity> DpiStepValue{}; // DPI / 50 of step i
    std::array<std::uint16_t, DpiStepCapacity> DpiStepCode{};  // code the mouse takes for step i
    std::uint8_t SensorFamilyFlag = 0;                         // 1: the lift-off section is shown

    bool operator==(const SensorDpiTable&) const = default;
};

bool IsSupportedSensor(std::uint16_t sensorId);

// Fills table for sensorId; false, with table untouched, for an unsupported sensor.
bool SelectSensorDpiTable(SensorDpiTable& table, std::uint16_t sensorId);

// The default step index of each DPI level for sensorId; nullptr when unsupported.
const std::array<std::uint16_t, DpiLevelCount>* SensorDefaultXYSetting(std::uint16_t sensorId);

// The DPI of a level's step index. Indexes at or beyond DpiStepCount (some
// sensors' defaults lie there) show the last step's DPI; 0 for an empty table.
std::uint32_t StepIndexToDpi(const SensorDpiTable& table, std::uint16_t stepIndex);

// The code sent to the mouse for a step index, clamped to the last step the
// same way.
std::uint16_t StepIndexToCode(const SensorDpiTable& table, std::uint16_t stepIndex);

} // namespace gm

/*
 * Describes each supported sensor's DPI steps as a few compact runs and expands them into a
 * SensorDpiTable on demand. SelectSensorDpiTable looks up the row by sensor id, lists the step
 * values and derives the code for each step. StepIndexToDpi and StepIndexToCode then work on the
 * filled table alone, with no further lookup, and share one clamping rule so that the DPI shown
 * and the code sent belong to the same step.
 */
#include "settings/SensorDpiTable.h"

namespace gm {
namespace {

// A run of steps "first .. last step by", in units of 50 DPI.
struct StepRun {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t by;
};

// The runs are joined in order into one step list, so their order decides which step index a DPI
// value gets.
struct SensorRow {
    std::uint16_t sensorId;
    std::array<StepRun, 6> runs; // unused runs have by = 0
    std::uint16_t codeOffset;    // step i is sent as i + codeOffset
    std::uint8_t familyFlag;
    std::array<std::uint16_t, DpiLevelCount> defaultLevels;
};

// The rows are static, so the returned pointer, and the default levels reached through it, stay
// valid for the whole run of the program.
const SensorRow* FindSensor(std::uint16_t sensorId) {
    static const SensorRow kSensors[] = {
        {0x3104,
         {{{2, 80, 2}, {90, 90, 1}, {96, 96, 1}, {110, 160, 10}}},
         0,
         0,
         {4, 15, 23, 31, 39, 41, 58, 50}},
        {0x3212, {{{4, 48, 2}, {60, 96, 2}}}, 1, 0, {6, 10, 14, 22, 33, 12, 12, 12}},
        {0x3325,
         {{{4, 100, 2},
           {110, 110, 1},
           {120, 120, 1},
           {128, 128, 1},
           {140, 140, 1},
           {150, 200, 10}}},
         1,
         0,
         {6, 14, 22, 30, 51, 58, 58, 50}},
        {0x3327,
         {{{4, 124, 2}, {130, 240, 10}, {248, 248, 1}}},
         1,
         0,
         {2, 6, 14, 30, 48, 58, 58, 58}},
        {0x3335, {{{2, 320, 2}}}, 0, 1, {11, 23, 31, 63, 99, 159, 59, 59}},
        {0x3360, {{{2, 240, 2}, {480, 480, 1}}}, 0, 1, {3, 7, 15, 31, 49, 59, 59, 59}},
        {0x3370, {{{1, 200, 1}, {202, 380, 2}}}, 0, 1, {7, 15, 31, 63, 99, 119, 119, 119}},
        {0x3389, {{{2, 320, 2}}}, 0, 1, {3, 7, 15, 31, 49, 59, 59, 59}},
        {0x3395, {{{1, 520, 1}}}, 0, 1, {15, 31, 47, 63, 127, 255, 319, 379}},
        {0x3399, {{{1, 400, 1}}}, 0, 1, {7, 15, 31, 63, 99, 99, 99, 99}},
    };
    for (const SensorRow& row : kSensors) {
        if (row.sensorId == sensorId) {
            return &row;
        }
    }
    return nullptr;
}

// Needs a table with at least one step: for a count of 0 the subtraction would wrap round. Both
// callers return early for an empty table.
std::uint16_t ClampStep(const SensorDpiTable& table, std::uint16_t stepIndex) {
    return stepIndex < table.DpiStepCount ? stepIndex
                                          : static_cast<std::uint16_t>(table.DpiStepCount - 1);
}

} // namespace

bool IsSupportedSensor(std::uint16_t sensorId) {
    return FindSensor(sensorId) != nullptr;
}

bool SelectSensorDpiTable(SensorDpiTable& table, std::uint16_t sensorId) {
    const SensorRow* row = FindSensor(sensorId);
    if (!row) {
        return false;
    }
    // Built apart from the caller's table, so entries past the last step are zero and nothing of
    // an earlier sensor is left behind.
    SensorDpiTable built;
    std::uint32_t step = 0;
    for (const StepRun& run : row->runs) {
        // The test of by is what ends an unused run: its first and last are both 0, so the value
        // would never pass the end. For sensor 0x3104 the runs give 40, 1, 1 and 6 steps, 48 in
        // all.
        for (std::uint32_t value = run.first;
             run.by != 0 && value <= run.last && step < DpiStepCapacity; value += run.by) {
            built.DpiStepValue[step++] = value;
        }
    }
    built.DpiStepCount = step;
    for (std::uint32_t i = 0; i < step; ++i) {
        built.DpiStepCode[i] = static_cast<std::uint16_t>(i + row->codeOffset);
    }
    built.SensorFamilyFlag = row->familyFlag;
    table = built;
    return true;
}

const std::array<std::uint16_t, DpiLevelCount>* SensorDefaultXYSetting(std::uint16_t sensorId) {
    const SensorRow* row = FindSensor(sensorId);
    return row ? &row->defaultLevels : nullptr;
}

std::uint32_t StepIndexToDpi(const SensorDpiTable& table, std::uint16_t stepIndex) {
    if (table.DpiStepCount == 0) {
        return 0;
    }
    // For sensor 0x3395 step 15 holds 16, which is 800 DPI. For 0x3104 step 58 is clamped to step
    // 47, which holds 160, so 8000 DPI.
    return table.DpiStepValue[ClampStep(table, stepIndex)] * 50;
}

std::uint16_t StepIndexToCode(const SensorDpiTable& table, std::uint16_t stepIndex) {
    if (table.DpiStepCount == 0) {
        return 0;
    }
    return table.DpiStepCode[ClampStep(table, stepIndex)];
}

} // namespace gm

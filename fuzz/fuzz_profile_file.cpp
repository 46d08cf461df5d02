// The profile file reader on arbitrary bytes: no crash, no read outside a
// table, and whatever it accepts is written in a form that reads back the
// same from the second round on (the first round may cut oversized numbers).

#include "settings/ProfileFile.h"

#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto record = std::make_unique<gm::ProfileRecord>();
    if (!gm::ParseProfile(bytes, *record)) {
        return 0;
    }
    gm::SensorDpiTable table;
    gm::SelectSensorDpiTable(table, 0x3104);
    gm::RepairProfileIndexes(*record, table);
    const std::string first = gm::SerializeProfile(*record);
    auto again = std::make_unique<gm::ProfileRecord>();
    if (!gm::ParseProfile(first, *again)) {
        __builtin_trap();
    }
    const std::string second = gm::SerializeProfile(*again);
    auto third = std::make_unique<gm::ProfileRecord>();
    if (!gm::ParseProfile(second, *third) || *third != *again ||
        gm::SerializeProfile(*third) != second) {
        __builtin_trap();
    }
    return 0;
}

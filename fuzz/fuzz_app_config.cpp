// The configuration reader on arbitrary bytes: no crash, and a table that was
// read and repaired writes a file that reads back as the same table.

#include "settings/AppConfigFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    gm::AppConfigTable table;
    if (!gm::ParseAppConfig(bytes, table)) {
        return 0;
    }
    gm::RepairAppConfig(table, "/data/");
    for (std::size_t k = 0; k < gm::ProfileSlotCount; ++k) {
        const auto profile = gm::GetProfileShowList(table, k);
        if (profile < 0 || profile >= static_cast<int>(gm::ProfileSlotCount)) {
            __builtin_trap();
        }
    }
    gm::AppConfigTable reread;
    if (!gm::ParseAppConfig(gm::SerializeAppConfig(table), reread) || reread != table) {
        __builtin_trap();
    }
    return 0;
}

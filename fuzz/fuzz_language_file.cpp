// The language file loader on arbitrary bytes: no crash, indexes stay in the table.

#include "settings/Language.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gm::LoadLanguageText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

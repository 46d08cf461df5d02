// Any bytes as LanSetting.ini: no crash, and a selection that was read is
// read the same from the file the program writes for it.
#include "base/Utf16LineFile.h"
#include "settings/Language.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gm;
    const std::u16string value =
        ParseLanguageSelection(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value.empty()) {
        return 0;
    }
    Utf16LineWriter writer;
    writer.WriteLine(u"[ChangeLanguage]");
    writer.WritePair(u"Language", value);
    if (ParseLanguageSelection(writer.Bytes()) != value) {
        std::abort();
    }
    return 0;
}

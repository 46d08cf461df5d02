/*
 * Loads the interface texts and picks the font that goes with them. LoadLanguage reads the
 * selection, turns it into a file name and passes that file's bytes to LoadLanguageText, which
 * fills the global table. UiScale has to be set before, since the font size is computed from it
 * once.
 */
#include "settings/Language.h"

#include "base/AtomicFile.h"
#include "base/NumberText.h"
#include "base/Utf16LineFile.h"

namespace gm {

std::array<std::u16string, kTextTableSize> TextTable;
FontChoice ApplicationFont;
double UiScale = 1.0;

std::u16string ReadLanguageSelection(const std::filesystem::path& configFolder) {
    const auto bytes = ReadFileBytes(configFolder / "LanSetting.ini", kConfigFileLimit);
    return bytes ? ParseLanguageSelection(*bytes) : std::u16string();
}

std::u16string ParseLanguageSelection(std::string_view fileBytes) {
    Utf16LineReader reader(fileBytes);
    std::u16string line, key, value;
    if (!reader.ReadLine(line) || line != u"[ChangeLanguage]" || !reader.ReadLine(line) ||
        !SplitPairLine(line, key, value)) {
        return {};
    }
    return value;
}

bool LoadLanguageText(std::string_view fileBytes) {
    Utf16LineReader reader(fileBytes);
    std::u16string line;
    if (!reader.ReadLine(line) || line != u"[Setting]") {
        return false;
    }
    while (reader.ReadLine(line)) {
        const std::size_t eq = line.find(u'=');
        if (eq == std::u16string::npos || eq == 0 || eq + 1 == line.size()) {
            // Lines before this one are already in TextTable and stay there; the font is left as
            // it was.
            return false;
        }
        const std::int32_t index = ParseDecimal(std::u16string_view(line).substr(0, eq));
        // An index outside 0..499 is skipped without failing the file.
        if (index >= 0 && index < static_cast<std::int32_t>(kTextTableSize)) {
            TextTable[static_cast<std::size_t>(index)] = line.substr(eq + 1);
        }
    }
    // Text 0 identifies the language. Sizes are cut to whole numbers: at scale 1.5 they are 18
    // here and 24 for Tahoma.
    if (TextTable[0] == u"中文") {
        ApplicationFont = {u"宋体", static_cast<std::int32_t>(12 * UiScale), 134};
    } else {
        ApplicationFont = {u"Tahoma", static_cast<std::int32_t>(16 * UiScale), 1};
    }
    return true;
}

std::filesystem::path SelectedLanguageFile(const std::filesystem::path& configFolder) {
    // Any other selection, including an empty one, gives Lan.txt.
    return configFolder / (ReadLanguageSelection(configFolder) == u"EN" ? "Lan_EN.txt" : "Lan.txt");
}

bool LoadLanguage(const std::filesystem::path& configFolder) {
    auto bytes = ReadFileBytes(SelectedLanguageFile(configFolder), kLanguageFileLimit);
    return bytes && LoadLanguageText(*bytes);
}

} // namespace gm

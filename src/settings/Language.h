#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace gm {

inline constexpr std::size_t kTextTableSize = 500;

// The one user-interface font, chosen with the language.
struct FontChoice {
    std::u16string UiFontName = u"宋体";
    std::int32_t UiFontSize = 12;     // already multiplied by UiScale
    std::int32_t UiFontCharset = 134; // Windows character-set number
};

// Process-wide values the whole window layer reads. Set once at start-up on
// the user-interface thread, read-only afterwards.
extern std::array<std::u16string, kTextTableSize> TextTable;

// The text of id `index` in the loaded language; the one lookup every window uses.
inline const std::u16string& Text(int index) {
    return TextTable.at(static_cast<std::size_t>(index));
}
extern FontChoice ApplicationFont;
extern double UiScale; // 1, 1.5 or 2, chosen from the screen at start

// Reads "LanSetting.ini" and then "Lan.txt" or "Lan_EN.txt" from the config
// folder into TextTable and chooses ApplicationFont. True when a language
// file was loaded completely.
bool LoadLanguage(const std::filesystem::path& configFolder);

// The file LoadLanguage reads: "Lan_EN.txt" when "LanSetting.ini" selects
// English, else "Lan.txt".
std::filesystem::path SelectedLanguageFile(const std::filesystem::path& configFolder);

// The value of "LanSetting.ini" in configFolder ("EN" selects English), empty
// when the file is missing or malformed.
std::u16string ReadLanguageSelection(const std::filesystem::path& configFolder);
// The same from the file's bytes: the value of the pair on the line after
// "[ChangeLanguage]" (whatever its key), empty when the bytes are not of that form.
std::u16string ParseLanguageSelection(std::string_view fileBytes);

// Loads the bytes of a language file into TextTable and, when the whole file
// reads, chooses ApplicationFont. True when it read completely.
bool LoadLanguageText(std::string_view fileBytes);

} // namespace gm

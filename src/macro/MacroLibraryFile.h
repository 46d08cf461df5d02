#pragma once

#include "macro/MacroLibraryTree.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace gm {

// The library, macro (.mkf) and bundle (.mbf) files share one UTF-16 text
// format: three header lines (signature, next macro index, saved selection),
// then one record per used slot, stage 0 first, then stage 1, then stage 2.

struct MacroLibraryReadResult {
    bool ok = false;                  // the whole file was read
    MacroItemLocation savedSelection; // line 3 of the file
    std::size_t recordsPlaced = 0;    // records that landed in a slot
};

// The bytes of a file holding the whole tree with `selection` as line 3.
std::string SerializeMacroLibrary(const MacroLibraryTree& tree, const MacroItemLocation& selection);

// Writes the file atomically; false, with the reason in *error when given,
// when it cannot be written.
bool WriteMacroLibraryFile(const std::filesystem::path& path, const MacroLibraryTree& tree,
                           const MacroItemLocation& selection, std::string* error = nullptr);

// Replaces the tree's contents with the file's. A wrong signature or a broken
// header leaves the tree empty; a damaged record ends the read and keeps the
// records before it. Counts above their limits are clamped, and afterwards the
// next macro index is above every index in the tree. When the file cannot be
// opened, the tree is left as it was.
MacroLibraryReadResult ReadMacroLibraryFile(const std::filesystem::path& path,
                                            MacroLibraryTree& tree);
MacroLibraryReadResult ParseMacroLibrary(std::string_view fileBytes, MacroLibraryTree& tree);

// The location text after "MacroItemLocation:" or "Select Locaton:"; false
// when one of the four "=" is missing or ends the line.
bool ParseMacroItemLocation(std::u16string_view line, MacroItemLocation& location);

} // namespace gm

#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gm::skintest {

// A string literal in program source that names an image file.
struct ImageReference {
    std::string name; // the literal's text, escapes decoded
    std::string file;
    int line = 0;
};

// Every string literal of `source` that ends in ".png" or ".bmp" (a bare
// extension excepted), outside comments and character literals.
std::vector<ImageReference> FindImageLiterals(std::string_view source, const std::string& file);

// The same over every C++ source and header below root, except the review
// gallery's folders.
std::vector<ImageReference> ScanSourceTree(const std::filesystem::path& root);

// The name relative to the skins folder ("skins/" dropped).
std::string RelativeToSkins(const std::string& name);

// Why a literal cannot be checked against the generated folder, or empty:
// images are named by complete literals with "/" separators.
std::string ImageNameProblem(const std::string& name);

} // namespace gm::skintest

#pragma once

// Fuzz input as a command line: the bytes split at NUL into words, as the
// kernel hands argv over (a word cannot hold a NUL).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gm::fuzz {

inline std::vector<std::string> SplitWords(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (size > 0) {
        words.push_back(word);
    }
    return words;
}

} // namespace gm::fuzz

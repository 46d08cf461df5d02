// Turns a readable UTF-8 language source ("index=text" lines, "#" comments)
// into the UTF-16LE language file the program loads: byte-order mark,
// "[Setting]", then "index=text" lines ended by LF.
//
// usage: make_language_file SOURCE OUTPUT
//
// The source is checked so that the program never meets a line that stops
// loading: every index is a plain number 0..499 given once, and every text is
// non-empty.

#include "base/TextConvert.h"
#include "base/Utf16LineFile.h"

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_language_file SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    gm::Utf16LineWriter writer;
    writer.WriteLine(u"[Setting]");
    std::set<int> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto where = std::string(argv[1]) + ":" + std::to_string(number) + ": ";
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == line.size() ||
            line.find_first_not_of("0123456789") != eq) {
            std::cerr << where << "expected INDEX=TEXT with a non-empty text\n";
            return 1;
        }
        const int index = std::stoi(line.substr(0, eq));
        if (index > 499 || !seen.insert(index).second) {
            std::cerr << where << "index " << index << " is out of range or repeated\n";
            return 1;
        }
        writer.WriteLine(gm::FromUtf8(line));
    }
    std::string error;
    if (!writer.Commit(argv[2], &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}

// Any command line for the window program: no crash; an accepted line leaves
// no data folder that cannot be used and gives the same options when spelt
// again; a refused one says why.
#include "FuzzWords.h"
#include "SimulateText.h"
#include "app/AppOptions.h"
#include "settings/DataFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gm;
    const AppOptionsResult parsed = ParseAppOptions(fuzz::SplitWords(data, size));
    if (!parsed.error.empty()) {
        return 0;
    }
    const AppOptions& o = parsed.options;
    if (!DataFolderNameProblem(o.dataDir.native()).empty()) {
        std::abort();
    }

    std::vector<std::string> words;
    if (!o.dataDir.empty()) {
        words.push_back("--data-dir=" + o.dataDir.native());
    }
    if (o.simulate) {
        words.push_back("--simulate=" + fuzz::SimulateText(*o.simulate));
    }
    for (const auto& [set, word] : {std::pair{o.trace, "--trace"},
                                    {o.autostart, "--autostart"},
                                    {o.help, "--help"},
                                    {o.version, "--version"}}) {
        if (set) {
            words.push_back(word);
        }
    }
    const AppOptionsResult again = ParseAppOptions(words);
    const AppOptions& a = again.options;
    if (!again.error.empty() || a.dataDir != o.dataDir || a.trace != o.trace ||
        a.autostart != o.autostart || a.help != o.help || a.version != o.version ||
        a.simulate.has_value() != o.simulate.has_value() ||
        (o.simulate && !fuzz::SameSimulation(*a.simulate, *o.simulate))) {
        std::abort();
    }
    return 0;
}

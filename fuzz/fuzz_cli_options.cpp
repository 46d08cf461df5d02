// Any command line for the command-line tool, through the parts of its
// parsing that are pure: the words before the command, then what a group
// takes from the rest. No crash, and no word is lost or made up on the way.
#include "FuzzWords.h"
#include "cli/CliCommon.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Whether `part` appears in `whole` in the same order.
bool InOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    auto at = whole.begin();
    for (const std::string& word : part) {
        at = std::find(at, whole.end(), word);
        if (at == whole.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gm::cli;
    const std::vector<std::string> words = gm::fuzz::SplitWords(data, size);
    const GlobalOptions parsed = ParseGlobalOptions(words);
    if (!parsed.error.empty()) {
        return 0;
    }
    if (!InOrderWithin(parsed.after, words)) {
        std::abort();
    }
    if (parsed.command && std::find(words.begin(), words.end(), *parsed.command) == words.end()) {
        std::abort();
    }
    if (parsed.firstOption && !IsOptionWord(*parsed.firstOption)) {
        std::abort();
    }

    // What the groups do with the rest: take their options, then the words.
    ArgList args(parsed.after);
    const std::size_t before = args.Positional().size();
    (void)args.TakeFlag("--yes");
    bool missing = false;
    const auto value = args.TakeValue("--index", &missing);
    if (value && missing) {
        std::abort();
    }
    (void)args.TakeValue("--simulate");
    const std::vector<std::string> left = args.Positional();
    // Taking an option takes at most its value from the words.
    if (left.size() + 2 < before || left.size() > before || !InOrderWithin(left, parsed.after)) {
        std::abort();
    }
    if (const auto unknown = args.UnknownOption(); unknown && !IsOptionWord(*unknown)) {
        std::abort();
    }
    return 0;
}

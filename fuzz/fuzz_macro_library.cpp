// Any bytes read as a macro library: no crash, no sanitizer report, every
// macro's device image stays in bounds, and a rewritten file reads back to the
// same file once the values have passed through the reader's limits.
#include "macro/MacroEvents.h"
#include "macro/MacroLibraryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gm;
    MacroLibraryTree tree;
    const auto read =
        ParseMacroLibrary(std::string_view(reinterpret_cast<const char*>(data), size), tree);

    for (int row = 0; row < tree.VisibleRowCount(); ++row) {
        const MacroItem* item = tree.ItemAt(tree.RowToLocation(row));
        if (item && item->holdsMacro()) {
            if (BuildMacroEvents(*item->macro).size() > kMacroEventCapacity)
                std::abort();
            (void)BuildMacroImage(*item->macro, 1);
        }
    }
    const std::uint32_t largest = tree.LargestMacroKeyIndex();
    if (largest != 0 && largest != UINT32_MAX && largest >= tree.NextMacroKeyIndex)
        std::abort();

    const std::string once = SerializeMacroLibrary(tree, read.savedSelection);
    MacroLibraryTree first;
    const auto reread = ParseMacroLibrary(once, first);
    if (!reread.ok)
        std::abort();
    const std::string twice = SerializeMacroLibrary(first, reread.savedSelection);
    MacroLibraryTree second;
    const auto third = ParseMacroLibrary(twice, second);
    if (!third.ok || SerializeMacroLibrary(second, third.savedSelection) != twice)
        std::abort();
    return 0;
}

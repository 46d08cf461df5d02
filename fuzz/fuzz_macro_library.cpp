// Any bytes read as a macro library: no crash, no sanitizer report, every
// macro's device image stays in bounds, and the file written from what was
// read reads back to the very same file.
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
        if (item && item->HoldsMacro()) {
            if (BuildMacroEvents(*item->macro).size() > kMacroEventCapacity) {
                std::abort();
            }
            (void)BuildMacroImage(*item->macro, 1);
        }
    }
    const std::uint32_t largest = tree.LargestMacroKeyIndex();
    if ((largest != 0 && largest != UINT32_MAX && largest >= tree.NextMacroKeyIndex) ||
        tree.NextMacroKeyIndex == 0) {
        std::abort();
    }

    // What the reader made of the input is in range, so writing and reading
    // it again must change nothing at all.
    const std::string once = SerializeMacroLibrary(tree, read.savedSelection);
    MacroLibraryTree again;
    const auto reread = ParseMacroLibrary(once, again);
    if (!reread.ok || SerializeMacroLibrary(again, reread.savedSelection) != once) {
        std::abort();
    }
    return 0;
}

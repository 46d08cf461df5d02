// Reading and writing a large macro library, and the heap a library costs.
// Goals: read plus write of 1,000 full macros in 40 folders under 20 ms; an
// empty library under 64 KiB.
#include "base/TextConvert.h"
#include "macro/MacroLibraryFile.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace {

// Live heap bytes of this program, counted by its own allocation functions.
std::atomic<std::size_t> gLiveBytes{0};

} // namespace

// Stores the requested size in front of the block, so that delete can subtract the same amount.
// The header is as large as max_align_t to keep the alignment malloc gives. If that is 32 bytes, a
// request for 100 takes 132 from malloc and adds 100 to gLiveBytes: the headers are not counted.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + sizeof(std::max_align_t));
    if (!block) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    gLiveBytes += size;
    return static_cast<char*>(block) + sizeof(std::max_align_t);
}

// Null has to return first, as there is no header in front of it to read. Any other pointer must
// come from the operator new above, because the step back would otherwise miss the start of the
// malloc block.
void operator delete(void* pointer) noexcept {
    if (!pointer) {
        return;
    }
    void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
    gLiveBytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

// Ignores the size it is given and relies on the one in the header, so both forms of delete
// subtract the same number.
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

namespace {

using gm::MacroItemLocation;
using gm::MacroLibraryTree;

constexpr int kFolders = 40;
constexpr int kMacros = 1000;

std::u16string Numbered(std::u16string prefix, int n) {
    return prefix + gm::FromAscii(std::to_string(n));
}

MacroLibraryTree LargeLibrary() {
    MacroLibraryTree tree;
    for (int f = 0; f < kFolders; ++f) {
        gm::MacroSelection folder;
        tree.CreateFolderItem(Numbered(u"Folder ", f), folder);
        // Deals the macros out by number: folder 3 gets 3, 43, 83 and so on up to 963. That makes
        // 25 in each of the 40 folders, 1,000 together.
        for (int m = f; m < kMacros; m += kFolders) {
            // A fresh copy for each macro, since MacroAt finds the new macro through s after the
            // call, while folder must go on naming the folder.
            gm::MacroSelection s = folder;
            tree.CreateMacroItem(Numbered(u"Macro ", m), s);
            gm::MacroKey& macro = *tree.MacroAt(s);
            // Fills the macro with pairs of a key action and a pause. With i always even, the
            // key's flag alternates: false at 0, true at 2, false at 4. The code at 2 is 0x43, and
            // at 26 it is back to 0x41. The last pair fits only while the capacity is even.
            for (std::size_t i = 0; i < gm::kMacroActionCapacity; i += 2) {
                macro.InsertAction(
                    i, gm::MakeKeyAction(static_cast<std::uint8_t>(0x41 + i % 26), i % 4 != 0));
                macro.InsertAction(i + 1, gm::MakePauseAction(static_cast<std::uint32_t>(i)));
            }
            macro.commandActionCount = gm::kMacroEventCapacity;
        }
    }
    return tree;
}

void BmWriteLargeLibrary(benchmark::State& state) {
    // Built ahead of the loop, so that making the library is not part of the time.
    const MacroLibraryTree tree = LargeLibrary();
    const auto path = std::filesystem::temp_directory_path() / "gm-bench-write.mlf";
    for (auto _ : state) {
        benchmark::DoNotOptimize(gm::WriteMacroLibraryFile(path, tree, MacroItemLocation::None()));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BmWriteLargeLibrary)->Unit(benchmark::kMillisecond);

// The same two steps without the file system (the atomic write waits for the disk).
void BmSerializeLargeLibrary(benchmark::State& state) {
    const MacroLibraryTree tree = LargeLibrary();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gm::SerializeMacroLibrary(tree, MacroItemLocation::None()));
    }
}
BENCHMARK(BmSerializeLargeLibrary)->Unit(benchmark::kMillisecond);

void BmParseLargeLibrary(benchmark::State& state) {
    const std::string bytes = gm::SerializeMacroLibrary(LargeLibrary(), MacroItemLocation::None());
    for (auto _ : state) {
        // A new tree for each pass, so every parse starts from an empty library. Constructing and
        // destroying it are part of the measured time.
        MacroLibraryTree tree;
        benchmark::DoNotOptimize(gm::ParseMacroLibrary(bytes, tree));
    }
}
BENCHMARK(BmParseLargeLibrary)->Unit(benchmark::kMillisecond);

void BmReadLargeLibrary(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "gm-bench-read.mlf";
    gm::WriteMacroLibraryFile(path, LargeLibrary(), MacroItemLocation::None());
    for (auto _ : state) {
        MacroLibraryTree tree;
        benchmark::DoNotOptimize(gm::ReadMacroLibraryFile(path, tree));
    }
    // The size has to be read before the file is removed.
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BmReadLargeLibrary)->Unit(benchmark::kMillisecond);

void BmReadPlusWriteLargeLibrary(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "gm-bench-rw.mlf";
    gm::WriteMacroLibraryFile(path, LargeLibrary(), MacroItemLocation::None());
    for (auto _ : state) {
        MacroLibraryTree tree;
        gm::ReadMacroLibraryFile(path, tree);
        // Writes back to the file just read, so each pass reads what the pass before it wrote.
        benchmark::DoNotOptimize(gm::WriteMacroLibraryFile(path, tree, MacroItemLocation::None()));
    }
    std::filesystem::remove(path);
}
BENCHMARK(BmReadPlusWriteLargeLibrary)->Unit(benchmark::kMillisecond);

// Heap held by a library after reading: empty, and the large one.
void ReportHeap(benchmark::State& state, bool large) {
    const auto path = std::filesystem::temp_directory_path() / "gm-bench-heap.mlf";
    gm::WriteMacroLibraryFile(path, large ? LargeLibrary() : MacroLibraryTree(),
                              MacroItemLocation::None());
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = gLiveBytes;
        // Allocated on the heap so that the tree object itself is counted along with what it
        // holds.
        auto tree = std::make_unique<MacroLibraryTree>();
        gm::ReadMacroLibraryFile(path, *tree);
        // Taken while the tree is alive. Buffers the read has already freed cancel out: 5,000
        // bytes before and 45,000 now give 40,000 held.
        held = gLiveBytes - before;
        benchmark::DoNotOptimize(tree.get());
    }
    state.counters["heap_bytes"] = static_cast<double>(held);
    std::filesystem::remove(path);
}

void BmHeapOfEmptyLibrary(benchmark::State& state) {
    ReportHeap(state, false);
}
// Three passes are enough because the result is a byte count, not a time; the count of the last
// pass is reported.
BENCHMARK(BmHeapOfEmptyLibrary)->Iterations(3);

void BmHeapOfLargeLibrary(benchmark::State& state) {
    ReportHeap(state, true);
}
BENCHMARK(BmHeapOfLargeLibrary)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

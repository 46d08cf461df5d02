// The test bed needs umockdev's preload library in the process from its
// start. Run directly (as ctest does), the program starts itself again with
// it; a sanitizer's runtime has to stay first among the preloaded libraries.

#include "KernelTestbed.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <link.h>
#include <string>
#include <unistd.h>

namespace {

int FindSanitizerRuntime(dl_phdr_info* info, std::size_t, void* data) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    for (const char* runtime : {"/libasan.so", "/libtsan.so", "/libclang_rt.asan"}) {
        if (name.find(runtime) != std::string::npos) {
            *static_cast<std::string*>(data) = name;
            return 1;
        }
    }
    return 0;
}

void RestartWithThePreload(char** argv) {
    if (gm::testbed::PreloadActive() || std::getenv("GM_TESTBED_RESTARTED")) {
        return;
    }
    std::string preload = "libumockdev-preload.so.0";
    std::string sanitizer;
    dl_iterate_phdr(FindSanitizerRuntime, &sanitizer);
    if (!sanitizer.empty()) {
        preload = sanitizer + ":" + preload;
    }
    if (const char* earlier = std::getenv("LD_PRELOAD"); earlier && *earlier) {
        preload += std::string(":") + earlier;
    }
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::setenv("GM_TESTBED_RESTARTED", "1", 1);
    ::execv("/proc/self/exe", argv);
    // Not restarted: every test says why it skips.
}

} // namespace

// umockdev and GLib are not built with ThreadSanitizer: the hand-overs
// between their worker thread and ours go through locks it cannot see.
// Races inside them are theirs; ours are still reported. ThreadSanitizer
// finds this function by its name, which therefore keeps its spelling.
extern "C" const char* __tsan_default_suppressions() { // NOLINT(readability-identifier-naming)
    return "race:libumockdev.so\n"
           "race:libumockdev-preload.so\n"
           "race:libglib-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libgio-2.0.so\n";
}

int main(int argc, char** argv) {
    RestartWithThePreload(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

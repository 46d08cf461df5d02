/*
 * Checks RepaintsWholeWindow at the first and last tab ids, 2049 and 2053, and at their outer
 * neighbours 2048 and 2054, where a wrong range limit would show.
 */
#include "pages/MainWindowIds.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

TEST(MainWindowIds, TabsAndSectionHeadersRepaintTheWholeWindowOtherControlsDoNot) {
    struct Case {
        std::uint32_t id;
        bool whole;
    };
    const Case cases[] = {{2049, true},  {2053, true},  {3004, true},  {3007, true},  {2040, true},
                          {2048, false}, {2054, false}, {3005, false}, {2010, false}, {0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(mainid::RepaintsWholeWindow(c.id), c.whole) << c.id;
    }
}

} // namespace
} // namespace gm

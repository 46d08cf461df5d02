/*
 * Looks up the collapsible sections in kMainWindowSections and stacks their headers from the top
 * down, using that table's order.
 */
#include "pages/SectionColumn.h"

#include "skin/DlgBase.h"

namespace gm {

std::optional<MainWindowSection> SectionOfHeader(std::uint32_t headerId) {
    for (const MainWindowSection& s : kMainWindowSections) {
        if (s.headerId == headerId) {
            return s;
        }
    }
    return std::nullopt;
}

std::optional<MainWindowSection> SectionOfControl(const CDlgBase& dialog, const CControlBase* c) {
    for (const MainWindowSection& s : kMainWindowSections) {
        for (const auto& owned : dialog.ControlList(s.bodyList)) {
            if (owned.get() == c) {
                return s;
            }
        }
    }
    return std::nullopt;
}

// With all closed and shown, the tops are 37, 67, 97, 127, 157 and 187. Opening only the first
// section moves the second header to 37 + 30 + 196 = 263.
std::array<int, 6> SectionHeaderTops(const std::array<bool, 6>& open, bool liftOffShown) {
    std::array<int, 6> tops{};
    int next = kFirstHeaderTop;
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        tops[i] = next;
        // Skipping the advance also ignores the open flag of a hidden section.
        if (kMainWindowSections[i].headerId == mainid::LiftOffHeader && !liftOffShown) {
            continue;
        }
        next += kHeaderGap + (open[i] ? kMainWindowSections[i].height : 0);
    }
    return tops;
}

// List 4 gives 187, as its section is last in the column; a list without a section gives 37.
int ClosedHeaderTop(int bodyList) {
    const std::array<int, 6> tops = SectionHeaderTops({}, true);
    for (std::size_t i = 0; i < kMainWindowSections.size(); ++i) {
        if (kMainWindowSections[i].bodyList == bodyList) {
            return tops[i];
        }
    }
    return kFirstHeaderTop;
}

} // namespace gm

#pragma once

#include "pages/LayoutBuilder.h"
#include "pages/PageSection.h"

#include <cstdint>
#include <span>

namespace gm {

// The lift-off section exists only for some sensors; hiding its header also
// closes it, so it never keeps space in the column.
void ShowLiftOffSection(CDlgBase& dialog, bool shown);

// The sensor's performance: the report rate, the lift-off height and the
// debounce time, in three sections of the column.
class CPerformanceSection final : public CPageSection {
public:
    using CPageSection::CPageSection;

    // Control lists 5 (report rate), 6 (lift-off) and 7 (debounce), hidden.
    static void Build(layout::CLayoutBuilder& b);
    // The body offsets of one of the three lists; empty for any other.
    static std::span<const layout::BodyOffset> BodyLayout(int list);

    void Refresh() override;
    void ReadControls(ProfileRecord& profile) const override;
    bool OnMessage(std::uint32_t id, std::intptr_t first, std::intptr_t event) override;
};

} // namespace gm

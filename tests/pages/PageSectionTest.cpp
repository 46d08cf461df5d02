#include "SkinTestSupport.h"
#include "macro/MacroLibraryTree.h"
#include "pages/DpiSection.h"
#include "pages/MainWindowLayout.h"
#include "settings/SettingsStore.h"
#include "skin/ButtonControls.h"

#include <vector>

namespace gm {
namespace {

using namespace mainid;

// The main window's controls in a dialog of their own.
class ControlsDlg : public CDlgBase {
public:
    void InitUI(const SkinRect& client) override { BuildMainWindowControls(*this, client); }
    void DrawWindow(QPainter&, const SkinRect&) override {}
};

// Stands in for the main window: records what a section asks of it, and
// reads the controls back through the section as the window does.
class RecordingHost final : public CSectionHost {
public:
    RecordingHost() { dialog.InitUI({0, 0, 1127, 740}); }

    CDlgBase& Window() override { return dialog; }
    SettingsStore& Store() override { return store; }
    MacroLibraryTree& Library() override { return library; }
    void Notice(QWidget*, const std::u16string&, const std::u16string& text) override {
        notices.push_back(text);
    }
    int RunDialog(CDlgBase&) override { return kResultCancel; }
    void Mark(device::ChangeMarks m) override { marks.push_back(m); }
    void ApplySoon() override { ++applies; }
    void RefreshFromModel() override {
        if (section != nullptr) {
            section->Refresh();
        }
    }
    void UpdateModelFromControls() override {
        if (section != nullptr) {
            section->ReadControls(store.CurrentProfile());
        }
    }

    ControlsDlg dialog;
    SettingsStore store;
    MacroLibraryTree library;
    CPageSection* section = nullptr;
    std::vector<device::ChangeMarks> marks;
    int applies = 0;
    std::vector<std::u16string> notices;
};

class DpiSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.store.DpiTable.DpiStepCount = 8;
        m_host.section = &m_dpi;
    }

    ProfileRecord& Profile() { return m_host.store.CurrentProfile(); }

    // A click on level k's switch, whose check the button has toggled already.
    void ToggleLevel(std::uint32_t k) {
        auto* check = dynamic_cast<CCheckButton*>(m_host.dialog.FindControl(FirstDpiCheck + k));
        ASSERT_NE(check, nullptr);
        check->SetChecked(!check->IsChecked());
        m_dpi.OnMessage(FirstDpiCheck + k, 0, ev::Click);
    }

    test::SkinStateGuard m_skinState;
    RecordingHost m_host;
    CDpiSection m_dpi{m_host};
};

TEST_F(DpiSectionTest, ADragMarksTheSensorGroupAndOnlyTheReleaseApplies) {
    const device::ChangeMarks sensor{.sensorGroup = true};
    m_dpi.Refresh();
    // Beyond the table's last step: the level takes the last one.
    EXPECT_TRUE(m_dpi.OnMessage(FirstDpiSlider + 1, 12, ev::Changing));
    EXPECT_EQ(Profile().XYSetting[1], 7);
    EXPECT_EQ(m_host.marks, std::vector<device::ChangeMarks>{sensor});
    EXPECT_EQ(m_host.applies, 0) << "sent when the drag ends";

    EXPECT_TRUE(m_dpi.OnMessage(FirstDpiSlider + 1, 0, ev::Click));
    EXPECT_EQ(m_host.marks.size(), 2u);
    EXPECT_EQ(m_host.applies, 1);
    EXPECT_FALSE(m_dpi.OnMessage(FirstColourSlot, 0, ev::Click)) << "not the section's control";
}

TEST_F(DpiSectionTest, SwitchingLevelsKeepsTheActiveLevelAndTheLastOneOn) {
    const struct {
        const char* name;
        std::uint8_t enabled;
        std::uint8_t level;
        std::uint32_t toggled;
        std::uint8_t enabledAfter;
        std::uint8_t levelAfter;
        int applies;
    } cases[] = {
        // Level 1 of 0b0110 is slot 2; removing slot 1 below it keeps slot 2.
        {"removed below", 0b0110, 1, 1, 0b0100, 0, 1},
        // Added below the active slot 2: it becomes level 1.
        {"added below", 0b0101, 1, 1, 0b0111, 2, 1},
        // The active slot itself goes: the previous enabled level takes over.
        {"active removed", 0b0011, 1, 1, 0b0001, 0, 1},
        // Added above: nothing moves.
        {"added above", 0b0001, 0, 3, 0b1001, 0, 1},
        // The only enabled level stays on and nothing is sent.
        {"last one", 0b0100, 0, 2, 0b0100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().DPIOffOnFlag = c.enabled;
        Profile().CurrentDPILevel = c.level;
        m_host.applies = 0;
        m_dpi.Refresh();
        ToggleLevel(c.toggled);
        EXPECT_EQ(Profile().DPIOffOnFlag, c.enabledAfter);
        EXPECT_EQ(Profile().CurrentDPILevel, c.levelAfter);
        EXPECT_EQ(m_host.applies, c.applies);
        const auto* check =
            dynamic_cast<CCheckButton*>(m_host.dialog.FindControl(FirstDpiCheck + c.toggled));
        EXPECT_EQ(check->IsChecked(), (c.enabledAfter & (1u << c.toggled)) != 0);
    }
}

} // namespace
} // namespace gm

// The macro windows as the main window runs them: a macro recorded in the
// manager, given to a button, and what the mouse then holds.

#include "../cli/CliRun.h"
#include "MainWindowFixture.h"
#include "assign_ui/FunctionPopups.h"
#include "base/TextIds.h"
#include "keys/HookKeyState.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroManagerDlg.h"
#include "macro_ui/MacroSelectDlg.h"
#include "pages/MainWindowIds.h"
#include "skin/SkinGeometry.h"

#include <regex>
#include <sstream>

namespace gm::test {
namespace {

// Drives the macro windows through the main window and compares three views of one macro: what the
// manager recorded, what the command-line tool prints from the library file, and what the emulated
// mouse holds in its slot. The helpers turn rows and control ids into clicks on a dialog and the
// tool's text into bytes. Dialogs run inside `m_prompts.answer`, so each script has to be
// installed before the click or event pass that opens its dialog. The key index taken at creation
// ties the steps together, since both the library lookup and the tool use it.
int DialogResult(CDlgBase& dialog) {
    return dialog.result() == QDialog::Accepted ? kResultOk : kResultCancel;
}

// The middle of a shown row of a tree or action list.
QPoint RowPoint(const CControlBase& list, int row) {
    // Rows are 20 units high before scaling. At scale 1.0 row 0 is hit 10 pixels below the top and
    // row 1 at 30, with x 20 pixels in from the right edge.
    const SkinRect r = list.GetBounds();
    const int h = geometry::Scaled(20, UiScale);
    return {r.right - geometry::Scaled(20, UiScale), r.top + h * row + h / 2};
}

void ClickIn(CDlgBase& dialog, QPoint p) {
    Move(&dialog, p);
    Press(&dialog, p);
    Release(&dialog, p);
}

// The id must belong to a control of this dialog, as the lookup result is used directly.
void ClickControl(CDlgBase& dialog, std::uint32_t id) {
    ClickIn(dialog, dialog.FindControl(id)->GetBounds().ToQRect().center());
}

// The event lines the tool prints: three hexadecimal bytes each.
std::vector<std::uint8_t> EventBytesPrinted(const std::string& out) {
    std::vector<std::uint8_t> bytes;
    // The whole line has to match, so headings and other text in the output are skipped. A line
    // "0A 1b FF" adds 10, 27 and 255.
    const std::regex line("^([0-9A-Fa-f]{2}) ([0-9A-Fa-f]{2}) ([0-9A-Fa-f]{2})$");
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line)) {
            // Group 0 is the whole line, so the three bytes are groups 1 to 3.
            for (int i = 1; i <= 3; ++i) {
                bytes.push_back(static_cast<std::uint8_t>(std::stoi(m[i].str(), nullptr, 16)));
            }
        }
    }
    return bytes;
}

TEST_F(MainWindowTest, AMacroRecordedInTheManagerReachesTheMouseAsTheToolPrintsIt) {
    TextTable[textid::MacroPrefix] = u"Macro-";
    Start();
    MacroSelection at;
    ASSERT_EQ(m_window->Library().CreateMacroItem(u"Reload", at), CreateItemResult::Created);
    const std::uint32_t index = m_window->Library().MacroAt(at)->macroKeyIndex;

    // Recorded with its pauses: R down, 40 ms, R up, 250 ms, Enter down and up.
    int managersRun = 0;
    // Runs inside the click on the manager button further down, because the prompts call it before
    // `RunDialog` returns. The counter shows that the manager really opened.
    m_prompts.answer = [&managersRun](CDlgBase& dialog) {
        auto* manager = dynamic_cast<CMacroManagerDlg*>(&dialog);
        if (manager == nullptr) {
            return kResultCancel;
        }
        ++managersRun;
        // The new macro is the library's one entry, so row 0 selects it as the target of the
        // recording.
        ClickIn(*manager, RowPoint(*manager->TreeList(), 0));
        ClickControl(*manager, macroid::PauseBox);
        ClickControl(*manager, macroid::Record);
        EXPECT_TRUE(manager->IsRecording());
        const std::tuple<std::uint8_t, std::uint32_t, bool> keys[] = {
            {0x52, 1000, false}, {0x52, 1040, true}, {0x0D, 1290, false}, {0x0D, 1300, true}};
        for (const auto& [key, time, release] : keys) {
            // The key goes straight to the hook message with its own time, so the pauses come from
            // these numbers and not from how fast the test runs.
            manager->SendMessage(kMessageKeyboardHook, key, MakeHookLParam(time, release));
        }
        ClickControl(*manager, macroid::Record);
        EXPECT_FALSE(manager->IsRecording());
        ClickControl(*manager, macroid::Close);
        return DialogResult(dialog);
    };
    Click(mainid::MacroManager);
    ASSERT_EQ(managersRun, 1);
    const MacroKey& recorded =
        *m_window->Library().MacroAt(m_window->Library().FindMacroByKeyIndex(index));
    // The four key actions are counted here. The total adds the pauses between them, 1040 - 1000 =
    // 40, 1290 - 1040 = 250 and 1300 - 1290 = 10 ms, which makes 7.
    EXPECT_EQ(recorded.commandActionCount, 4);
    EXPECT_EQ(recorded.actionCount, 7u);

    // Given to button 4 through the selection dialog.
    const std::uint32_t selector = mainid::FirstButtonCombo + 4;
    Click(selector);
    m_window->SendMessage(functionmsg::MacroHandOver, selector, 0);
    m_prompts.answer = [](CDlgBase& dialog) {
        auto& select = dynamic_cast<CMacroSelectDlg&>(dialog);
        ClickIn(select, RowPoint(*select.FindControl(selectid::TreeList), 0));
        select.Confirm();
        return DialogResult(dialog);
    };
    // The selection dialog opens from a posted message, so it runs here, after its answer has been
    // set.
    QCoreApplication::processEvents();
    ASSERT_EQ(Profile(0).Buttons[4].KeyName, u"Macro-Reload");
    RunApplyTimer();

    const ThreeBytes code = Profile(0).Buttons[4].KeyValue;
    // A first byte of 0x90 marks a button that plays a macro. The low four bits of the second byte
    // are the slot, so 0x02 there would mean slot 2.
    ASSERT_EQ(code[0], 0x90);
    const hid::EmulatedMacroSlot slot =
        m_mouse->State().macroSlots.at(static_cast<std::size_t>(code[1] & 0x0F));
    ASSERT_TRUE(slot.complete);

    // The tool reads the library from disk, so this also needs the recording to have been saved by
    // now.
    const CliResult printed =
        RunCli({"macro", "events", (m_folder / "config" / "MacroLibraryFile.mlf").string(),
                "--index", std::to_string(index)},
               m_folder);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const std::vector<std::uint8_t> expected = EventBytesPrinted(printed.out);
    // Four lines of three bytes: one event for each key action, with no line of its own for a
    // pause.
    EXPECT_EQ(expected.size(), 12u) << printed.out;
    EXPECT_EQ(slot.eventBytes, expected);

    // Recorded again in the manager: closing it puts the new events into
    // the mouse, with no other change needed.
    m_prompts.answer = [](CDlgBase& dialog) {
        auto* manager = dynamic_cast<CMacroManagerDlg*>(&dialog);
        if (manager == nullptr) {
            return kResultCancel;
        }
        ClickIn(*manager, RowPoint(*manager->TreeList(), 0));
        ClickControl(*manager, macroid::Record);
        manager->SendMessage(kMessageKeyboardHook, 0x41, MakeHookLParam(2000, false));
        manager->SendMessage(kMessageKeyboardHook, 0x41, MakeHookLParam(2030, true));
        ClickControl(*manager, macroid::Record);
        ClickControl(*manager, macroid::Close);
        return DialogResult(dialog);
    };
    Click(mainid::MacroManager);
    // The apply timer is deliberately not run here, so the new events can reach the mouse only
    // through what closing the manager requested.
    Settle();
    const CliResult reprinted =
        RunCli({"macro", "events", (m_folder / "config" / "MacroLibraryFile.mlf").string(),
                "--index", std::to_string(index)},
               m_folder);
    ASSERT_EQ(reprinted.exitCode, 0) << reprinted.err;
    const std::vector<std::uint8_t> edited = EventBytesPrinted(reprinted.out);
    // Without a real difference the next comparison would also pass on the old upload.
    ASSERT_NE(edited, expected) << "the recording changed the macro";
    // The slot number still comes from the first assignment: the edited macro has to replace the
    // events in the slot the button already points at.
    EXPECT_EQ(m_mouse->State().macroSlots.at(static_cast<std::size_t>(code[1] & 0x0F)).eventBytes,
              edited);
    EXPECT_FALSE(m_window->IsTimerActive(CMainWindow::kTimerApply));
}

} // namespace
} // namespace gm::test

/*
 * Drives the macro manager's key recording end to end without a real keyboard. StartRecording
 * selects the single macro and clicks Record, then Key hands hook messages with made-up times
 * straight to the window. The dialog works on the fixture's own library, so the tests watch the
 * actions arrive in the macro while the recording runs. Once it has ended, by the button, a full
 * macro or the window closing, they read the library file back into a second tree to prove what
 * reached the disk.
 */
#include "MacroManagerTestSupport.h"
#include "macro/MacroLibraryFile.h"
#include "skin/ButtonControls.h"

namespace gm {
namespace {

using test::T;

// Both codes lie above 7, so the recording takes them as keys.
constexpr std::uint8_t kA = 0x41;
constexpr std::uint8_t kB = 0x42;

class MacroRecordingTest : public test::MacroManagerTest {
protected:
    // Opens the manager with one macro selected and the recording started.
    MacroKey& StartRecording(bool pauses) {
        // The library is empty before this, so the macro becomes row 0 of the tree, the row
        // clicked below.
        MacroKey& macro = AddMacro(u"Reload");
        macro.actionCount = 2; // a recording replaces whatever was there
        macro.commandActionCount = 2;
        Open();
        ClickTreeRow(0);
        if (pauses) {
            Click(macroid::PauseBox);
        }
        // The same button starts and ends a recording, so a second click on it stops.
        Click(macroid::Record);
        EXPECT_TRUE(m_dlg->IsRecording());
        EXPECT_EQ(macro.actionCount, 0u);
        EXPECT_EQ(macro.commandActionCount, 0);
        return macro;
    }
    // Time and direction travel inside the message, so pauses come from the numbers given here and
    // no test has to wait.
    void Key(std::uint8_t key, std::uint32_t timeMs, bool release) {
        m_dlg->SendMessage(kMessageKeyboardHook, key, MakeHookLParam(timeMs, release));
    }
    // The id must name a check button, since the cast result is used directly.
    bool Checked(std::uint32_t id) const {
        return dynamic_cast<CCheckButton*>(m_dlg->FindControl(id))->IsChecked();
    }
};

TEST_F(MacroRecordingTest, KeysBecomePressesAndReleasesWithThePausesBetweenThemWhenAsked) {
    struct Case {
        const char* what;
        bool pauses;
        std::vector<std::tuple<std::uint8_t, std::uint32_t, bool>> keys; // key, time, release
        std::vector<MacroAction> expected;
        // Counts key events without their pauses: three keys with two pauses make five actions but
        // three events.
        int events;
    };
    // A pause is the difference of two neighbouring event times: 1200 - 1000 gives 200, and 1250 -
    // 1200 gives 50. A difference of 10000 is cut to 4095. From 0x7FFFFFF0 to 0x80000010 the time
    // passes the signed limit, yet the unsigned difference is still 0x20, or 32.
    const std::vector<Case> cases = {
        {"a held key repeats its press; one press and one release are kept",
         false,
         {{kA, 100, false}, {kA, 130, false}, {kA, 160, false}, {kA, 400, true}},
         {MakeKeyAction(kA, false), MakeKeyAction(kA, true)},
         2},
        {"with pauses, the first event has none before it",
         true,
         {{kA, 1000, false}, {kA, 1200, true}, {kB, 1250, false}},
         {MakeKeyAction(kA, false), MakePauseAction(200), MakeKeyAction(kA, true),
          MakePauseAction(50), MakeKeyAction(kB, false)},
         3},
        {"a ten second pause is kept as the longest the mouse plays",
         true,
         {{kA, 5000, false}, {kB, 15000, false}},
         {MakeKeyAction(kA, false), MakePauseAction(4095), MakeKeyAction(kB, false)},
         2},
        {"the clock wrapping between two events still gives the short pause",
         true,
         {{kA, 0x7FFFFFF0u, false}, {kA, 0x80000010u, true}},
         {MakeKeyAction(kA, false), MakePauseAction(32), MakeKeyAction(kA, true)},
         2},
        {"the release of a key pressed before the recording is a release",
         false,
         {{kB, 50, true}, {kA, 60, false}},
         {MakeKeyAction(kB, true), MakeKeyAction(kA, false)},
         2},
        {"codes 0 to 7 are not keys",
         false,
         {{0x05, 10, false}, {kA, 20, false}},
         {MakeKeyAction(kA, false)},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree puts the next macro at row 0 again.
        m_library = MacroLibraryTree();
        MacroKey& macro = StartRecording(c.pauses);
        for (const auto& [key, time, release] : c.keys) {
            Key(key, time, release);
        }
        EXPECT_EQ(Actions(macro), c.expected);
        EXPECT_EQ(macro.commandActionCount, c.events);
        EXPECT_EQ(m_dlg->ActionList()->EntryCount(), static_cast<int>(c.expected.size()));
        // The window must go before the next pass replaces the library it works on.
        m_dlg.reset();
    }
}

TEST_F(MacroRecordingTest, StoppingWritesTheLibraryAndUnlocksTheWindow) {
    MacroKey& macro = StartRecording(false);
    // Everything but the record button and the insert selector waits.
    EXPECT_TRUE(m_dlg->FindControl(macroid::NewMacro)->IsLocked());
    EXPECT_TRUE(m_dlg->TreeList()->IsLocked());
    EXPECT_FALSE(m_dlg->FindControl(macroid::Record)->IsLocked());
    EXPECT_FALSE(m_dlg->FindControl(macroid::InsertSelector)->IsLocked());
    EXPECT_TRUE(m_dlg->Hook().IsStarted());
    Key(kA, 10, false);
    Key(kA, 20, true);
    // Recorded keys stay in memory until the recording ends.
    EXPECT_FALSE(std::filesystem::exists(m_dlg->LibraryFilePath()));

    Click(macroid::Record);
    EXPECT_FALSE(m_dlg->IsRecording());
    EXPECT_FALSE(m_dlg->Hook().IsStarted());
    EXPECT_FALSE(m_dlg->FindControl(macroid::NewMacro)->IsLocked());
    Key(kB, 30, false); // the hook has stopped: nothing more is recorded
    EXPECT_EQ(macro.actionCount, 2u);

    // A separate tree shows what the file holds, not what the manager has in memory.
    MacroLibraryTree written;
    ASSERT_TRUE(ReadMacroLibraryFile(m_dlg->LibraryFilePath(), written).ok);
    ASSERT_NE(written.MacroAt(MacroItemLocation::At(0)), nullptr);
    EXPECT_EQ(Actions(*written.MacroAt(MacroItemLocation::At(0))),
              (std::vector<MacroAction>{MakeKeyAction(kA, false), MakeKeyAction(kA, true)}));
    EXPECT_TRUE(m_dlg->Outcome().libraryWritten);
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(MacroRecordingTest, The169thEventStopsTheRecordingWithItsNotice) {
    MacroKey& macro = StartRecording(true);
    for (std::uint32_t i = 0; i < kMacroEventCapacity; ++i) {
        // Alternating the keys keeps an event from repeating the one just before it, which would
        // be dropped as a held key.
        Key(i % 2 ? kB : kA, 10 * i, false);
    }
    EXPECT_EQ(macro.commandActionCount, kMacroEventCapacity);
    // The first event has no pause before it, so N events make N keys and N - 1 pauses.
    EXPECT_EQ(macro.actionCount, 2 * kMacroEventCapacity - 1);
    // A full macro does not end the recording; the next event does.
    EXPECT_TRUE(m_dlg->IsRecording());
    EXPECT_TRUE(m_notices.empty());
    // The list follows the recording down to its last action.
    EXPECT_EQ(m_dlg->ActionList()->FirstRow() + m_dlg->ActionList()->RowCount(),
              static_cast<int>(macro.actionCount));
    EXPECT_EQ(m_dlg->ActionScrollBar()->ScrollPos(), m_dlg->ActionList()->FirstRow());

    // This event finds no room: neither its key nor the pause before it is stored, so both counts
    // stay as they were.
    Key(kA, 5000, true);
    EXPECT_EQ(m_notices, std::vector<std::u16string>{T(235)});
    EXPECT_EQ(macro.commandActionCount, kMacroEventCapacity);
    EXPECT_EQ(macro.actionCount, 2 * kMacroEventCapacity - 1);
    EXPECT_FALSE(m_dlg->IsRecording());
    EXPECT_FALSE(Checked(macroid::Record));
    EXPECT_FALSE(m_dlg->Hook().IsStarted());
    EXPECT_FALSE(m_dlg->TreeList()->IsLocked());
    MacroLibraryTree written;
    ASSERT_TRUE(ReadMacroLibraryFile(m_dlg->LibraryFilePath(), written).ok);
    EXPECT_EQ(written.MacroAt(MacroItemLocation::At(0))->commandActionCount, kMacroEventCapacity);
}

TEST_F(MacroRecordingTest, RecordingNeedsAMacro) {
    AddFolder(u"Games");
    Open();
    ClickTreeRow(0); // a folder: no current macro
    Click(macroid::Record);
    EXPECT_EQ(m_notices, std::vector<std::u16string>{T(234)});
    EXPECT_FALSE(m_dlg->IsRecording());
    // The refused click must not leave the button looking pressed.
    EXPECT_FALSE(Checked(macroid::Record));
    EXPECT_FALSE(m_dlg->Hook().IsStarted());
}

TEST_F(MacroRecordingTest, ClosingTheWindowOtherwiseEndsTheRecordingAndKeepsWhatItRecorded) {
    StartRecording(false);
    Key(kA, 10, false);
    EXPECT_TRUE(m_dlg->FindControl(macroid::Close)->IsLocked());
    // The Close button is locked during a recording, so the widget is closed directly.
    m_dlg->close(); // as the window manager or the ending program would
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_FALSE(m_dlg->IsRecording());
    EXPECT_FALSE(m_dlg->Hook().IsStarted());
    EXPECT_TRUE(m_dlg->Outcome().libraryWritten);
    // The recording is written on closing, but that does not set libraryEdited.
    EXPECT_FALSE(m_dlg->Outcome().libraryEdited);
    MacroLibraryTree read;
    ASSERT_TRUE(ReadMacroLibraryFile(m_dlg->LibraryFilePath(), read).ok);
    EXPECT_EQ(Actions(*read.MacroAt(MacroItemLocation::At(0))),
              std::vector<MacroAction>{MakeKeyAction(kA, false)});
}

} // namespace
} // namespace gm

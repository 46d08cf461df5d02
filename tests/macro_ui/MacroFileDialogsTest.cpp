/*
 * Exports and imports macros and bundles through the tree menu of the macro manager window and
 * checks the library, the notices and the file requests that result. The path a user would pick is
 * set beforehand in m_chosenFile, where an empty path means a cancelled dialog. Each request the
 * window makes lands in m_fileRequests and each message in m_notices, so loops clear what they
 * count before each case. The library has to be filled before Open, and the window has to go
 * before the library under it is replaced.
 */
#include "MacroManagerTestSupport.h"
#include "base/TextIds.h"
#include "macro_ui/MacroListPopup.h"

#include <fstream>
#include <sys/stat.h>

namespace gm {
namespace {

using test::T;
using Mode = MacroFileRequest::Mode;
using Kind = MacroFileRequest::Kind;

class MacroFileDialogsTest : public test::MacroManagerTest {
protected:
    // Right-clicks a tree row and releases on the menu entry with this code. A row past the last
    // entry leaves nothing selected, so the menu then acts on the whole library or its top level.
    // The ASSERT leaves only this helper, not the calling test.
    void TreeMenu(int screenRow, int code) {
        const QPoint at = RowPoint(*m_dlg->TreeList(), screenRow);
        test::Move(m_dlg.get(), at);
        test::RightRelease(m_dlg.get(), at);
        auto* menu = dynamic_cast<CMacroListPopup*>(m_dlg->Popup(2));
        ASSERT_NE(menu, nullptr);
        for (const PopupItem& item : menu->Items()) {
            // The menu's items carry the code plus one, so the plain constant would pick the
            // neighbouring entry.
            if (item.ItemCode == code + 1) {
                const QPoint p = item.rect.ToQRect().center();
                menu->HandleMouseMove(p);
                menu->HandleLButtonUp(p);
                // Lets what the release queued run now, so the caller can check the finished
                // import or export.
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << "no entry " << code;
    }
};

TEST_F(MacroFileDialogsTest, TheRequestsCarryTheTitlesFiltersAndProposedNames) {
    EXPECT_EQ(MakeMacroFileRequest(Mode::Save, Kind::Macro, u"Reload.mkf"),
              (MacroFileRequest{Mode::Save, Kind::Macro, T(253), u"mkf file (*.mkf)", u"mkf",
                                u"Reload.mkf"}));
    // With no name passed, the proposal is the bare extension.
    EXPECT_EQ(
        MakeMacroFileRequest(Mode::Open, Kind::Macro),
        (MacroFileRequest{Mode::Open, Kind::Macro, T(254), u"mkf file (*.mkf)", u"mkf", u".mkf"}));
    EXPECT_EQ(MakeMacroFileRequest(Mode::Save, Kind::Bundle, u"AllMacroKey.mbf"),
              (MacroFileRequest{Mode::Save, Kind::Bundle, T(255), u"mbf file (*.mbf)", u"mbf",
                                u"AllMacroKey.mbf"}));
    EXPECT_EQ(MakeMacroFileRequest(Mode::Open, Kind::Bundle).title, T(256));
}

TEST_F(MacroFileDialogsTest, AnExportedMacroComesBackAsACopyInTheSelectedFolder) {
    const MacroSelection games = AddFolder(u"Games");
    MacroKey& reload = AddMacro(u"Reload");
    reload.InsertAction(0, MakeKeyAction(0x52, false));
    reload.InsertAction(1, MakePauseAction(50));
    reload.InsertAction(2, MakeKeyAction(0x52, true));
    // Three actions but two events: the pause is not counted here.
    reload.commandActionCount = 2;
    reload.loopType = 4;
    Open();
    // The same path serves both directions: the export writes this file and the two imports below
    // read it.
    m_chosenFile = m_folder / "Reload.mkf";
    TreeMenu(1, CMacroListPopup::ExportMacroFile);
    ASSERT_EQ(m_fileRequests.size(), 1u);
    EXPECT_EQ(m_fileRequests[0].proposedName, u"Reload.mkf");
    ASSERT_TRUE(std::filesystem::exists(m_chosenFile));

    // With the macro itself selected the name is taken on its level.
    TreeMenu(1, CMacroListPopup::ImportMacroFile);
    // Reload is selected, so the import aims at the top level, where that name already exists. The
    // copy is refused with a notice.
    EXPECT_EQ(m_notices, std::vector<std::u16string>{T(241)});

    TreeMenu(0, CMacroListPopup::ImportMacroFile);
    EXPECT_EQ(m_fileRequests.back().mode, Mode::Open);
    // Row 0 is Games, so the copy goes inside it, where the name is free. The folder opens to show
    // it, which puts the copy on row 1 and pushes the original down to row 2.
    const MacroKey* copy = m_library.MacroAt(MacroItemLocation::At(0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, u"Reload");
    EXPECT_EQ(Actions(*copy), Actions(reload));
    EXPECT_EQ(copy->loopType, 4);
    // Buttons refer to a macro by this index, so a copy sharing it could not be told from the
    // original.
    EXPECT_NE(copy->macroKeyIndex, reload.macroKeyIndex);
    EXPECT_EQ(m_library.ItemAt(games)->folderOpen, 1);
    EXPECT_EQ(m_dlg->Selection(), MacroItemLocation::At(0, 0));
    EXPECT_EQ(m_dlg->TreeList()->SelectedRow(), 1);
    EXPECT_EQ(m_dlg->CurrentMacro(), copy);
    EXPECT_TRUE(m_dlg->Outcome().libraryEdited);
}

TEST_F(MacroFileDialogsTest, ABundleOfTheWholeLibraryComesBackUnderAnEmptyLibrary) {
    const MacroSelection games = AddFolder(u"Games");
    AddMacro(u"Reload", games);
    AddMacro(u"Jump");
    Open();
    m_chosenFile = m_folder / "All.mbf";
    TreeMenu(5, CMacroListPopup::ExportBundleFile); // below the rows: nothing selected
    EXPECT_EQ(m_fileRequests.back().proposedName, u"AllMacroKey.mbf");

    // The window works on m_library, so it goes first. From here on only the file still holds the
    // exported items.
    m_dlg.reset();
    m_library = MacroLibraryTree();
    Open();
    TreeMenu(5, CMacroListPopup::ImportBundleFile);
    EXPECT_TRUE(m_notices.empty());
    // The slots come back as they were: Games first with Reload inside it, Jump second.
    EXPECT_TRUE(m_library.ItemAt(MacroItemLocation::At(0))->HoldsFolder());
    EXPECT_EQ(m_library.ItemAt(MacroItemLocation::At(0, 0))->name, u"Reload");
    EXPECT_EQ(m_library.ItemAt(MacroItemLocation::At(1))->name, u"Jump");
}

TEST_F(MacroFileDialogsTest, ADamagedOrForeignFileChangesNothingAndSaysWhy) {
    AddMacro(u"Jump");
    const std::filesystem::path libraryFile = m_folder / "library.mlf";
    // A valid file is the raw material: cut short it makes the first case, whole but of the wrong
    // kind the second.
    ASSERT_TRUE(WriteMacroLibraryFile(libraryFile, m_library, MacroSelection::None()));
    const std::string whole = ReadFileBytes(libraryFile).value();
    const std::filesystem::path cut = m_folder / "cut.mkf";
    const std::filesystem::path foreign = m_folder / "notes.mbf";
    {
        // Both streams are temporaries that close at the end of their statement, so the bytes are
        // on disk before an import reads them.
        std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() - 10);
        std::ofstream(foreign, std::ios::binary) << "just some text";
    }
    struct Case {
        const char* what;
        std::filesystem::path file;
        int code;
    };
    for (const Case& c :
         {Case{"a cut macro file", cut, CMacroListPopup::ImportMacroFile},
          Case{"a library file has no macro to take", libraryFile,
               CMacroListPopup::ImportMacroFile},
          Case{"a text file as a bundle", foreign, CMacroListPopup::ImportBundleFile},
          Case{"a missing file", m_folder / "gone.mbf", CMacroListPopup::ImportBundleFile}}) {
        SCOPED_TRACE(c.what);
        m_notices.clear();
        // A new window for each case starts with a fresh outcome, so libraryEdited below speaks
        // for this import alone.
        Open();
        m_chosenFile = c.file;
        // Jump fills row 0 only, so row 5 is empty space and an accepted import would have gone to
        // the top level.
        TreeMenu(5, c.code);
        EXPECT_EQ(m_notices, std::vector<std::u16string>{T(259)});
        // Still only Jump: a file that fails part way must not leave half of its items behind.
        EXPECT_EQ(m_library.UsedSlotCount(), 1u);
        EXPECT_FALSE(m_dlg->Outcome().libraryEdited);
        m_dlg.reset();
    }
}

// The chosen path is the user's, as in the tool's exports: what exists there
// as a link, device, pipe or folder is refused unwritten, and the notice says why.
TEST_F(MacroFileDialogsTest, AnExportOverALinkOrDeviceIsRefusedWithItsReason) {
    AddMacro(u"Jump");
    const std::filesystem::path target = m_folder / "kept.txt";
    // Known content, read again at the end to show that the export did not write through the link.
    std::ofstream(target, std::ios::binary) << "kept";
    std::filesystem::create_symlink(target, m_folder / "link.mbf");
    // Opening a pipe for writing normally blocks until a reader comes, so an export that did not
    // look at the file's kind first would hang here.
    ASSERT_EQ(::mkfifo((m_folder / "pipe.mbf").c_str(), 0600), 0);
    std::filesystem::create_directory(m_folder / "folder.mbf");
    struct Case {
        std::filesystem::path file;
        std::u16string reason;
    };
    const Case cases[] = {
        {m_folder / "link.mbf", u"is a symbolic link, not a regular file; nothing written"},
        {"/dev/null", u"is a character device, not a regular file; nothing written"},
        {m_folder / "pipe.mbf", u"is a pipe, not a regular file; nothing written"},
        {m_folder / "folder.mbf", u"is a folder, not a regular file; nothing written"},
        {m_folder / "gone" / "x.mbf", u"No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        m_notices.clear();
        Open();
        m_chosenFile = c.file;
        TreeMenu(5, CMacroListPopup::ExportBundleFile);
        ASSERT_EQ(m_notices.size(), 1u);
        // The extra character in the length covers the line break between the failure text and the
        // reason.
        EXPECT_EQ(m_notices[0].substr(0, T(textid::ExportFailed).size() + 1),
                  T(textid::ExportFailed) + u"\n");
        EXPECT_NE(m_notices[0].find(c.reason), std::u16string::npos);
        m_dlg.reset();
    }
    EXPECT_EQ(ReadFileBytes(target).value(), "kept");
    // Together with the unchanged target this rules out both ways of going wrong: writing through
    // the link and replacing it with a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder / "link.mbf"));
}

TEST_F(MacroFileDialogsTest, AFailedExportSaysSoAndProposesANameAFileCanHold) {
    // The slash, the colon, both quotes and the question mark each become one underscore in the
    // proposal, while the spaces stay.
    AddMacro(u"Fire/reload: \"fast\"?");
    Open();
    for (const int code : {CMacroListPopup::ExportMacroFile, CMacroListPopup::ExportBundleFile}) {
        SCOPED_TRACE(code);
        m_notices.clear();
        m_fileRequests.clear();
        // The bundle export gets a path ending in .mkf too. The notice must name the path just as
        // it was chosen, with no extension swapped.
        m_chosenFile = m_folder / "no such folder" / "out.mkf";
        TreeMenu(0, code);
        ASSERT_EQ(m_fileRequests.size(), 1u);
        EXPECT_EQ(m_fileRequests[0].proposedName, code == CMacroListPopup::ExportMacroFile
                                                      ? u"Fire_reload_ _fast__.mkf"
                                                      : u"Fire_reload_ _fast__.mbf");
        // The failure, then the file with the system's reason.
        const std::u16string head = T(textid::ExportFailed) + u"\n" + m_chosenFile.u16string();
        ASSERT_EQ(m_notices.size(), 1u);
        EXPECT_EQ(m_notices[0].substr(0, head.size()), head);
        EXPECT_NE(m_notices[0].find(u"No such file or directory"), std::u16string::npos);
        // The export does not create missing folders on the way to its file.
        EXPECT_FALSE(std::filesystem::exists(m_chosenFile.parent_path()));
    }
}

TEST_F(MacroFileDialogsTest, ACancelledDialogDoesNothing) {
    AddMacro(u"Jump");
    Open();
    m_chosenFile.clear();
    TreeMenu(0, CMacroListPopup::ExportMacroFile);
    TreeMenu(0, CMacroListPopup::ImportBundleFile);
    // Both dialogs were really asked for, so the silence checked below comes from the cancelling
    // and not from a menu entry that did nothing.
    EXPECT_EQ(m_fileRequests.size(), 2u);
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(m_library.UsedSlotCount(), 1u);
}

} // namespace
} // namespace gm

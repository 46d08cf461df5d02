/*
 * Runs the add, rename, delete, import and export operations against a store kept in a test
 * folder, with scripted answers in place of the user. Each test prepares those answers, runs one
 * or more operations, then compares the returned outcome, the model in memory, the files on disk
 * and the recorded dialogs, file requests and notices. The outcome's flags are independent: a
 * change can be kept in the model although saving it failed. The last test removes the scripted
 * dialogs and drives the real ones from timers.
 */
#include "ProfileTestSupport.h"
#include "settings/ProfileFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

namespace gm {
namespace {

using test::Notice;
using Op = ProfileOperation;
namespace fs = std::filesystem;

class ProfileOperations : public test::ProfileStoreTest {
protected:
    // Only builds a path and creates nothing, which the tests for missing files and folders depend
    // on.
    fs::path Outside(const std::string& name) const { return m_folder / name; }
};

TEST_F(ProfileOperations, AddShowsTheFirstHiddenProfileResetWithTheTypedName) {
    // Three profiles are visible at the start, so index 3 is the first hidden one. The stale flag
    // proves the reset: it has to read 0xFF afterwards.
    m_store->Profiles[3].DPIOffOnFlag = 0x01; // left over from before it was hidden
    m_user.names = {u"Shooter"};
    // Adding takes no target, hence -1; the operation picks the profile itself.
    const ProfileOperationOutcome outcome = Run(Op::Add, -1);
    EXPECT_TRUE(outcome.modelChanged);
    EXPECT_FALSE(outcome.currentProfileChanged);
    EXPECT_FALSE(outcome.saveFailed);
    EXPECT_EQ(m_user.dialogStartNames, (std::vector<std::u16string>{u""}));
    EXPECT_TRUE(m_user.notices.empty());
    EXPECT_EQ(VisibleProfiles(*m_store), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ShowList(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_store->Profiles[3].DPIOffOnFlag, 0xFF);

    // The same facts are checked again through a reloaded store, so a change made only in memory
    // would not pass.
    const auto after = Reloaded();
    EXPECT_EQ(VisibleProfiles(*after), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(after->Profiles[3].ProfileSettingPairs[kPairProfileName].value, u"Shooter");
}

TEST_F(ProfileOperations, TheNameDialogRefusesEmptyAndMultiLineNamesAndStaysOpen) {
    // All three answers go to one dialog. The first two are refused with the same notice and the
    // third is accepted, so the dialog count stays at 1.
    m_user.names = {u"", u"two\nlines", u"Third time"};
    EXPECT_TRUE(Run(Op::Add, -1).modelChanged);
    EXPECT_EQ(m_user.dialogs, 1);
    const Notice refused{kEmptyNameNoticeTitle, u"Enter a name"};
    EXPECT_EQ(m_user.notices, (std::vector<Notice>{refused, refused}));
    EXPECT_EQ(Name(3), u"Third time");
}

TEST_F(ProfileOperations, CancellingANameDialogChangesNothing) {
    const std::string configBefore = test::FileBytes(m_store->ConfigFilePath());
    for (Op op : {Op::Add, Op::EditName}) {
        // An answer without a value stands for cancelling. It is set again for each operation so
        // that both find one.
        m_user.names = {std::nullopt};
        EXPECT_FALSE(Run(op, 1).modelChanged);
    }
    EXPECT_EQ(VisibleProfiles(*m_store), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Name(1), u"Profile 2");
    EXPECT_EQ(test::FileBytes(m_store->ConfigFilePath()), configBefore);
    EXPECT_TRUE(m_user.notices.empty());
}

TEST_F(ProfileOperations, AddingASixthIsRefusedWithoutADialog) {
    // Two additions to the three visible profiles reach the limit of five.
    m_user.names = {u"Four", u"Five"};
    ASSERT_TRUE(Run(Op::Add, -1).modelChanged);
    ASSERT_TRUE(Run(Op::Add, -1).modelChanged);
    ASSERT_EQ(VisibleProfiles(*m_store).size(), 5u);
    // Asking to add at the limit and asking for the refusal directly must look the same to the
    // user.
    for (Op op : {Op::Add, Op::RefuseAdd}) {
        m_user.notices.clear();
        EXPECT_FALSE(Run(op, -1).modelChanged);
        EXPECT_EQ(m_user.notices, (std::vector<Notice>{{u"Attention", u"All five shown"}}));
    }
    // Both dialogs belong to the successful additions; the refusals opened none.
    EXPECT_EQ(m_user.dialogs, 2);
}

TEST_F(ProfileOperations, RenameStartsFromTheCurrentNameAndStoresTheNewOne) {
    m_user.names = {u"Sniper"};
    const ProfileOperationOutcome outcome = Run(Op::EditName, 2);
    EXPECT_TRUE(outcome.modelChanged);
    EXPECT_FALSE(outcome.currentProfileChanged); // the mouse holds no names
    // Targets count from 0, so target 2 is the profile named "Profile 3".
    EXPECT_EQ(m_user.dialogStartNames, (std::vector<std::u16string>{u"Profile 3"}));
    EXPECT_EQ(Name(2), u"Sniper");
    EXPECT_EQ(Reloaded()->Profiles[2].ProfileSettingPairs[kPairProfileName].value, u"Sniper");
}

TEST_F(ProfileOperations, DeleteHidesTheProfileButRefusesTheCurrentOne) {
    m_user.names = {u"Four"};
    ASSERT_TRUE(Run(Op::Add, -1).modelChanged);

    // Profile 0 is the current one here, so it has to stay visible.
    EXPECT_FALSE(Run(Op::Delete, 0).modelChanged);
    EXPECT_EQ(m_user.notices, (std::vector<Notice>{{u"Attention", u"Not the current one"}}));
    EXPECT_EQ(VisibleProfiles(*m_store), (std::vector<int>{0, 1, 2, 3}));

    m_user.notices.clear();
    EXPECT_TRUE(Run(Op::Delete, 1).modelChanged);
    EXPECT_TRUE(m_user.notices.empty());
    // The deleted profile moves to the end of the order and the visible count drops from 4 to 3.
    // That leaves 0, 2 and 3 visible, with 4 and 1 hidden behind them.
    EXPECT_EQ(ShowList(), (std::vector<int>{0, 2, 3, 4, 1}));
    EXPECT_EQ(GetProfileShowCount(Reloaded()->AppConfig), 3);
    EXPECT_TRUE(fs::exists(ProfileFile(1))); // kept until it is added again
}

TEST_F(ProfileOperations, ImportCopiesAnExportedProfileWithItsName) {
    Name(1) = u"Sniper";
    m_store->Profiles[1].XYSetting[0] = 7;
    const fs::path file = Outside("sniper.psf");
    // The scripted file answer serves both directions: the export writes this file and the imports
    // below read it back.
    m_user.fileAnswer = file;
    EXPECT_FALSE(Run(Op::Export, 1).modelChanged);

    struct Case {
        int target;
        bool current;
    };
    // Profile 2 is not current and profile 0 is, so only the second import may report that the
    // current profile changed.
    for (const Case c : {Case{2, false}, Case{0, true}}) {
        const ProfileOperationOutcome outcome = Run(Op::Import, c.target);
        EXPECT_TRUE(outcome.modelChanged) << c.target;
        EXPECT_EQ(outcome.currentProfileChanged, c.current) << c.target;
        // Compares whole records, so the name and the altered setting must both have come across.
        // The next check shows that the target's own file was written too.
        EXPECT_EQ(m_store->Profiles[static_cast<std::size_t>(c.target)], m_store->Profiles[1]);
        EXPECT_EQ(test::FileBytes(ProfileFile(c.target)), test::FileBytes(file));
    }
    EXPECT_TRUE(m_user.notices.empty());
    // One export followed by two imports, which makes entry 1 the first import.
    ASSERT_EQ(m_user.fileRequests.size(), 3u);
    EXPECT_EQ(m_user.fileRequests[1].mode, ProfileFileRequest::Mode::Open);
    EXPECT_EQ(m_user.fileRequests[1].title, u"Import Profile");
}

TEST_F(ProfileOperations, AFailedImportLeavesTheProfileAndSaysWhy) {
    auto lines = test::SplitLines(test::FileBytes(ProfileFile(0)));
    lines[30] = u"garbage";
    const fs::path damaged = Outside("damaged.psf");
    // Asserted, because without this file the first case would fail as unreadable instead of
    // damaged.
    ASSERT_TRUE(WriteFileAtomically(damaged, test::JoinLines(lines)));
    struct Case {
        fs::path file;
        std::u16string reason;
    };
    const Case cases[] = {
        {damaged, u"line 31"},
        {Outside("missing.psf"), u"cannot read"},
    };
    m_store->Profiles[0].XYSetting[0] = 9; // not yet saved: the import must not touch it either
    const ProfileRecord before = m_store->Profiles[0];
    // The file still holds the value from before the unsaved 9. Memory and disk therefore differ,
    // and a failed import must neither reload the one nor save the other.
    const std::string fileBefore = test::FileBytes(ProfileFile(0));
    for (const Case& c : cases) {
        m_user.notices.clear();
        m_user.fileAnswer = c.file;
        const ProfileOperationOutcome outcome = Run(Op::Import, 0);
        EXPECT_FALSE(outcome.modelChanged);
        EXPECT_FALSE(outcome.currentProfileChanged);
        EXPECT_EQ(m_store->Profiles[0], before);
        EXPECT_EQ(test::FileBytes(ProfileFile(0)), fileBefore);
        ASSERT_EQ(m_user.notices.size(), 1u);
        EXPECT_EQ(m_user.notices[0].title, u"Import Profile");
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(m_user.notices[0].text.rfind(u"Not imported: ", 0), 0u);
        EXPECT_NE(m_user.notices[0].text.find(c.reason), std::u16string::npos);
    }
}

TEST_F(ProfileOperations, CancellingTheFileDialogDoesNothing) {
    const ProfileRecord before = m_store->Profiles[0];
    for (Op op : {Op::Import, Op::Export}) {
        // An empty path is how the file dialog reports that it was cancelled.
        m_user.fileAnswer.clear();
        const ProfileOperationOutcome outcome = Run(op, 0);
        EXPECT_FALSE(outcome.modelChanged);
    }
    EXPECT_EQ(m_store->Profiles[0], before);
    EXPECT_TRUE(m_user.notices.empty());
}

TEST_F(ProfileOperations, ExportWritesTheProfileFileByteForByte) {
    const fs::path file = Outside("out.psf");
    m_user.fileAnswer = file;
    EXPECT_FALSE(Run(Op::Export, 0).modelChanged);
    // The untouched first profile must come out identical to the stored sample, so any difference
    // in encoding, line ends or order fails here.
    EXPECT_EQ(test::FileBytes(file), test::FixtureBytes("profile-default.psf"));
    ASSERT_EQ(m_user.fileRequests.size(), 1u);
    EXPECT_EQ(m_user.fileRequests[0].mode, ProfileFileRequest::Mode::Save);
    EXPECT_EQ(m_user.fileRequests[0].title, u"Export Profile");
    EXPECT_EQ(m_user.fileRequests[0].proposedName, u"Profile 1.psf");
    EXPECT_TRUE(m_user.notices.empty());
}

TEST_F(ProfileOperations, TheProposedExportNameIsAPlainFileName) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a/b\\c", u"a_b_c.psf"},
        {u"..hidden", u"hidden.psf"},
        {u"", u"profile.psf"},
        {u"配置", u"配置.psf"},
    };
    // Each separator becomes an underscore, leading dots are dropped, an empty name falls back to
    // "profile", and characters outside ASCII are kept.
    for (const auto& [name, proposed] : cases) {
        Name(1) = name;
        m_user.fileRequests.clear();
        // No file answer is set in this test, so the export asks with its proposed name and then
        // ends as cancelled.
        Run(Op::Export, 1);
        ASSERT_EQ(m_user.fileRequests.size(), 1u);
        EXPECT_EQ(m_user.fileRequests[0].proposedName, proposed);
    }
}

TEST_F(ProfileOperations, AFailedExportSaysWhy) {
    // The parent folder was never created, so the file cannot be opened for writing.
    m_user.fileAnswer = Outside("no-such-folder") / "out.psf";
    const ProfileOperationOutcome outcome = Run(Op::Export, 0);
    EXPECT_FALSE(outcome.modelChanged);
    EXPECT_FALSE(outcome.saveFailed); // the data folder's own files are fine
    ASSERT_EQ(m_user.notices.size(), 1u);
    EXPECT_EQ(m_user.notices[0].title, u"Export Profile");
    EXPECT_EQ(m_user.notices[0].text.rfind(u"Not written: ", 0), 0u);
    EXPECT_NE(m_user.notices[0].text.find(u"no-such-folder"), std::u16string::npos);
}

TEST_F(ProfileOperations, AFailedSaveKeepsTheChangeAndSaysWhichFileAndWhy) {
    // A folder where the profile file should be: no write can replace it,
    // whoever runs the test.
    fs::remove(ProfileFile(1));
    // The old file had to go first, since a folder cannot be created over it. This call makes the
    // profile's path itself a folder, and the entry inside keeps it from being empty.
    fs::create_directories(ProfileFile(1) / "in-the-way");
    m_user.names = {u"Renamed"};
    const ProfileOperationOutcome outcome = Run(Op::EditName, 1);
    EXPECT_TRUE(outcome.modelChanged);
    EXPECT_TRUE(outcome.saveFailed);
    // The failed save does not roll the model back; the new name stays in memory.
    EXPECT_EQ(Name(1), u"Renamed");
    ASSERT_EQ(m_user.notices.size(), 1u);
    EXPECT_EQ(m_user.notices[0].title, u"Attention");
    EXPECT_EQ(m_user.notices[0].text.rfind(u"Not written: ", 0), 0u);
    const std::u16string path = ProfileFile(1).u16string();
    EXPECT_NE(m_user.notices[0].text.find(path), std::u16string::npos) << ProfileFile(1).string();
}

TEST_F(ProfileOperations, ATargetOutsideTheFiveAsksNothing) {
    // Valid targets are 0 to 4, so 5 is the first one past the end. Adding is left out because it
    // is called without a target.
    for (Op op : {Op::Import, Op::Export, Op::EditName, Op::Delete}) {
        EXPECT_FALSE(Run(op, 5).modelChanged);
    }
    EXPECT_EQ(m_user.dialogs, 0);
    EXPECT_TRUE(m_user.fileRequests.empty());
    EXPECT_TRUE(m_user.notices.empty());
}

// The real modal name dialog and the real file dialog, driven from inside
// their own event loops.
TEST_F(ProfileOperations, TheRealDialogsCarryTheUsersAnswers) {
    ProfileUiSeam seam = m_user.Seam();
    // With these two callbacks empty, the operation falls back to the real dialogs, while notices
    // are still recorded.
    seam.runDialog = nullptr;
    seam.chooseFile = nullptr;
    // Queued before the operation starts, so it fires once the dialog's modal loop runs and finds
    // that dialog as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CAddProfileDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->NameEdit()->setText(QStringLiteral("Typed"));
        dialog->Confirm();
    });
    // Never hang the suite if a dialog fails to end.
    QTimer guard;
    // Repeats every five seconds rather than firing once, so it covers the name dialog and the
    // file dialog after it.
    guard.setInterval(5000);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* stuck = QApplication::activeModalWidget()) {
            stuck->close();
        }
    });
    guard.start();
    EXPECT_TRUE(RunProfileOperation(Op::Add, -1, *m_store, nullptr, seam).modelChanged);
    EXPECT_EQ(Name(3), u"Typed");

    const fs::path file = Outside("chosen");
    QStringList filters;
    QString suffix;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Copied out while the dialog is alive, because it is no longer reachable after the
        // operation returns.
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        dialog->selectFile(QString::fromStdString(file.string()));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    // Profile 3 is the one just added through the real name dialog.
    RunProfileOperation(Op::Export, 3, *m_store, nullptr, seam);
    EXPECT_EQ(filters, QStringList{QStringLiteral("Profile files (*.psf)")});
    EXPECT_EQ(suffix, QStringLiteral("psf"));
    // The default extension completes a bare name.
    EXPECT_EQ(test::FileBytes(Outside("chosen.psf")), test::FileBytes(ProfileFile(3)));
    EXPECT_TRUE(m_user.notices.empty());
}

} // namespace
} // namespace gm

/*
 * Lets tests run profile operations on a real settings store in a temporary folder, with a
 * scripted user in place of modal dialogs. SetUp fills the text table and runs the settings
 * startup, Run then passes the fake user's callbacks to the operation, and the operation calls
 * them for names, files and notices. A test queues its answers before Run and reads the recorded
 * notices and requests afterwards. The text table is shared by the whole process, so TearDown
 * blanks it again.
 */
#pragma once

#include "SettingsTestSupport.h"
#include "SkinTestSupport.h"
#include "base/TextIds.h"
#include "pages/ProfileDialogs.h"
#include "pages/ProfileOperations.h"
#include "settings/AppConfigFile.h"
#include "settings/ProfileList.h"
#include "settings/SettingsStore.h"

#include <QLineEdit>
#include <deque>

namespace gm::test {

struct Notice {
    std::u16string title;
    std::u16string text;
    bool operator==(const Notice&) const = default;
};

// GoogleTest finds this through the namespace of Notice, so it has to stay beside the type.
// Without it a failed comparison would print raw bytes.
inline void PrintTo(const Notice& n, std::ostream* os) {
    *os << "{" << QString::fromStdU16String(n.title).toStdString() << " | "
        << QString::fromStdU16String(n.text).toStdString() << "}";
}

// The texts the profile dialogs and notices use, on top of the model's.
inline void SetProfileTexts() {
    SetTestTexts();
    TextTable[textid::Ok] = u"OK";
    TextTable[textid::Profiles] = u"Profiles";
    TextTable[textid::Cancel] = u"Cancel";
    TextTable[90] = u"Import";
    TextTable[91] = u"Export";
    TextTable[92] = u"Rename";
    TextTable[93] = u"Delete";
    TextTable[280] = u"Programs";
    TextTable[141] = u"Add Profile";
    TextTable[textid::ImportProfileTitle] = u"Import Profile";
    TextTable[textid::ExportProfileTitle] = u"Export Profile";
    TextTable[144] = u"Rename Profile";
    TextTable[textid::AllProfilesShown] = u"All five shown";
    TextTable[textid::EmptyProfileName] = u"Enter a name";
    TextTable[textid::ProfileNotImported] = u"Not imported:";
    TextTable[textid::ProfileNotWritten] = u"Not written:";
    TextTable[textid::Attention] = u"Attention";
    TextTable[textid::DeleteCurrentProfile] = u"Not the current one";
    TextTable[textid::New] = u"New";
}

// Plays the user: types the queued names into the name dialog one confirm
// after another (an empty optional presses cancel instead), answers the file
// dialog, and records every notice and file request. Nothing here waits on a
// modal loop.
class FakeUser {
public:
    // The callbacks capture this object, so it has to outlive the seam. Seams made by separate
    // calls share one queue and one set of records.
    ProfileUiSeam Seam() {
        ProfileUiSeam seam;
        seam.runDialog = [this](CDlgBase& dialog) { return Play(dialog); };
        seam.chooseFile = [this](QWidget*, const ProfileFileRequest& request) {
            fileRequests.push_back(request);
            return fileAnswer;
        };
        seam.showNotice = [this](QWidget*, const std::u16string& title,
                                 const std::u16string& text) {
            notices.push_back({title, text});
        };
        return seam;
    }

    // Taken from the front, one for each confirm. Names that a dialog did not need stay queued for
    // the next one.
    std::deque<std::optional<std::u16string>> names;
    // Unlike the names this is not used up: further requests get the same path until the test
    // changes it.
    std::filesystem::path fileAnswer;
    std::vector<Notice> notices;
    std::vector<ProfileFileRequest> fileRequests;
    std::vector<std::u16string> dialogStartNames; // what each name dialog showed first
    int dialogs = 0;

private:
    int Play(CDlgBase& dialog) {
        ++dialogs;
        // A cast to a reference throws for another kind of dialog, so an unexpected one fails the
        // test instead of being played wrongly.
        auto& nameDialog = dynamic_cast<CProfileNameDlg&>(dialog);
        nameDialog.ShowModeless();
        QLineEdit* edit = nameDialog.NameEdit();
        // Read before the first setText, while the field still holds what the dialog put there.
        dialogStartNames.push_back(edit->text().toStdU16String());
        // A confirm that the dialog does not accept leaves it visible, and the next queued name is
        // tried. The loop ends when the dialog closes or the queue is empty.
        while (nameDialog.isVisible() && !names.empty()) {
            const std::optional<std::u16string> next = names.front();
            names.pop_front();
            if (!next) {
                nameDialog.SendMessage(dlgid::Cancel, dlgid::Cancel, ev::Click);
                break;
            }
            edit->setText(QString::fromStdU16String(*next));
            nameDialog.SendMessage(dlgid::Confirm, dlgid::Confirm, ev::Click);
        }
        // Reached when the names run out too early. The forced reject closes the dialog, so the
        // operation gets a cancel and the test can go on to report the failure.
        if (nameDialog.isVisible()) {
            ADD_FAILURE() << "the name dialog is still open";
            nameDialog.done(QDialog::Rejected);
        }
        return nameDialog.result() == QDialog::Accepted ? kResultOk : kResultCancel;
    }
};

// A data folder started like the program's, with the default three profiles shown.
class ProfileStoreTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        SetProfileTexts();
        fs::create_directories(m_folder / "config");
        // Appending an empty path adds the trailing separator to the folder.
        m_store = std::make_unique<SettingsStore>(m_folder / "");
        // A fatal failure in SetUp keeps the test body from running on a store that did not start.
        ASSERT_TRUE(RunSettingsStartup(*m_store).Ok());
    }
    void TearDown() override {
        TempFolderTest::TearDown();
        TextTable.fill(u"");
    }
    ProfileOperationOutcome Run(ProfileOperation operation, int profile) {
        return RunProfileOperation(operation, profile, *m_store, nullptr, m_user.Seam());
    }
    // Covers the hidden slots too, behind the shown ones: deleting profile 1 while four are shown
    // gives 0, 2, 3, 4, 1.
    std::vector<int> ShowList() const {
        std::vector<int> list;
        for (std::size_t k = 0; k < ProfileSlotCount; ++k) {
            list.push_back(GetProfileShowList(m_store->AppConfig, k));
        }
        return list;
    }
    // Hands out a reference into the store, so an assignment changes the name in memory and leaves
    // the file as it is.
    std::u16string& Name(int profile) {
        return m_store->Profiles[static_cast<std::size_t>(profile)]
            .ProfileSettingPairs[kPairProfileName]
            .value;
    }
    fs::path ProfileFile(int profile) const {
        return ProfileSlotPath(m_store->AppConfig, static_cast<std::size_t>(profile));
    }
    // What the next start would see.
    std::unique_ptr<SettingsStore> Reloaded() const {
        // A second store on the same folder shares no memory with m_store, so a change that was
        // not written does not show up here.
        auto again = std::make_unique<SettingsStore>(m_folder / "");
        RunSettingsStartup(*again);
        return again;
    }

    std::unique_ptr<SettingsStore> m_store;
    FakeUser m_user;
};

} // namespace gm::test

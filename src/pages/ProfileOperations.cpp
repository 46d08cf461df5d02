/*
 * Carries one profile operation from the question to the user through to the final notice, and
 * reports what changed. RunProfileOperation picks a method of a short-lived runner, which asks
 * through the seam or the real dialogs and then calls the profile list functions on the store.
 * Finish turns the store's answer to a list operation into a notice and outcome flags; export
 * handles its own answer because it leaves the store alone. A cancelled dialog gives an outcome
 * with all flags false.
 */
#include "ProfileOperations.h"

#include "base/TextIds.h"
#include "pages/NoticeDialogs.h"
#include "pages/ProfileDialogs.h"
#include "settings/Language.h"
#include "settings/ProfileList.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace gm {

namespace {

// Export and EditName use the index on store.Profiles without a test of their own, so this check
// has to come before them.
bool IsProfileIndex(int profile) {
    return profile >= 0 && profile < static_cast<int>(ProfileSlotCount);
}

// One line of the core's reasons is enough for the notice: when several
// files fail, they fail for the same cause.
std::u16string Reason(const std::string& error) {
    // Without a line break, find returns npos and substr keeps the whole text. "a\nb" gives "a",
    // and an empty error stays empty.
    const std::string first = error.substr(0, error.find('\n'));
    return QString::fromStdString(first).toStdU16String();
}

std::u16string Joined(const std::u16string& lead, const std::u16string& reason) {
    // Either part may be missing, and then no separator is added. This test also keeps lead.back()
    // below from being called on an empty string.
    if (lead.empty()) {
        return reason;
    }
    if (reason.empty()) {
        return lead;
    }
    // A full-width colon already leaves its own space.
    return lead + (lead.back() == u'\uFF1A' ? u"" : u" ") + reason;
}

// A file name made from the profile's name: nothing that would make it a
// path, a hidden file or an unreadable name.
std::u16string ProposedFileName(const std::u16string& profileName) {
    std::u16string name;
    for (char16_t c : profileName) {
        // Each replaced character becomes one underscore, so "a/b" turns into "a_b" and the length
        // stays the same.
        name.push_back(c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F ? u'_' : c);
    }
    // Only leading dots and spaces go: "..x" becomes "x", while "a.b" is kept. A name made of
    // nothing else, such as "..", ends up empty and takes the fallback below. The suffix is added
    // last, so it cannot be stripped.
    while (!name.empty() && (name.front() == u'.' || name.front() == u' ')) {
        name.erase(name.begin());
    }
    if (name.empty()) {
        name = u"profile";
    }
    return name + u".psf";
}

// Owns nothing: it keeps references to the store and the seam and a pointer to the parent. It must
// not outlive the call of RunProfileOperation that creates it, because the seam may be a temporary
// default argument.
class OperationRunner {
public:
    OperationRunner(SettingsStore& store, QWidget* parent, const ProfileUiSeam& seam)
        : m_store(store), m_parent(parent), m_seam(seam) {}

    ProfileOperationOutcome Import(int profile);
    ProfileOperationOutcome Export(int profile);
    ProfileOperationOutcome EditName(int profile);
    ProfileOperationOutcome Delete(int profile);
    ProfileOperationOutcome Add();
    ProfileOperationOutcome RefuseAdd();

private:
    void Notice(const std::u16string& title, const std::u16string& text) {
        if (m_seam.showNotice) {
            m_seam.showNotice(m_parent, title, text);
        } else {
            ShowNoticeModally(m_parent, title, text);
        }
    }
    std::filesystem::path ChooseFile(const ProfileFileRequest& request) {
        return m_seam.chooseFile ? m_seam.chooseFile(m_parent, request)
                                 : ChooseProfileFileWithDialog(m_parent, request);
    }
    int Run(CDlgBase& dialog) { return RunModalDialog(dialog, m_seam.runDialog); }
    // An empty function is passed on as it is, since the name dialog then falls back to the modal
    // notice itself.
    CProfileNameDlg::ShowNotice NoticeForDialogs() const {
        return m_seam.showNotice ? m_seam.showNotice : CProfileNameDlg::ShowNotice{};
    }
    // What every list operation does with the store's answer.
    ProfileOperationOutcome Finish(const ProfileOperationResult& result);

    SettingsStore& m_store;
    QWidget* m_parent;
    const ProfileUiSeam& m_seam;
};

// The order of the tests decides the outcome. Success shows nothing, a notice text means a refusal
// with no change, and only then is a failed write considered. What remains is a failure with just
// a reason to show.
ProfileOperationOutcome OperationRunner::Finish(const ProfileOperationResult& result) {
    ProfileOperationOutcome outcome;
    if (result.ok) {
        outcome.modelChanged = true;
        return outcome;
    }
    if (result.noticeText != 0) {
        Notice(Text(textid::Attention), Text(result.noticeText));
        return outcome;
    }
    // A failed write still counts as a change of the model, so the window refreshes its controls
    // as well as keeping the save pending.
    if (result.writeFailed) {
        outcome.modelChanged = true;
        outcome.saveFailed = true;
        Notice(Text(textid::Attention),
               Joined(Text(textid::ProfileNotWritten), Reason(result.error)));
        return outcome;
    }
    Notice(Text(textid::Attention), Reason(result.error));
    return outcome;
}

ProfileOperationOutcome OperationRunner::Import(int profile) {
    const std::filesystem::path file =
        ChooseFile({ProfileFileRequest::Mode::Open, Text(textid::ImportProfileTitle), {}});
    if (file.empty()) {
        return {};
    }
    const ProfileOperationResult result = ImportProfile(m_store, profile, file);
    // A read failure is recognised by what is absent: no success, no failed write and no notice
    // text. It is handled here because Finish would show the bare reason without the import title
    // and lead text.
    if (!result.ok && !result.writeFailed && result.noticeText == 0) {
        // The file did not read: the profile is as it was.
        Notice(Text(textid::ImportProfileTitle),
               Joined(Text(textid::ProfileNotImported), Reason(result.error)));
        return {};
    }
    // The flag for the current profile builds on modelChanged, which is also true after a failed
    // write. An import into profile 2 while profile 0 is current sets modelChanged alone.
    ProfileOperationOutcome outcome = Finish(result);
    outcome.currentProfileChanged =
        outcome.modelChanged && profile == GetCurrentProfile(m_store.AppConfig);
    return outcome;
}

ProfileOperationOutcome OperationRunner::Export(int profile) {
    const std::u16string& name = m_store.Profiles[static_cast<std::size_t>(profile)]
                                     .ProfileSettingPairs[kPairProfileName]
                                     .value;
    const std::filesystem::path file = ChooseFile(
        {ProfileFileRequest::Mode::Save, Text(textid::ExportProfileTitle), ProposedFileName(name)});
    if (file.empty()) {
        return {};
    }
    // This answer must not go through Finish: a failed write there would set modelChanged and
    // saveFailed, although the file belongs to the user's export and not to the store.
    const ProfileOperationResult result = ExportProfile(m_store, profile, file);
    if (!result.ok) {
        Notice(Text(textid::ExportProfileTitle),
               Joined(Text(textid::ProfileNotWritten), Reason(result.error)));
    }
    // Nothing of the store changed, and its own files are not involved.
    return {};
}

ProfileOperationOutcome OperationRunner::EditName(int profile) {
    const std::u16string current = m_store.Profiles[static_cast<std::size_t>(profile)]
                                       .ProfileSettingPairs[kPairProfileName]
                                       .value;
    // The callback runs inside Run, each time the user confirms, so the captured runner and index
    // are still alive. When Run returns OK the store has already been asked to rename, and Finish
    // only reports its answer.
    CEditProfileDlg dialog(
        m_parent, current,
        [this, profile](const std::u16string& name) {
            return EditProfileName(m_store, profile, name);
        },
        NoticeForDialogs());
    if (Run(dialog) != kResultOk) {
        return {};
    }
    return Finish(dialog.Applied());
}

ProfileOperationOutcome OperationRunner::Delete(int profile) {
    // No dialog comes first; if the store refuses the deletion, Finish shows the reason.
    return Finish(DeleteProfile(m_store, profile));
}

ProfileOperationOutcome OperationRunner::Add() {
    // Asked before the dialog opens, so that the user does not type a name for a profile that
    // cannot be added.
    if (ProfileOperationResult allowed = CanAddProfile(m_store); !allowed) {
        return Finish(allowed);
    }
    CAddProfileDlg dialog(
        m_parent, [this](const std::u16string& name) { return AddProfile(m_store, name); },
        NoticeForDialogs());
    if (Run(dialog) != kResultOk) {
        return {};
    }
    return Finish(dialog.Applied());
}

ProfileOperationOutcome OperationRunner::RefuseAdd() {
    Notice(Text(textid::Attention), Text(textid::AllProfilesShown));
    return {};
}

} // namespace

std::optional<ProfileOperation> ProfileOperationFromCode(int code) {
    // The cast is valid only because the enumerators run from 0 to 6 without a gap and Programs is
    // the last. Code 3 gives Delete; -1 and 7 give nothing. A new operation placed after Programs
    // needs this bound moved.
    if (code < 0 || code > static_cast<int>(ProfileOperation::Programs)) {
        return std::nullopt;
    }
    return static_cast<ProfileOperation>(code);
}

std::optional<ProfileOperation> ProfileButtonOperation(std::uint32_t controlId) {
    switch (controlId) {
    case 2068:
        return ProfileOperation::EditName;
    case 2069:
        return ProfileOperation::Export;
    case 2070:
        return ProfileOperation::Import;
    case 2071:
        return ProfileOperation::Add;
    default:
        return std::nullopt;
    }
}

ProfileOperationOutcome RunProfileOperation(ProfileOperation operation, int profile,
                                            SettingsStore& store, QWidget* parent,
                                            const ProfileUiSeam& seam) {
    OperationRunner runner(store, parent, seam);
    // Add and RefuseAdd are dispatched before the index check because they ignore the index.
    // AddEntryChoice passes -1 with a refusal, which the check would otherwise drop without a
    // notice.
    switch (operation) {
    case ProfileOperation::Add:
        return runner.Add();
    case ProfileOperation::RefuseAdd:
        return runner.RefuseAdd();
    default:
        break;
    }
    // A target outside the five records is a caller's slip, not the user's:
    // nothing to ask and nothing to show.
    if (!IsProfileIndex(profile)) {
        return {};
    }
    switch (operation) {
    case ProfileOperation::Import:
        return runner.Import(profile);
    case ProfileOperation::Export:
        return runner.Export(profile);
    case ProfileOperation::EditName:
        return runner.EditName(profile);
    case ProfileOperation::Delete:
        return runner.Delete(profile);
    // Programs ends here with an empty outcome, as its dialog is not opened by the runner.
    default:
        return {};
    }
}

std::filesystem::path ChooseProfileFileWithDialog(QWidget* parent,
                                                  const ProfileFileRequest& request) {
    const bool open = request.mode == ProfileFileRequest::Mode::Open;
    QFileDialog dialog(parent, QString::fromStdU16String(request.title), QDir::currentPath(),
                       QStringLiteral("Profile files (*.psf)"));
    // A name typed without an extension gets this one, so "games" is saved as "games.psf".
    dialog.setDefaultSuffix(QStringLiteral("psf"));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.proposedName.empty()) {
        dialog.selectFile(QString::fromStdU16String(request.proposedName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // encodeName turns the QString into the bytes Qt uses for file names on this system, and the
    // path is built from those bytes.
    return std::filesystem::path(
        QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

} // namespace gm

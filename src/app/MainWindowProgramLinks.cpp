// Profiles that follow the program in front: the window's side. The focus
// source tells which process is in front; the links of the shown profiles
// say which profile it takes; the switch goes the way of a tab click.

#include "app/MainWindow.h"
#include "app/ProgramFocusSource.h"
#include "base/TextConvert.h"
#include "base/TextIds.h"
#include "focus/ProcessIdentity.h"
#include "pages/ProgramLinksDialog.h"
#include "settings/Language.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

namespace gm {
namespace {

// What decides the links: the shown profiles and their program fields.
std::u16string LinksFingerprint(const SettingsStore& store) {
    std::u16string print;
    for (const int profile : VisibleProfiles(store)) {
        // The profile number goes in first, so moving a link to another profile, or changing the
        // order of the shown ones, changes the text. Each part ends with a newline to keep
        // neighbours apart: "ab" and "c" would otherwise read the same as "a" and "bc". An empty
        // slot still adds its newline, so the slot position counts too.
        print += FromAscii(std::to_string(profile)) + u'\n';
        for (std::size_t slot = 0; slot < focus::ProgramSlotCount; ++slot) {
            print += store.Profiles[static_cast<std::size_t>(profile)]
                         .ProfileSettingPairs[focus::ProgramSlotPair(slot)]
                         .value +
                     u'\n';
        }
    }
    return print;
}

// What a picked window's program is stored as: the Windows program a Wine
// or Proton process runs (its path differs between prefixes), else the
// executable's absolute path.
std::string LinkTextOf(const focus::ProcessIdentity& process) {
    // An empty name means that no Windows program was recognised in the arguments; only then is
    // the executable used.
    if (std::string windows = focus::WindowsProgramName(process.args); !windows.empty()) {
        return windows;
    }
    return process.exe;
}

// The short name for the on-screen display, not for matching. It prefers the Windows program as
// LinkTextOf does, but cuts a path down to its last part: "/usr/bin/gimp" gives "gimp". A path
// without a slash is used whole.
std::u16string ProgramNameOf(const focus::ProcessIdentity& process) {
    if (std::string windows = focus::WindowsProgramName(process.args); !windows.empty()) {
        return FromUtf8(windows);
    }
    const auto slash = process.exe.find_last_of('/');
    return FromUtf8(slash == std::string::npos ? process.exe : process.exe.substr(slash + 1));
}

} // namespace

// Replaces the source of focus changes and starts over with the new one. The old source is told to
// stop before its pointer is overwritten, since its callback leads into this window. A null source
// is allowed and leaves following off.
void CMainWindow::SetProgramFocusSource(CProgramFocusSource* source) {
    if (m_focusSource != nullptr && m_followingPrograms) {
        m_focusSource->Watch(nullptr, nullptr);
    }
    m_focusSource = source;
    m_followingPrograms = false;
    m_autoSwitcher.SetOwnPid(static_cast<int>(QCoreApplication::applicationPid()));
    // Forgets the last fingerprint, because FollowProgramLinks returns early when the links are
    // unchanged, and the new source would then never be watched.
    m_linksFingerprint.reset();
    FollowProgramLinks();
}

// Brings the watching in line with the stored links; to be called whenever a link or the set of
// shown profiles may have changed. Unchanged links cost only a comparison. Otherwise the links are
// collected again, and then watching stops, goes on with the new links, or starts.
void CMainWindow::FollowProgramLinks() {
    if (!m_data || m_focusSource == nullptr) {
        return;
    }
    std::u16string print = LinksFingerprint(Store());
    // An optional without a value differs from every string, even an empty one, so the first call
    // after a reset always goes on.
    if (m_linksFingerprint == print) {
        return;
    }
    m_linksFingerprint = std::move(print);

    m_programLinks = focus::CollectLinks(Store().Profiles);
    const std::vector<int> shown = VisibleProfiles(Store());
    // Links of hidden profiles stay in the settings but are dropped from the working list, so
    // focus never switches to a profile without a tab.
    std::erase_if(m_programLinks, [&](const focus::ProgramLink& link) {
        return std::find(shown.begin(), shown.end(), link.profile) == shown.end();
    });

    if (m_programLinks.empty()) {
        // Nobody links a program: nothing is watched, so focus changes do
        // not even wake the program.
        if (m_followingPrograms) {
            m_focusSource->Watch(nullptr, nullptr);
        }
        m_followingPrograms = false;
        Store().ChosenProfile = -1;
        // If the switcher names a profile to return to, it is restored with an empty program name,
        // as no program caused this switch. ChosenProfile is cleared before that, so a save during
        // the switch does not keep it.
        if (const std::optional<int> back =
                m_autoSwitcher.Reset(GetCurrentProfile(Store().AppConfig))) {
            AutoSwitchToProfile(*back, {});
        }
        return;
    }
    // The new links judge the program in front again.
    m_autoSwitcher.ForgetFocusedProgram();
    // The watch is already running and its callback reads m_programLinks anew each time, so it is
    // enough to replay the last known process against the new links.
    if (m_followingPrograms) {
        OnProgramInFront(m_programInFront);
        return;
    }
    std::string why;
    m_followingPrograms = m_focusSource->Watch([this](int pid) { OnProgramInFront(pid); }, &why);
    // The message is printed once, however often the links change, and the reason is kept for the
    // links dialog. As m_followingPrograms stays false, the next change of links tries to watch
    // again.
    if (!m_followingPrograms && !m_followingOffSaid) {
        m_followingOffSaid = true;
        m_followingOffReason = why;
        std::fprintf(stderr,
                     "gaming-mouse: profiles cannot follow the program in front here: %s; the "
                     "linked programs are kept for a desktop where they can\n",
                     why.c_str());
    }
}

// Handles each focus change and is also called directly to judge the current program again; for
// that the pid is remembered first. A process that cannot be read, or that no link matches, counts
// as -1 and is still reported to the switcher, which decides whether a switch follows.
void CMainWindow::OnProgramInFront(int pid) {
    m_programInFront = pid;
    if (!m_data) {
        return;
    }
    const std::optional<focus::ProcessIdentity> process = focus::ReadProcessIdentity(pid);
    const int matched = process ? focus::MatchProfile(m_programLinks, *process) : -1;
    const std::optional<int> target =
        m_autoSwitcher.FocusChanged(pid, matched, GetCurrentProfile(Store().AppConfig));
    // Before the switch: the switch's own save must keep the user's profile.
    Store().ChosenProfile = m_autoSwitcher.ChosenProfile().value_or(-1);
    if (target) {
        // The program is named only when its link matched; a switch for any other reason shows the
        // profile name alone.
        AutoSwitchToProfile(*target, process && matched >= 0 ? ProgramNameOf(*process) : u"");
    }
}

void CMainWindow::AutoSwitchToProfile(int profile, const std::u16string& program) {
    // The number is used as an index below, and -1 stands for no profile in this code, so anything
    // outside the slots is dropped.
    if (profile < 0 || profile >= static_cast<int>(ProfileSlotCount)) {
        return;
    }
    SwitchToProfile(profile);
    RepaintAll();
    const std::u16string& name =
        GetProfilePairValue(Store().Profiles[static_cast<std::size_t>(profile)], kPairProfileName);
    // The user sees why the mouse changed.
    if (m_osd.Show(program, name, u"")) {
        // The countdown runs only if the display was really shown.
        SetTimer(kTimerOsdCountdown, COsdPresenter::kTickMs);
    }
    if (m_autoSwitchObserver) {
        m_autoSwitchObserver(profile, name);
    }
}

// Also used by the links dialog, so both ways follow the same rules. The shown profiles are passed
// along for the check. A refusal comes back unchanged, with nothing saved.
focus::LinkResult CMainWindow::LinkProgramFromOutside(int profile, const std::string& program,
                                                      std::optional<std::size_t> slot) {
    const std::vector<int> shown = VisibleProfiles(Store());
    focus::LinkResult result = focus::LinkProgram(Store().Profiles, profile, program, slot, &shown);
    if (result) {
        // Saved first, because following the new link may switch the profile at once. The observer
        // is told last and so sees the state after such a switch.
        SaveNow();
        FollowProgramLinks();
        NotifyStateObserver();
    }
    return result;
}

bool CMainWindow::UnlinkProgramFromOutside(int profile, std::optional<std::size_t> slot) {
    // False means that nothing was removed, and then there is nothing to save or report.
    if (!focus::UnlinkProgram(Store().Profiles, profile, slot)) {
        return false;
    }
    SaveNow();
    FollowProgramLinks();
    NotifyStateObserver();
    return true;
}

void CMainWindow::RunProgramLinksDialog(int profile) {
    if (!m_data || profile < 0 || profile >= static_cast<int>(ProfileSlotCount)) {
        return;
    }
    const auto index = static_cast<std::size_t>(profile);
    CProgramLinksDlg::Hooks hooks;
    // Reads the store on every call instead of keeping a copy, so the dialog sees the result of
    // its own link and clear actions.
    hooks.programOf = [this, index](std::size_t slot) {
        return focus::LinkedProgram(Store().Profiles[index], slot);
    };
    hooks.link = [this, profile](std::size_t slot, const std::string& program) -> std::u16string {
        const focus::LinkResult result = LinkProgramFromOutside(profile, program, slot);
        // An empty text tells the dialog that the link was made; any other text is the reason to
        // show.
        if (result) {
            return {};
        }
        if (result.refusal == focus::LinkRefusal::LinkedElsewhere) {
            return Text(textid::ProgramAlreadyLinked) + u" \"" +
                   GetProfilePairValue(
                       Store().Profiles[static_cast<std::size_t>(result.otherProfile)],
                       kPairProfileName) +
                   u"\".";
        }
        return FromUtf8(focus::LinkRefusalText(result, ""));
    };
    hooks.clear = [this, profile](std::size_t slot) { UnlinkProgramFromOutside(profile, slot); };
    hooks.chooseFile = [this]() -> std::optional<std::string> {
        const std::filesystem::path file =
            m_prompts->ChooseProgramFile(this, Text(textid::ChooseProgram));
        // An empty path means that no file was chosen, which is passed on as no value.
        if (file.empty()) {
            return std::nullopt;
        }
        return file.string();
    };
    // False tells the dialog that no pick has started. Once started, the pick has three possible
    // answers: no value if it was given up, an empty text if the process could not be read, or the
    // text to store.
    hooks.pickWindow = [this](std::function<void(std::optional<std::string>)> picked) {
        if (m_focusSource == nullptr) {
            return false;
        }
        const int ownPid = static_cast<int>(QCoreApplication::applicationPid());
        return m_focusSource->PickWindow([picked = std::move(picked), ownPid](int pid) {
            // A click on this program's own windows gives the pick up.
            if (pid < 0 || pid == ownPid) {
                picked(std::nullopt);
                return;
            }
            const std::optional<focus::ProcessIdentity> process = focus::ReadProcessIdentity(pid);
            picked(process ? LinkTextOf(*process) : std::string());
        });
    };
    hooks.cancelPick = [this] {
        // Checked on each call, since SetProgramFocusSource can change the source after the hooks
        // were made.
        if (m_focusSource != nullptr) {
            m_focusSource->CancelPick();
        }
    };
    hooks.notice = [this](QWidget* parent, const std::u16string& title,
                          const std::u16string& text) { m_prompts->Notice(parent, title, text); };
    // The reason from a failed watch comes first; the fixed text is used only when there is no
    // source at all. If both do not apply, the dialog gets an empty text.
    std::string off = m_followingOffReason;
    if (off.empty() && m_focusSource == nullptr) {
        off = "there is no X server for X11 programs";
    }
    CProgramLinksDlg dialog(this, GetProfilePairValue(Store().Profiles[index], kPairProfileName),
                            std::move(hooks), FromUtf8(off));
    m_prompts->RunDialog(dialog);
}

} // namespace gm

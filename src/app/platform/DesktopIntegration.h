#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace gm {

// A program of the desktop and its fixed arguments; started without a shell.
struct DesktopCommand {
    QString program;
    QStringList arguments;
    bool operator==(const DesktopCommand&) const = default;
};

// The mouse settings of the desktops we know, in the order to try them, for
// the value of XDG_CURRENT_DESKTOP (a colon-separated list, most specific
// first, e.g. "ubuntu:GNOME"). Empty for a desktop we do not know.
std::vector<DesktopCommand> MouseSettingsCandidates(QStringView currentDesktop);

// The first candidate whose program is installed; `installed` answers for a
// program name (by default: found on PATH).
std::optional<DesktopCommand>
ChooseMouseSettingsCommand(QStringView currentDesktop,
                           const std::function<bool(const QString&)>& installed = {});

// Starts the desktop's own mouse settings, detached. False when this desktop
// has none we know or it could not be started; the caller then says so.
bool OpenMouseSettings();

// The project's documentation for this copy of the program: the user guide
// from share/gaming-mouse beside the program's bin folder, else the guide or
// the README from share/doc/gaming-mouse (the build tree has the same layout).
// Empty when none is there.
QString FindDocumentation(const QString& exeFolder);

// Opens FindDocumentation() of the running program in the desktop's browser.
// False when there is no documentation or no program to show it.
bool OpenDocumentation();

} // namespace gm

/*
 * Turns the name of the running desktop into a settings program to start, and finds an installed
 * guide to open. OpenMouseSettings reads the environment, ChooseMouseSettingsCommand walks the
 * candidates that MouseSettingsCandidates takes from the table, and the first installed one is
 * started. The documentation half is split the same way, into a lookup that opens nothing and a
 * function that acts on its result. Failure comes back as an empty value or false, never as a
 * message.
 */
#include "DesktopIntegration.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace gm {

namespace {

// The order of commands is the order of preference, because the first installed one wins.
struct DesktopEntry {
    QLatin1StringView name; // as XDG_CURRENT_DESKTOP spells it, compared without case
    std::vector<DesktopCommand> commands;
};

// Fixed programs and arguments only: nothing from outside ever becomes part
// of a command. Plasma renamed its tools between major versions, so each
// generation's is tried.
const std::vector<DesktopEntry>& Desktops() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<DesktopEntry> table = {
        {QLatin1StringView("KDE"),
         {{QStringLiteral("kcmshell6"), {QStringLiteral("kcm_mouse")}},
          {QStringLiteral("kcmshell5"), {QStringLiteral("kcm_mouse")}},
          {QStringLiteral("systemsettings"), {QStringLiteral("kcm_mouse")}}}},
        {QLatin1StringView("GNOME"),
         {{QStringLiteral("gnome-control-center"), {QStringLiteral("mouse")}}}},
        {QLatin1StringView("XFCE"), {{QStringLiteral("xfce4-mouse-settings"), {}}}},
        {QLatin1StringView("X-Cinnamon"),
         {{QStringLiteral("cinnamon-settings"), {QStringLiteral("mouse")}}}},
        {QLatin1StringView("Cinnamon"),
         {{QStringLiteral("cinnamon-settings"), {QStringLiteral("mouse")}}}},
        {QLatin1StringView("MATE"), {{QStringLiteral("mate-mouse-properties"), {}}}},
    };
    return table;
}

} // namespace

std::vector<DesktopCommand> MouseSettingsCandidates(QStringView currentDesktop) {
    // The list names the most specific desktop first ("ubuntu:GNOME"); the
    // first one we know decides.
    for (const QStringView name : currentDesktop.split(QLatin1Char(':'))) {
        for (const DesktopEntry& desktop : Desktops()) {
            // With "ubuntu:GNOME", "ubuntu" matches no entry, so the outer loop moves on and
            // "GNOME" returns the gnome-control-center command.
            if (name.trimmed().compare(desktop.name, Qt::CaseInsensitive) == 0) {
                return desktop.commands;
            }
        }
    }
    return {};
}

std::optional<DesktopCommand>
ChooseMouseSettingsCommand(QStringView currentDesktop,
                           const std::function<bool(const QString&)>& installed) {
    for (const DesktopCommand& command : MouseSettingsCandidates(currentDesktop)) {
        // An empty function tests false, which is how the default argument selects the search on
        // PATH.
        const bool found = installed ? installed(command.program)
                                     : !QStandardPaths::findExecutable(command.program).isEmpty();
        if (found) {
            return command;
        }
    }
    return std::nullopt;
}

bool OpenMouseSettings() {
    const auto command = ChooseMouseSettingsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!command) {
        return false;
    }
    // The choice carries only a program name, so it is resolved again here and the full path is
    // started. True means the process started, not that a settings page appeared.
    const QString path = QStandardPaths::findExecutable(command->program);
    return !path.isEmpty() && QProcess::startDetached(path, command->arguments);
}

QString FindDocumentation(const QString& exeFolder) {
    // The guide beside the program's data first: a system may leave share/doc out.
    const QString data = exeFolder + QStringLiteral("/../share/gaming-mouse/");
    const QString doc = exeFolder + QStringLiteral("/../share/doc/gaming-mouse/");
    for (const QString& path :
         {data + QStringLiteral("user-guide.html"), doc + QStringLiteral("user-guide.html"),
          doc + QStringLiteral("README.md")}) {
        const QFileInfo file(path);
        if (file.isFile()) {
            // The ".." is folded away: "/usr/bin" gives "/usr/share/gaming-mouse/user-guide.html".
            return QDir::cleanPath(file.absoluteFilePath());
        }
    }
    return {};
}

bool OpenDocumentation() {
    const QString path = FindDocumentation(QCoreApplication::applicationDirPath());
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace gm

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace gm {

// Whether the desktop has a tray to hide the window in, and when to look
// again. At login the tray host may come up after the program, so a missing
// tray is looked for a few more times during the first seconds; until it is
// found, "hide" minimises, so the window can always be found again.
class TrayPresence {
public:
    // Milliseconds after the first look at which a missing tray is looked for again.
    static constexpr std::array<int, 4> kRecheckAtMs = {1000, 3000, 6000, 10000};

    struct Decision {
        bool showIcon = false;
        bool hideMinimises = true;
        int nextCheckInMs = -1; // -1: stop looking
    };

    // The first call is the look at start, each later one a recheck. Once the
    // tray was seen it stays found.
    Decision Observe(bool trayAvailable);

private:
    int m_looks = 0;
    bool m_found = false;
};

// The tray icon of the main window: tooltip "Gaming Mouse", a menu with "show"
// and "exit", a click or double click shows. The owner hears both as command
// ids.
class CTrayIcon {
public:
    static constexpr std::uint32_t kShowCommand = 2075;
    static constexpr std::uint32_t kExitCommand = 2076;

    // Asks whether the desktop has a tray now; the default asks Qt.
    using AvailabilityProbe = std::function<bool()>;

    explicit CTrayIcon(AvailabilityProbe probe = {});
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Whether an activation of the icon (a QSystemTrayIcon::ActivationReason)
    // shows the window; the menu's own click does not.
    static bool ActivationShows(int reason);

    // Called with kShowCommand (menu entry, click or double click) or kExitCommand.
    void SetCommandHandler(std::function<void(std::uint32_t)> handler);
    // Called when HideMinimises() changes (the tray turned up late).
    void SetTrayChangeHandler(std::function<void(bool hideMinimises)> handler);

    // Puts the icon in the tray with the menu texts of the loaded language,
    // or starts looking for the tray.
    void Add();
    void Remove();

    // True while there is no tray: "hide" must minimise the window instead.
    bool HideMinimises() const { return m_hideMinimises; }
    bool IsShown() const;
    // Looks for the tray now; the recheck timer calls it.
    void Recheck();

    QSystemTrayIcon& SystemIcon() { return *m_icon; }
    QMenu& Menu() { return *m_menu; }

private:
    void Apply(const TrayPresence::Decision& decision);

    AvailabilityProbe m_probe;
    TrayPresence m_presence;
    bool m_hideMinimises = true;
    bool m_removed = false;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QTimer> m_recheck;
    std::function<void(std::uint32_t)> m_command;
    std::function<void(bool)> m_trayChange;
};

} // namespace gm

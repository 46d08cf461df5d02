/*
 * Shows the tray icon once the desktop has a tray, and passes clicks and menu entries to one
 * handler as command ids. Add and the recheck timer both run the probe and give its answer to
 * TrayPresence::Observe, which decides what to show and when to look again; Apply then carries
 * that out. Set the handlers before Add: if the tray is already there, Add reports the change
 * before it returns.
 */
#include "TrayIcon.h"

#include "AppIcon.h"
#include "settings/Language.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace gm {

TrayPresence::Decision TrayPresence::Observe(bool trayAvailable) {
    const int look = m_looks++;
    m_found = m_found || trayAvailable;
    if (m_found) {
        return {true, false, -1};
    }
    // Look number n (0 is the first) schedules the recheck kRecheckAtMs[n].
    if (look < static_cast<int>(kRecheckAtMs.size())) {
        // The table holds times since the first look, but the timer counts from now, so the step
        // between entries is returned: 1000, 2000, 3000, then 4000 ms. The fifth look without a
        // tray returns -1.
        const int previous = look == 0 ? 0 : kRecheckAtMs[look - 1];
        return {false, true, kRecheckAtMs[look] - previous};
    }
    return {false, true, -1};
}

bool CTrayIcon::ActivationShows(int reason) {
    // StatusNotifier trays, the only kind on Wayland desktops, never send a
    // double click: their Activate arrives as a single click (Trigger).
    return reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
}

CTrayIcon::CTrayIcon(AvailabilityProbe probe)
    : m_probe(probe ? std::move(probe) : [] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      m_menu(std::make_unique<QMenu>()), m_icon(std::make_unique<QSystemTrayIcon>()),
      m_recheck(std::make_unique<QTimer>()) {
    m_icon->setToolTip(QStringLiteral("Gaming Mouse"));
    // The icon does not own the menu. m_menu is declared before m_icon, so the icon is destroyed
    // first and never points to a dead menu.
    m_icon->setContextMenu(m_menu.get());
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (ActivationShows(reason) && m_command) {
                             m_command(kShowCommand);
                         }
                     });
    m_recheck->setSingleShot(true);
    QObject::connect(m_recheck.get(), &QTimer::timeout, m_recheck.get(), [this] { Recheck(); });
}

CTrayIcon::~CTrayIcon() {
    m_icon->hide();
}

void CTrayIcon::SetCommandHandler(std::function<void(std::uint32_t)> handler) {
    m_command = std::move(handler);
}

void CTrayIcon::SetTrayChangeHandler(std::function<void(bool)> handler) {
    m_trayChange = std::move(handler);
}

void CTrayIcon::Add() {
    m_removed = false;
    // A second Add rebuilds the entries instead of doubling them. The count of looks is kept, so a
    // missing tray is looked for from where the table was left.
    m_menu->clear();
    const auto entry = [this](std::size_t text, std::uint32_t command) {
        QAction* action = m_menu->addAction(QString::fromStdU16String(Text(text)));
        QObject::connect(action, &QAction::triggered, m_menu.get(), [this, command] {
            if (m_command) {
                m_command(command);
            }
        });
    };
    entry(1, kShowCommand);
    m_menu->addSeparator();
    entry(2, kExitCommand);
    Apply(m_presence.Observe(m_probe()));
}

void CTrayIcon::Remove() {
    // Makes a direct Recheck do nothing until the next Add.
    m_removed = true;
    m_recheck->stop();
    m_icon->hide();
}

bool CTrayIcon::IsShown() const {
    return m_icon->isVisible();
}

void CTrayIcon::Recheck() {
    if (!m_removed) {
        Apply(m_presence.Observe(m_probe()));
    }
}

void CTrayIcon::Apply(const TrayPresence::Decision& decision) {
    if (decision.showIcon) {
        // Painted only for a tray that is there to show it.
        if (m_icon->icon().isNull()) {
            m_icon->setIcon(AppIcon());
        }
        m_icon->show();
    }
    if (decision.nextCheckInMs >= 0) {
        m_recheck->start(decision.nextCheckInMs);
    }
    // Both sides start as true, so a tray missing at first reports nothing; the handler hears
    // false when it is found.
    if (decision.hideMinimises != m_hideMinimises) {
        m_hideMinimises = decision.hideMinimises;
        if (m_trayChange) {
            m_trayChange(m_hideMinimises);
        }
    }
}

} // namespace gm

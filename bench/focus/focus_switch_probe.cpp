// Moves the focus between two windows through the window manager, as a pager
// does, and times each change from the moment the root window names the new
// active window to the running program's AutomaticSwitch signal (sent once the
// switch pass has been asked for). Prints one line per change: milliseconds.
//
//   focus_switch_probe GAME_WINDOW OTHER_WINDOW CHANGES

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

namespace {

// Runs one change at a time in a loop driven by events: Next asks for a window, ReadX notes when
// the root window's property changes, and Switched prints the time and schedules Next again.
// m_waiting is set between the request and the property change, m_changedAt between that change
// and the signal.
class Probe : public QObject {
    Q_OBJECT
public:
    Probe(std::uint32_t game, std::uint32_t other, int changes)
        : m_windows{game, other}, m_changes(changes) {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c) != 0) {
            std::fprintf(stderr, "focus_switch_probe: no X server\n");
            std::exit(1);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_active = Atom("_NET_ACTIVE_WINDOW");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Property events of the root window arrive only after this selection, and the flush is
        // needed because xcb holds requests back in its own buffer.
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_c), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Probe::ReadX);
        // The empty service name accepts the signal from whichever program sends it on this path.
        // The slot is matched by its text at run time, so its signature must stay in step with
        // Switched.
        if (!QDBusConnection::sessionBus().connect(
                QString(), QStringLiteral("/org/codeberg/gaming_mouse/gaming_mouse"),
                QStringLiteral("org.codeberg.gaming_mouse.Control1"),
                QStringLiteral("AutomaticSwitch"), this, SLOT(Switched(int, QString)))) {
            std::fprintf(stderr, "focus_switch_probe: cannot listen on the session bus\n");
            std::exit(1);
        }
        m_clock.start();
        QTimer::singleShot(300, this, &Probe::Next);
    }

public slots:
    void Switched(int, const QString&) {
        if (!m_changedAt) {
            return; // a switch the probe did not time
        }
        // Nanoseconds to milliseconds: 2,500,000 ns prints as 2.500. The flush lets a reader on a
        // pipe see each line at once.
        std::printf("%.3f\n", static_cast<double>(m_clock.nsecsElapsed() - *m_changedAt) / 1e6);
        std::fflush(stdout);
        m_changedAt.reset();
        // Settle before the next change, as a user would.
        QTimer::singleShot(150, this, &Probe::Next);
    }

private:
    // Waits for the server's answer, and creates the atom if it does not exist yet, since the
    // second argument of the request is 0. The reply is allocated by xcb and has to be freed here.
    std::uint32_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const std::uint32_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    void Next() {
        if (m_done == m_changes) {
            QCoreApplication::exit(0);
            return;
        }
        // Even counts pick the game window and odd ones the other, so three changes go game,
        // other, game.
        const std::uint32_t target = m_windows[m_done % 2];
        ++m_done;
        m_waiting = true;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = m_active;
        message.data.data32[0] = 2; // from a pager: honoured at once
        message.data.data32[1] = XCB_CURRENT_TIME;
        // The message goes to the root window with the substructure masks, because that is where a
        // window manager listens for such requests.
        xcb_send_event(m_c, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
        // A change that never switches (the window manager refused it) ends the run.
        QTimer::singleShot(5000, this, [this, done = m_done] {
            // The captured number tells whether the run has moved on: a timer from change 3 that
            // fires during change 5 does nothing. For the last change m_done stays the same, so
            // the two flags decide.
            if (m_done == done && (m_waiting || m_changedAt)) {
                std::fprintf(stderr, "focus_switch_probe: change %d was never switched\n", done);
                QCoreApplication::exit(1);
            }
        });
    }

    void ReadX() {
        // One wake-up of the notifier can stand for several queued events, so the queue is read
        // until it is empty.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            // The top bit marks events sent by another client; without it 0x9c and 0x1c both read
            // as a property change.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // Only the first property change after a request sets the start time; later ones
                // find m_waiting already cleared.
                if (notify->atom == m_active && m_waiting) {
                    m_waiting = false;
                    m_changedAt = m_clock.nsecsElapsed();
                }
            }
            std::free(event);
        }
    }

    xcb_connection_t* m_c = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_active = 0;
    std::uint32_t m_windows[2];
    int m_changes;
    int m_done = 0;
    bool m_waiting = false;
    std::optional<qint64> m_changedAt;
    QElapsedTimer m_clock;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: focus_switch_probe GAME_WINDOW OTHER_WINDOW CHANGES\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    // Base 0 takes window numbers in decimal or, with a 0x prefix, in hexadecimal.
    Probe probe(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 0)),
                static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
    return QCoreApplication::exec();
}

#include "focus_switch_probe.moc"

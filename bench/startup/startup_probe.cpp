// A Qt generic plugin that watches a program from inside without the program's
// help. Load it with
//     QT_PLUGIN_PATH=<build>/bench-plugins QT_QPA_GENERIC_PLUGINS=gmstartupprobe:MODE
// MODE "time": the process ends (_exit 0) as soon as its main window has been
// put on screen and painted, so timing the whole process times the start-up.
// MODE "memory": once the window is on screen, waits, reads the resident set,
// hides the window as hiding it to the tray does, waits, reads it again, writes
// "rss_shown_kb=N rss_hidden_kb=M" to $GM_STARTUP_PROBE_OUT (else stderr) and
// ends.
// MODE "idle": once the window is on screen and the start-up's own work is
// over ($GM_STARTUP_PROBE_IDLE_SETTLE_MS, default 12 s: a program may look for a
// tray for its first 10 s), counts for $GM_STARTUP_PROBE_IDLE_S seconds
// (default 30) the wake-ups of the main thread (the times it slept and was
// woken), its context switches (those and the times it was preempted) and
// those of the whole process, the CPU time and the paints; hides the window as
// hiding it to the tray does and counts again; writes
// "idle_shown_main_wakeups=.. idle_shown_main_switches=.. idle_shown_switches=..
// idle_shown_cpu_us=.. idle_shown_paints=.." and the same for "hidden" and
// ends. The main window is the first top-level window exposed that is not a
// tool window, popup or tooltip (the emulated mouse's window is a tool window).
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

struct Usage {
    long mainWakeups = 0;
    long mainSwitches = 0;
    long switches = 0;
    long cpuUs = 0;
};

Usage UsageNow() {
    // Called on the main thread: RUSAGE_THREAD is the main thread's own.
    rusage thread{};
    rusage process{};
    ::getrusage(RUSAGE_THREAD, &thread);
    ::getrusage(RUSAGE_SELF, &process);
    auto us = [](const timeval& t) { return t.tv_sec * 1000000L + t.tv_usec; };
    return {thread.ru_nvcsw, thread.ru_nvcsw + thread.ru_nivcsw,
            process.ru_nvcsw + process.ru_nivcsw, us(process.ru_utime) + us(process.ru_stime)};
}

int IdleMs() {
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("GM_STARTUP_PROBE_IDLE_S", &ok);
    return (ok && s > 0 ? s : 30) * 1000;
}

int MsFromEnvironment(const char* name, int fallback) {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue(name, &ok);
    return ok && ms >= 0 ? ms : fallback;
}

int SettleMs() {
    return MsFromEnvironment("GM_STARTUP_PROBE_SETTLE_MS", 2000);
}

int IdleSettleMs() {
    return MsFromEnvironment("GM_STARTUP_PROBE_IDLE_SETTLE_MS", 12000);
}

void Finish(const QByteArray& text) {
    const QString out = qEnvironmentVariable("GM_STARTUP_PROBE_OUT");
    FILE* file = out.isEmpty() ? stderr : std::fopen(QFile::encodeName(out).constData(), "a");
    if (file) {
        std::fputs(text.constData(), file);
        std::fflush(file);
    }
    // Nothing of the program's own ending belongs to the figure.
    ::_exit(file ? 0 : 1);
}

enum class Mode { Time, Memory, Idle };

class Probe : public QObject {
public:
    explicit Probe(Mode mode) : m_mode(mode) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++m_paints;
        }
        if (!m_seen && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(target);
            if (window && IsMainWindowCandidate(*window)) {
                m_seen = true;
                // The expose is painted when it is delivered; end after that.
                QTimer::singleShot(0, this, [this, window] { Shown(window); });
            }
        }
        return false;
    }

private:
    static bool IsMainWindowCandidate(const QWindow& window) {
        const Qt::WindowType type = window.type();
        return window.isTopLevel() && window.isExposed() && type != Qt::Tool && type != Qt::Popup &&
               type != Qt::ToolTip && type != Qt::SplashScreen;
    }

    void HideMain(QWindow* window) {
        bool hidden = false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window) {
                widget->hide();
                hidden = true;
            }
        }
        if (!hidden) {
            window->hide();
        }
    }

    // Counts over the idle span from now, then calls `done` with the text.
    template <typename Done> void CountIdle(const char* state, Done done) {
        const Usage start = UsageNow();
        const int paints = m_paints;
        QTimer::singleShot(IdleMs(), this, [this, state, start, paints, done] {
            const Usage end = UsageNow();
            QByteArray text;
            const QByteArray prefix = QByteArray("idle_") + state + '_';
            text +=
                prefix + "main_wakeups=" + QByteArray::number(end.mainWakeups - start.mainWakeups);
            text += ' ' + prefix +
                    "main_switches=" + QByteArray::number(end.mainSwitches - start.mainSwitches);
            text += ' ' + prefix + "switches=" + QByteArray::number(end.switches - start.switches);
            text += ' ' + prefix + "cpu_us=" + QByteArray::number(end.cpuUs - start.cpuUs);
            text += ' ' + prefix + "paints=" + QByteArray::number(m_paints - paints);
            done(text);
        });
    }

    void Idle(QWindow* window) {
        QTimer::singleShot(IdleSettleMs(), this, [this, window] {
            CountIdle("shown", [this, window](const QByteArray& shown) {
                HideMain(window);
                QTimer::singleShot(SettleMs(), this, [this, shown] {
                    CountIdle("hidden", [shown](const QByteArray& hidden) {
                        Finish(shown + ' ' + hidden + '\n');
                    });
                });
            });
        });
    }

    void Shown(QWindow* window) {
        if (m_mode == Mode::Time) {
            Finish(QByteArray());
        }
        if (m_mode == Mode::Idle) {
            Idle(window);
            return;
        }
        QTimer::singleShot(SettleMs(), this, [this, window] {
            m_shownKb = ResidentKb();
            HideMain(window);
            QTimer::singleShot(SettleMs(), this, [this] {
                Finish(QByteArrayLiteral("rss_shown_kb=") + QByteArray::number(m_shownKb) +
                       QByteArrayLiteral(" rss_hidden_kb=") + QByteArray::number(ResidentKb()) +
                       '\n');
            });
        });
    }

    Mode m_mode;
    int m_paints = 0;
    bool m_seen = false;
    long m_shownKb = -1;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_probe.json")
public:
    QObject* create(const QString& key, const QString& variant) override {
        if (key.compare(QStringLiteral("gmstartupprobe"), Qt::CaseInsensitive) != 0) {
            return nullptr;
        }
        const Mode mode = variant == QStringLiteral("memory") ? Mode::Memory
                          : variant == QStringLiteral("idle") ? Mode::Idle
                                                              : Mode::Time;
        return new Probe(mode);
    }
};

#include "startup_probe.moc"

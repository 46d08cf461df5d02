// A Qt generic plugin that watches a program from inside without the program's
// help. Load it with
//     QT_PLUGIN_PATH=<build>/bench-plugins QT_QPA_GENERIC_PLUGINS=gmstartupprobe:MODE
// MODE "time": the process ends (_exit 0) as soon as its main window has been
// put on screen and painted, so timing the whole process times the start-up.
// MODE "memory": once the window is on screen, waits, reads the resident set,
// hides the window as hiding it to the tray does, waits, reads it again, writes
// "rss_shown_kb=N rss_hidden_kb=M" to $GM_STARTUP_PROBE_OUT (else stderr) and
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

int SettleMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("GM_STARTUP_PROBE_SETTLE_MS", &ok);
    return ok && ms >= 0 ? ms : 2000;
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

class Probe : public QObject {
public:
    explicit Probe(bool memory) : m_memory(memory) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* target, QEvent* event) override {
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

    void Shown(QWindow* window) {
        if (!m_memory) {
            Finish(QByteArray());
        }
        QTimer::singleShot(SettleMs(), this, [this, window] {
            m_shownKb = ResidentKb();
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
            QTimer::singleShot(SettleMs(), this, [this] {
                Finish(QByteArrayLiteral("rss_shown_kb=") + QByteArray::number(m_shownKb) +
                       QByteArrayLiteral(" rss_hidden_kb=") + QByteArray::number(ResidentKb()) +
                       '\n');
            });
        });
    }

    bool m_memory;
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
        return new Probe(variant == QStringLiteral("memory"));
    }
};

#include "startup_probe.moc"

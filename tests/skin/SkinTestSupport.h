/*
 * Drives skin dialogs with synthetic mouse events and records how they react. A test builds a
 * RecordingDlg, adds controls, then calls the mouse helpers, which deliver through sendEvent, so
 * handlers have run and the records can be read as soon as the helper returns. The guards and
 * TempSkins change process-wide state in their constructors and put it back in their destructors,
 * so they belong in a test's local scope. Widgets need a QApplication before the first dialog is
 * built.
 */
#pragma once

#include "settings/Language.h"
#include "skin/ControlBase.h"
#include "skin/DlgBase.h"
#include "skin/SkinState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace gm::test {

struct SentMessage {
    std::uint32_t message;
    std::intptr_t first;
    std::intptr_t second;
    bool operator==(const SentMessage&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the three
// numbers instead of raw bytes.
inline void PrintTo(const SentMessage& m, std::ostream* os) {
    *os << "{" << m.message << ", " << m.first << ", " << m.second << "}";
}

// A dialog that records the messages its controls send and the repaints the
// routing asks for; the test adds the controls.
class RecordingDlg : public CDlgBase {
public:
    explicit RecordingDlg(QSize size = QSize(400, 300)) {
        SetWindowSize(size.width(), size.height());
        setFixedSize(size);
    }
    void DrawWindow(QPainter& p, const SkinRect& client) override {
        p.fillRect(client.ToQRect(), Qt::darkGray);
        DrawControls(p, client);
    }
    void InitUI(const SkinRect&) override {}
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override {
        // Recorded before the callback runs, so the callback already finds this message in the
        // list, and any message it triggers in turn lands after it.
        messages.push_back({message, first, second});
        if (onMessage) {
            onMessage(message, first, second);
        }
        return 0;
    }
    void RepaintRect(const SkinRect& rect) override {
        // Recorded first, then passed to the base class, so recording does not replace the normal
        // repaint.
        repaints.push_back(rect);
        CDlgBase::RepaintRect(rect);
    }
    void RepaintAll() override {
        ++wholeRepaints;
        CDlgBase::RepaintAll();
    }
    // Leaves onMessage installed; a test can clear the records after its setup and keep its
    // callback.
    void ClearRecords() {
        messages.clear();
        repaints.clear();
        wholeRepaints = 0;
    }
    // Messages with the given number only.
    std::vector<SentMessage> MessagesNumbered(std::uint32_t number) const {
        std::vector<SentMessage> out;
        for (const auto& m : messages) {
            if (m.message == number) {
                out.push_back(m);
            }
        }
        return out;
    }

    std::vector<SentMessage> messages;
    std::vector<SkinRect> repaints;
    int wholeRepaints = 0;
    std::function<void(std::uint32_t, std::intptr_t, std::intptr_t)> onMessage;
};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, QPoint global) {
    QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Qt reports no single button for a move; buttons held during a drag go in the other argument.
inline void Move(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
    SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, held, w->mapToGlobal(p));
}
inline void Press(QWidget* w, QPoint p) {
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, w->mapToGlobal(p));
}
// The state holds the buttons still down after the event, hence NoButton here where Press passes
// LeftButton.
inline void Release(QWidget* w, QPoint p) {
    SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, w->mapToGlobal(p));
}
inline void RightRelease(QWidget* w, QPoint p) {
    SendMouse(w, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton, w->mapToGlobal(p));
}
// Sends the double-click event alone. A real one comes after a press and release, which a test
// must send itself if the control depends on them.
inline void DoubleClick(QWidget* w, QPoint p) {
    SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, w->mapToGlobal(p));
}
inline void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

// Keeps the process-wide scale at a value for one test.
class ScaleGuard {
public:
    // The old value is saved in the initialiser list, before the body overwrites it, so nested
    // guards unwind correctly.
    explicit ScaleGuard(double scale) : m_saved(UiScale) { UiScale = scale; }
    ~ScaleGuard() { UiScale = m_saved; }

private:
    double m_saved;
};

// Starts one test from the initial shared choices and puts back what was
// there before.
class SkinStateGuard {
public:
    SkinStateGuard() : m_saved(SharedSkinState()) { SharedSkinState() = SkinState{}; }
    ~SkinStateGuard() { SharedSkinState() = m_saved; }

private:
    SkinState m_saved;
};

} // namespace gm::test

#include "skin/SkinImages.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace gm::test {

// A skins folder of solid-colour pictures made for one test.
class TempSkins {
public:
    TempSkins() {
        // The folder is switched before the cache is cleared, so later loads read from the
        // temporary folder rather than reuse earlier pictures.
        SetSkinFolder(m_dir.path());
        ClearSkinImageCache();
    }
    ~TempSkins() {
        // This body runs before m_dir is destroyed, so the skin folder setting has left the
        // directory by the time it is deleted.
        SetSkinFolder(QString());
        ClearSkinImageCache();
    }
    void Add(const QString& name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        // QImage::save creates no directories, so a name such as "mouse/a.png" needs its subfolder
        // made first.
        QDir().mkpath(QFileInfo(path).path());
        image.save(path);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace gm::test

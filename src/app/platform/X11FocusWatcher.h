#pragma once

// The program in front on the X server, told as its events arrive: the
// connection's descriptor is watched by the event loop, so nothing runs
// while focus stays where it is.

#include "app/ProgramFocusSource.h"

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace gm {

class X11ProgramFocus;

class CX11FocusWatcher final : public QObject, public CProgramFocusSource {
public:
    // display: the X server to ask; the DISPLAY variable when empty.
    explicit CX11FocusWatcher(std::string display = {}, QObject* parent = nullptr);
    ~CX11FocusWatcher() override;

    bool Watch(std::function<void(int pid)> observer, std::string* why) override;
    bool PickWindow(std::function<void(int pid)> picked) override;
    void CancelPick() override;

private:
    bool Connect(std::string* why);
    void Disconnect();
    void OnReadable();

    std::string m_display;
    std::unique_ptr<X11ProgramFocus> m_x11;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void(int)> m_observer;
    std::function<void(int)> m_picked;
    int m_lastPid = -1;
};

} // namespace gm

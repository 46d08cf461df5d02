#pragma once

// Which program is in front, for profiles that follow it. The platform layer
// provides it (the X server's record of the active window); tests feed it.

#include <functional>
#include <string>

namespace gm {

class CProgramFocusSource {
public:
    virtual ~CProgramFocusSource() = default;

    // Starts telling `observer` the pid of the program in front (0: no
    // window) at once and after every change; an empty observer stops. False
    // with the reason in *why when this desktop cannot tell.
    virtual bool Watch(std::function<void(int pid)> observer, std::string* why) = 0;

    // The next click on any window tells `picked` the pid of its program (0
    // when it cannot be told, -1 when the pick was given up). False when
    // the pointer cannot be taken.
    virtual bool PickWindow(std::function<void(int pid)> picked) = 0;
    virtual void CancelPick() = 0;
};

} // namespace gm

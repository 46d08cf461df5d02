#pragma once

// The program in front on an X server, read from the server itself on a
// connection of our own: the window manager names the active window in the
// root window's _NET_ACTIVE_WINDOW, and the server tells which process made a
// window. Our own connection keeps the root window's event mask of Qt's
// connection untouched, and works the same when Qt draws on Wayland and the
// games run on the desktop's X server for X11 programs.
//
// Nothing here polls: the caller watches Fd() and calls ReadEvents() when it
// is readable, so with focus unchanged the process does not wake.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace gm {

class X11ProgramFocus {
public:
    // Connects to `display` (the DISPLAY variable when null). Null with the
    // reason in *why when there is no X server to ask.
    static std::unique_ptr<X11ProgramFocus> Open(const char* display, std::string* why);
    ~X11ProgramFocus();
    X11ProgramFocus(const X11ProgramFocus&) = delete;
    X11ProgramFocus& operator=(const X11ProgramFocus&) = delete;

    int Fd() const;
    // The server went away (the session ends); nothing more will come.
    bool Broken() const;

    // Handles every queued event.
    struct Events {
        bool any = false;
        bool activeChanged = false;
        // A window was clicked while picking: its program's pid (0 when the
        // server cannot tell), or -1 when the pick was given up.
        std::optional<int> picked;
    };
    Events ReadEvents();

    // The pid of the program that owns the active window; 0 for no window.
    int ActivePid();
    // The process that made `window`: the server's record of the client
    // (X-Resource), else the window's _NET_WM_PID; 0 when neither says.
    int PidOfWindow(std::uint32_t window);

    // The next click anywhere picks the window under it, as xprop does: the
    // pointer is held with a cross until then, and Escape gives up. False
    // when another program holds the pointer.
    bool StartPicking();
    void StopPicking();
    bool Picking() const { return m_picking; }

private:
    explicit X11ProgramFocus(xcb_connection_t* connection, int screen);
    std::uint32_t Atom(const char* name);
    std::uint32_t ClientWindowBelow(std::uint32_t frame);

    xcb_connection_t* m_connection;
    std::uint32_t m_root = 0;
    std::uint32_t m_activeAtom = 0;
    std::uint32_t m_pidAtom = 0;
    std::uint32_t m_wmStateAtom = 0;
    bool m_hasResourceExtension = false;
    bool m_picking = false;
    std::uint32_t m_cursor = 0;
};

} // namespace gm

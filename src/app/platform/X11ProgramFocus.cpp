/*
 * Finds the process behind the active window of an X server, and lets the user pick a window with
 * a click. Open makes the connection and the constructor asks for property changes of the root
 * window; the caller waits on Fd, drains ReadEvents, and calls ActivePid when the active window
 * changed. StartPicking grabs the pointer, and the click or Escape that ends the pick comes out of
 * ReadEvents too. Calls that wait for a reply also read the socket, so events may already be
 * queued when Fd shows nothing to read.
 */
#include "app/platform/X11ProgramFocus.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace gm {
namespace {

// Replies are owned by the caller; this frees them on every path.
template <class T> struct Reply {
    T* value = nullptr;
    explicit Reply(T* v) : value(v) {}
    ~Reply() { std::free(value); }
    // A copy would free the same reply twice.
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

// The cursor font's cross, as xprop and xkill show while they wait.
constexpr std::uint16_t kCrossGlyph = 34;
// Escape under the evdev key codes every current X server uses.
constexpr std::uint8_t kEscapeKeycode = 9;

} // namespace

// Only a null display falls back to the DISPLAY variable; an empty string counts as no server. On
// failure the result is null and why, if given, holds the reason.
std::unique_ptr<X11ProgramFocus> X11ProgramFocus::Open(const char* display, std::string* why) {
    const char* name = display != nullptr ? display : std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        if (why) {
            *why = "there is no X server for X11 programs (DISPLAY is not set)";
        }
        return nullptr;
    }
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(name, &screen);
    // xcb_connect never returns null: a failed connection is an object in an error state, which
    // still has to be released with xcb_disconnect.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        if (why) {
            *why = std::string("the X server ") + name + " cannot be reached";
        }
        return nullptr;
    }
    return std::unique_ptr<X11ProgramFocus>(new X11ProgramFocus(connection, screen));
}

X11ProgramFocus::X11ProgramFocus(xcb_connection_t* connection, int screen)
    : m_connection(connection) {
    // The setup data lists the screens in order, and the display name chose one by number, so the
    // iterator steps forward that many times to reach its root window.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    m_root = it.data->root;
    m_activeAtom = Atom("_NET_ACTIVE_WINDOW");
    m_pidAtom = Atom("_NET_WM_PID");
    m_wmStateAtom = Atom("WM_STATE");

    // A request for an extension the server lacks would break the whole connection, so its
    // presence is checked before the version is asked. Versions 1.2 and 2.0 pass, 1.1 does not.
    if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_res_id);
        ext != nullptr && ext->present != 0) {
        Reply version(xcb_res_query_version_reply(
            connection, xcb_res_query_version(connection, 1, 2), nullptr));
        // Client ids with their processes came with version 1.2.
        m_hasResourceExtension =
            version && (version->server_major > 1 ||
                        (version->server_major == 1 && version->server_minor >= 2));
    }
    // Only the root window's property changes: the window manager writes
    // _NET_ACTIVE_WINDOW there on every focus change.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // xcb only buffers requests. Without the flush the server might not learn of the event mask
    // while the caller already waits on the descriptor.
    xcb_flush(connection);
}

X11ProgramFocus::~X11ProgramFocus() {
    StopPicking();
    xcb_disconnect(m_connection);
}

int X11ProgramFocus::Fd() const {
    return xcb_get_file_descriptor(m_connection);
}

bool X11ProgramFocus::Broken() const {
    // An xcb connection never recovers from an error, so once this is true a new object is needed.
    return xcb_connection_has_error(m_connection) != 0;
}

// The 0 asks the server to create a missing atom, so the id is valid even if no window manager has
// used the name yet. XCB_ATOM_NONE means that no reply came.
std::uint32_t X11ProgramFocus::Atom(const char* name) {
    Reply reply(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
}

// Empties the queue and merges what it finds: ten focus changes set activeChanged once, so the
// caller asks for the active process once. Any event sets any, even one that is otherwise ignored,
// so a caller can loop until it stays false.
X11ProgramFocus::Events X11ProgramFocus::ReadEvents() {
    Events events;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        events.any = true;
        // The top bit only marks events sent by another client; masking it off handles both kinds
        // alike. Errors of unchecked requests arrive with type 0 and fall through to the default.
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == m_root && notify->atom == m_activeAtom) {
                events.activeChanged = true;
            }
            break;
        }
        case XCB_BUTTON_PRESS: {
            // A press still queued after the pick ended must not pick again.
            if (!m_picking) {
                break;
            }
            const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
            // The child of the root under the pointer is the window
            // manager's frame; the program's window is inside it.
            const std::uint32_t client = press->child == XCB_WINDOW_NONE
                                             ? std::uint32_t{XCB_WINDOW_NONE}
                                             : ClientWindowBelow(press->child);
            StopPicking();
            // -1 means no window was picked, 0 a window whose process is unknown, and other values
            // are the process id.
            events.picked = client == XCB_WINDOW_NONE ? -1 : PidOfWindow(client);
            break;
        }
        case XCB_KEY_PRESS: {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (m_picking && press->detail == kEscapeKeycode) {
                StopPicking();
                events.picked = -1;
            }
            break;
        }
        default:
            break;
        }
        // The typed pointers above point into this block, so it is freed only after the switch.
        std::free(event);
    }
    return events;
}

// Returns 0 when there is no active window or its process is unknown. The length of 1 in the
// request counts 32-bit units, while the reply's length is in bytes, hence the check against 4.
int X11ProgramFocus::ActivePid() {
    Reply reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, m_activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.value) < 4) {
        return 0;
    }
    std::uint32_t window = 0;
    std::memcpy(&window, xcb_get_property_value(reply.value), sizeof window);
    return window == XCB_WINDOW_NONE ? 0 : PidOfWindow(window);
}

int X11ProgramFocus::PidOfWindow(std::uint32_t window) {
    // The server's own record comes first: it is the process that holds the
    // connection, while _NET_WM_PID is what the program wrote about itself
    // (wrong inside a sandbox's process namespace, missing in many games).
    if (m_hasResourceExtension) {
        // A window id is enough to name the client, as the server knows which connection created
        // each resource.
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        Reply reply(xcb_res_query_client_ids_reply(
            m_connection, xcb_res_query_client_ids(m_connection, 1, &spec), nullptr));
        if (reply) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply.value); it.rem > 0;
                 xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
                    xcb_res_client_id_value_value_length(it.data) >= 1) {
                    return static_cast<int>(*xcb_res_client_id_value_value(it.data));
                }
            }
        }
    }
    // Reached when the extension is missing, gives no reply, or lists no process id for the
    // client.
    Reply reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.value) < 4) {
        return 0;
    }
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(reply.value), sizeof pid);
    return static_cast<int>(pid);
}

std::uint32_t X11ProgramFocus::ClientWindowBelow(std::uint32_t frame) {
    // The first window, breadth first, that carries WM_STATE is the
    // program's; a window manager without frames leaves the frame itself.
    std::deque<std::uint32_t> queue{frame};
    // Each visit costs up to two round trips, so the limit bounds the wait on a large tree. For a
    // frame A with children B and C, where D inside B carries WM_STATE, the order is A, B, C, D
    // and D is returned.
    for (int visited = 0; !queue.empty() && visited < 256; ++visited) {
        const std::uint32_t window = queue.front();
        queue.pop_front();
        // Zero length is requested because only the type matters: it is none when the window lacks
        // the property.
        Reply state(xcb_get_property_reply(m_connection,
                                           xcb_get_property(m_connection, 0, window, m_wmStateAtom,
                                                            XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                                           nullptr));
        if (state && state->type != XCB_ATOM_NONE) {
            return window;
        }
        Reply tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        // The window may have gone since it was queued; the others are still searched.
        if (!tree) {
            continue;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.value);
        for (int i = 0; i < xcb_query_tree_children_length(tree.value); ++i) {
            queue.push_back(children[i]);
        }
    }
    return frame;
}

bool X11ProgramFocus::StartPicking() {
    if (m_picking) {
        return true;
    }
    const xcb_font_t font = xcb_generate_id(m_connection);
    xcb_open_font(m_connection, font, 6, "cursor");
    m_cursor = xcb_generate_id(m_connection);
    // In the cursor font the mask of a shape is the glyph after it, so 34 is drawn with mask 35,
    // black on white.
    xcb_create_glyph_cursor(m_connection, m_cursor, font, font, kCrossGlyph, kCrossGlyph + 1, 0, 0,
                            0, 0xffff, 0xffff, 0xffff);
    xcb_close_font(m_connection, font);
    // The grab keeps the click from the window under the pointer. Since the events are reported
    // relative to the root, the child in a press is a top-level window. The grab is refused while
    // another client holds the pointer, for example with an open menu.
    Reply grab(xcb_grab_pointer_reply(
        m_connection,
        xcb_grab_pointer(m_connection, 0, m_root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, m_cursor, XCB_CURRENT_TIME),
        nullptr));
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) {
        xcb_free_cursor(m_connection, m_cursor);
        m_cursor = 0;
        xcb_flush(m_connection);
        return false;
    }
    // Escape gives up; without the keyboard the click is the only way out.
    Reply keyboard(
        xcb_grab_keyboard_reply(m_connection,
                                xcb_grab_keyboard(m_connection, 0, m_root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    (void)keyboard;
    m_picking = true;
    xcb_flush(m_connection);
    return true;
}

// Does nothing unless a pick is running, so ReadEvents, the destructor and a cancelling caller can
// each call it without checking first.
void X11ProgramFocus::StopPicking() {
    if (!m_picking) {
        return;
    }
    m_picking = false;
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    if (m_cursor != 0) {
        xcb_free_cursor(m_connection, m_cursor);
    }
    m_cursor = 0;
    // Until the ungrab requests leave the buffer, the user's pointer and keyboard stay held.
    xcb_flush(m_connection);
}

} // namespace gm

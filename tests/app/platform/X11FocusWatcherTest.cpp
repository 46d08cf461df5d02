/*
 * Runs the focus watcher against a private X server and checks the process ids it reports. A
 * second connection acts as window manager and writes the active window to the root window; the
 * watcher sees the change and calls back with the pid of the window's maker, or 0 when no window
 * is active. The callback fills a list, and the tests wait on its length while Qt events are
 * processed. A further test covers the error texts when no server can be reached.
 */
#include "app/platform/X11FocusWatcher.h"

#include "XServerFixture.h"
#include "app/platform/X11ProgramFocus.h"

#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>
#include <xcb/xcb.h>

namespace gm {
namespace {

// This test plays the window manager: it makes windows and names the
// active one on the root window, as a window manager does on every focus change.
class FakeWindowManager {
public:
    // The order matters: the root window is read from the connection's setup data, and the atom
    // request needs the open connection too.
    explicit FakeWindowManager(const std::string& display) {
        m_c = xcb_connect(display.c_str(), nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_active = Atom("_NET_ACTIVE_WINDOW");
    }
    ~FakeWindowManager() { xcb_disconnect(m_c); }

    std::uint32_t NewWindow() {
        const std::uint32_t w = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // xcb buffers requests, so without the flush the server might not know the window when the
        // watcher asks about it.
        xcb_flush(m_c);
        return w;
    }
    // Replaces the property with one 32-bit window id. XCB_WINDOW_NONE is written as a value too,
    // so the property then exists and holds 0.
    void Activate(std::uint32_t window) {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, m_active, XCB_ATOM_WINDOW, 32, 1,
                            &window);
        xcb_flush(m_c);
    }
    // Another root property: the watcher must not mistake it for focus.
    void TouchOtherRootProperty() {
        const std::uint32_t value = 1;
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, Atom("_GM_TEST"), XCB_ATOM_CARDINAL,
                            32, 1, &value);
        xcb_flush(m_c);
    }

private:
    std::uint32_t Atom(const char* name) {
        // The 0 asks the server to create the atom if it does not exist yet, as on a fresh server
        // with no real window manager. The reply is allocated by xcb and has to be freed here.
        auto* r = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const std::uint32_t atom = r->atom;
        std::free(r);
        return atom;
    }
    xcb_connection_t* m_c;
    std::uint32_t m_root;
    std::uint32_t m_active;
};

TEST(X11FocusWatcherTest, TellsTheProgramOfEachActiveWindowAsItChanges) {
    if (!test::XServer::Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    // Declared first so that it is destroyed last, after the connections made to it.
    test::XServer server;
    ASSERT_FALSE(server.Display().empty());
    FakeWindowManager wm(server.Display());
    const std::uint32_t first = wm.NewWindow();

    CX11FocusWatcher watcher(server.Display());
    std::vector<int> heard;
    std::string why;
    ASSERT_TRUE(watcher.Watch([&](int pid) { heard.push_back(pid); }, &why)) << why;
    ASSERT_EQ(heard, std::vector<int>{0}); // no active window yet

    wm.Activate(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 2; }, 5000));
    // The server knows which process made the window: this one.
    EXPECT_EQ(heard.back(), static_cast<int>(::getpid()));

    // If this write were taken for a focus change, an extra entry would appear and either the last
    // value or the final count would be wrong.
    wm.TouchOtherRootProperty();
    wm.Activate(XCB_WINDOW_NONE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 5000));
    EXPECT_EQ(heard.back(), 0);
    // The list already has its three entries; the extra wait gives a late, unwanted fourth one
    // time to arrive.
    QTest::qWait(100);
    EXPECT_EQ(heard.size(), 3u);

    // Stopped, it hears nothing more.
    ASSERT_TRUE(watcher.Watch(nullptr, &why));
    wm.Activate(first);
    QTest::qWait(200);
    EXPECT_EQ(heard.size(), 3u);
}

// Needs no Xvfb, since neither display name leads to a server; both failures must be explained
// through the string argument.
TEST(X11FocusWatcherTest, WithoutAnXServerItSaysWhy) {
    CX11FocusWatcher watcher("/nonexistent/socket:7");
    std::string why;
    EXPECT_FALSE(watcher.Watch([](int) {}, &why));
    EXPECT_NE(why.find("cannot be reached"), std::string::npos) << why;

    std::string none;
    EXPECT_FALSE(X11ProgramFocus::Open("", &none));
    EXPECT_NE(none.find("no X server for X11 programs"), std::string::npos) << none;
}

} // namespace
} // namespace gm

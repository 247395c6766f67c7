/*
 * Lists, activates, minimizes and closes top-level windows over one lazily opened XCB connection,
 * kept until destruction. connect() opens it on first use and remembers a failure, so later calls
 * fail fast; each public method calls connect() before using connection_ and root_. Activation and
 * minimizing are client messages sent to the root window for the window manager, while closing
 * sends WM_DELETE_WINDOW to the window itself. Replies are held in Reply, which releases them with
 * free().
 */
#include "platform/x11/X11Windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tessaron::platform {

namespace {

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// ICCCM's IconicState, the WM_CHANGE_STATE value that asks for the window to be iconified.
constexpr quint32 kIconicState = 3;

}  // namespace

X11WindowSystem::~X11WindowSystem()
{
    // Disconnects only if connect() succeeded.
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11WindowSystem::connect()
{
    if (connection_)
        return true;
    // Connection is attempted once per object: after a failure triedConnect_ stays set, so a
    // display that appears later is not retried.
    if (triedConnect_)
        return false;
    triedConnect_ = true;
    if (qgetenv("DISPLAY").isEmpty())
        return false;
    int screenNumber = 0;
    // screenNumber receives the screen named by DISPLAY; for example, ":0.1" gives 1.
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // Even a failed xcb_connect can return a connection object flagged with an error, and that
    // object still has to be disconnected.
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps through the server's screens to the chosen one; running out of screens first is a
    // failure.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return false;
    }
    connection_ = c;
    root_ = it.data->root;
    return true;
}

// The reply itself is discarded as soon as it arrives; only the wait for it matters.
void X11WindowSystem::sync()
{
    // A round trip: the server has handled every request sent so far before we go on (a
    // short-lived caller that disconnects right after a flush can lose its events).
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool X11WindowSystem::available()
{
    // Besides answering, this opens the connection on first use.
    return connect();
}

quint32 X11WindowSystem::atom(const char* name)
{
    // Needs an open connection. only_if_exists is 0, so a missing atom is created; a failed reply
    // gives XCB_ATOM_NONE.
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
    return reply ? quint32(reply->atom) : quint32(XCB_ATOM_NONE);
}

std::vector<WindowInfo> X11WindowSystem::topLevelWindows()
{
    std::vector<WindowInfo> result;
    if (!connect())
        return result;
    const quint32 clientList = atom("_NET_CLIENT_LIST");
    const quint32 netWmName = atom("_NET_WM_NAME");
    const quint32 utf8String = atom("UTF8_STRING");
    const quint32 netWmPid = atom("_NET_WM_PID");

    std::vector<quint32> ids;
    {
        // Reads the window manager's client list from the root window, up to 65536 32-bit units.
        auto cookie = xcb_get_property(connection_, 0, root_, clientList, XCB_ATOM_WINDOW, 0, 1 << 16);
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) > 0) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
            // The value length is in bytes, so dividing by 4 gives the number of ids; for example,
            // 12 bytes means 3 windows.
            ids.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        }
    }
    // Without a client list, falls back to the root window's direct children, which include every
    // window mapped or not.
    if (ids.empty()) {
        auto cookie = xcb_query_tree(connection_, root_);
        Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(connection_, cookie, nullptr));
        if (reply) {
            const xcb_window_t* children = xcb_query_tree_children(reply.get());
            ids.assign(children, children + xcb_query_tree_children_length(reply.get()));
        }
    }

    for (quint32 id : ids) {
        WindowInfo info;
        info.id = id;
        {
            auto cookie = xcb_get_property(connection_, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024);
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
            if (reply) {
                const int length = xcb_get_property_value_length(reply.get());
                const char* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
                // "instance\0class\0"
                const QByteArray raw(data, length);
                const QList<QByteArray> parts = raw.split('\0');
                // Keeps the class half; for example, "editor\0Editor\0" gives "Editor".
                if (parts.size() >= 2)
                    info.wmClass = QString::fromLocal8Bit(parts.at(1));
            }
        }
        {
            auto cookie = xcb_get_property(connection_, 0, id, netWmName, utf8String, 0, 4096);
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
            if (reply && xcb_get_property_value_length(reply.get()) > 0) {
                info.caption = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                                 xcb_get_property_value_length(reply.get()));
            }
        }
        // Falls back to WM_NAME of any type, decoded in the local encoding, only when _NET_WM_NAME
        // gave nothing.
        if (info.caption.isEmpty()) {
            auto cookie = xcb_get_property(connection_, 0, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
            if (reply && xcb_get_property_value_length(reply.get()) > 0) {
                info.caption = QString::fromLocal8Bit(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                                      xcb_get_property_value_length(reply.get()));
            }
        }
        {
            auto cookie = xcb_get_property(connection_, 0, id, netWmPid, XCB_ATOM_CARDINAL, 0, 1);
            Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
            // pid keeps its default when the property is missing, not 32-bit, or empty.
            if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4)
                info.pid = *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        }
        result.push_back(info);
    }
    return result;
}

Status X11WindowSystem::activate(quint32 window)
{
    if (!connect())
        return Status::failure(QStringLiteral("No X display"));
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;  // a pager-like request
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sends _NET_ACTIVE_WINDOW to the root window with the substructure masks, so the window
    // manager receives it.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Without a window manager nobody answers that: raise and focus directly as well.
    const quint32 values[] = {XCB_STACK_MODE_ABOVE};
    // Mapping also shows a window that is unmapped, and raising is done by stack mode Above; focus
    // reverts to the pointer root if the window goes away.
    xcb_map_window(connection_, window);
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    // The round trip makes sure these requests reach the server before returning. Their errors are
    // not checked, so success is reported whenever connect() succeeded.
    sync();
    return Status::success();
}

Status X11WindowSystem::minimize(quint32 window)
{
    if (!connect())
        return Status::failure(QStringLiteral("No X display"));
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_CHANGE_STATE");
    event.data.data32[0] = kIconicState;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Only the window manager request is sent here; unlike activate, there is no direct fallback.
    sync();
    return Status::success();
}

Status X11WindowSystem::close(quint32 window)
{
    if (!connect())
        return Status::failure(QStringLiteral("No X display"));
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // A checked send to the window itself with no event mask goes to the window's owning client.
    // An invalid window id comes back as an X error.
    xcb_void_cookie_t cookie = xcb_send_event_checked(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                      reinterpret_cast<const char*>(&event));
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
        const int code = error->error_code;
        std::free(error);
        // For example, error code 3 for window 0x1a00005 gives "X error 3 closing window
        // 0x1a00005".
        return Status::failure(QStringLiteral("X error %1 closing window 0x%2").arg(code).arg(window, 0, 16));
    }
    // Success means only that the server accepted the message; what the window's owner does with
    // it is up to that client.
    return Status::success();
}

}  // namespace tessaron::platform

#include "platform/qt/window_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace panelsmith::platform::qt {

namespace {

// How long a window not yet shown waits for the window manager to say what it would put
// round it: window managers answer within milliseconds, and a machine loaded far past its
// cores within a fraction of a second. One that says nothing in that time leaves the
// window to be fitted once it shows.
constexpr std::chrono::milliseconds kFrameRequestWait{1000};
// How often the window's property is looked at meanwhile.
constexpr std::chrono::milliseconds kFrameRequestPoll{5};
// _NET_FRAME_EXTENTS: left, right, top, bottom, 32 bits each.
constexpr std::uint32_t kExtentCount = 4;
// The longest list of supported atoms read from the root window.
constexpr std::uint32_t kMostSupported = 4096;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// The values of `property` (CARDINAL or ATOM, 32 bits each) on `window`, at most `most`
// of them; none where the window has no such property of that type.
std::vector<std::uint32_t> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type, std::uint32_t most) {
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, most), nullptr));
    if (!reply || reply->type != type || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / sizeof(std::uint32_t)};
}

std::optional<QMargins> extentsOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents) {
    const std::vector<std::uint32_t> values = property(connection, window, extents, XCB_ATOM_CARDINAL, kExtentCount);
    if (values.size() != kExtentCount) return std::nullopt;
    const auto side = [&values](std::size_t at) { return static_cast<int>(values[at]); };
    return QMargins(side(0), side(2), side(1), side(3));
}

}  // namespace

std::optional<QMargins> windowManagerFrame(QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    if (auto known = extentsOf(connection, id, extents); known || window.isVisible()) return known;

    // Not shown yet: asked of the window manager, where it says it answers.
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry) return std::nullopt;
    const xcb_window_t root = geometry->root;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<std::uint32_t> supported =
        property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, kMostSupported);
    if (request == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = id;
    ask.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(connection);
    // The answer is a property of the window, which Qt's own reading of the connection
    // does not hand on: looked at until it comes.
    const auto until = std::chrono::steady_clock::now() + kFrameRequestWait;
    while (std::chrono::steady_clock::now() < until) {
        if (auto answer = extentsOf(connection, id, extents)) return answer;
        std::this_thread::sleep_for(kFrameRequestPoll);
    }
    return std::nullopt;
}

}  // namespace panelsmith::platform::qt

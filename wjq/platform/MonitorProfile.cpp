/*
 * Opens its own short-lived connection to the X server, finds the root window of the screen that
 * DISPLAY selects and copies the profile property from it. The output is emptied first and filled
 * only as the last step, so every failure leaves it empty.
 */
#include "platform/MonitorProfile.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace
{
constexpr std::uint32_t kMaxBytes = 64u << 20;

// xcb_connect returns an object even on failure, and that too must be disconnected, so the owner
// exists before the error check.
struct Connection
{
    xcb_connection_t* c;
    ~Connection() { xcb_disconnect(c); }
};
} // namespace

bool ReadMonitorProfile(QByteArray& bytes)
{
    bytes.clear();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    int screenNumber = 0;
    Connection connection{xcb_connect(display, &screenNumber)};
    if (xcb_connection_has_error(connection.c))
        return false;

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;
    const xcb_window_t root = screens.data->root;

    static const char kAtom[] = "_ICC_PROFILE";
    // The 1 asks for an existing atom only: without one the server answers XCB_ATOM_NONE instead
    // of creating it. Replies are malloc'ed, hence std::free.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.c, xcb_intern_atom(connection.c, 1, sizeof kAtom - 1, kAtom), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    // The length is counted in 32-bit units.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection.c,
                               xcb_get_property(connection.c, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                kMaxBytes / 4),
                               nullptr),
        &std::free);
    // Bytes left over mean the property exceeds kMaxBytes; a truncated profile is refused.
    if (!property || property->format != 8 || property->bytes_after != 0)
        return false;
    const int length = xcb_get_property_value_length(property.get());
    if (length <= 0)
        return false;
    bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())), length);
    return true;
}

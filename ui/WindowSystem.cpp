/*
 * Works around what the desktop's window system does with a window beyond Qt's portable calls. On
 * builds where both the program and Qt have xcb, an application-wide event filter writes an empty
 * _NET_WM_NAME onto each native window whose Qt title is empty, and Keep_Out_Of_Task_Bar appends
 * the skip-taskbar and skip-pager atoms to a window's _NET_WM_STATE. Without X11, or with no X11
 * connection, those two do nothing. Centring works everywhere, from the screen's available area
 * and the window's frame.
 */
#include "WindowSystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <QtGui/qguiapplication_platform.h>

#if defined(LUMIVERA_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#define LUMIVERA_X11 1
#endif

namespace lumi::ui {
namespace {

#ifdef LUMIVERA_X11
xcb_connection_t *X11_Connection()
{
    // Null when there is no application or it does not run on X11, which turns every X11 step
    // below into a no-op.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    // Only-if-exists is 0, so the server creates the atom if it lacks it; xcb allocates the reply,
    // which is freed here, and a failed request yields XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
#endif

// Qt writes the program's name as the window system's title of a window
// whose own title is empty; this writes the empty title back after it.
class EmptyTitleKeeper final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowTitleChange:
        case QEvent::WinIdChange:
        case QEvent::Show:
            break;
        default:
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        // internalWinId, unlike winId, never creates a native window, so windows without one are
        // skipped; the WinIdChange and Show cases blank the title once it exists.
        if (widget && widget->isWindow() && widget->internalWinId() != 0 && widget->windowTitle().isEmpty())
            Blank_Title(widget);
        // Every event is passed on, so Qt still handles title changes itself.
        return false;
    }

private:
    static void Blank_Title([[maybe_unused]] QWidget *window)
    {
#ifdef LUMIVERA_X11
        xcb_connection_t *connection = X11_Connection();
        if (!connection)
            return;
        const auto id = xcb_window_t(window->internalWinId());
        // Zero bytes in format 8 set the property to an empty UTF-8 string; the flush sends the
        // request now rather than at the connection's next flush.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_NAME"),
                            Atom(connection, "UTF8_STRING"), 8, 0, nullptr);
        xcb_flush(connection);
#endif
    }
};

}  // namespace

void Keep_Empty_Titles_Empty(QGuiApplication &app)
{
    // The static pointer makes a later call a no-op; the filter is a child of app and is deleted
    // with it.
    static EmptyTitleKeeper *keeper = nullptr;
    if (keeper)
        return;
    keeper = new EmptyTitleKeeper(&app);
    app.installEventFilter(keeper);
}

void Keep_Out_Of_Task_Bar([[maybe_unused]] QWidget *window)
{
#ifdef LUMIVERA_X11
    xcb_connection_t *connection = X11_Connection();
    if (!connection)
        return;
    // The state of a window not yet mapped is its own property; Qt adds its
    // states to it when the window is shown.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t states[2] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                  Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Append mode adds the two 32-bit atoms to whatever states the property already holds.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        2, states);
    xcb_flush(connection);
#endif
}

void Centre_On_Screen(QWidget *window)
{
    const QScreen *screen = window->isVisible() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window's position is that of its frame.
    const QSize frame = window->frameGeometry().size();
    // With an available area at (0,0) sized 1920×1040 and an 800×600 frame this moves to (560,
    // 220); a frame larger than the area gives a negative offset.
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

}  // namespace lumi::ui

/*
 * Writes an empty title into a top-level window's X11 name properties by talking to the X server
 * directly through the XCB connection that Qt's X11 native interface exposes. Atom resolves each
 * property name and type name to an atom; ShowEmptyTitle then replaces four properties with
 * zero-length values and flushes.
 */
#include "platform/vcl/WindowTitle.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace vcl {

namespace {
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // Passing 0 for only_if_exists makes the server create the atom when it does not exist yet.
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  // A failed request gives no reply; XCB_ATOM_NONE is answered then, and freeing the null reply
  // does nothing.
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}
}  // namespace

void ShowEmptyTitle(QWidget* window) {
  if (!window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created)) return;
  // Off X11 the native interface is null, so the function returns without touching the window.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->internalWinId());
  if (!id) return;
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  // The extended hints take UTF-8 text and are replaced with zero bytes of format 8.
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, name), utf8, 8, 0, nullptr);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  // Without the flush the requests could stay buffered in the connection until some later X
  // traffic.
  xcb_flush(connection);
}

}  // namespace vcl

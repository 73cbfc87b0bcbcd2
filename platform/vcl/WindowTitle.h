#pragma once
// A window's title as the window manager reads it.
class QWidget;

namespace vcl {

// Qt names a top-level window whose title is empty after the application in the title that
// window managers show (on X11, _NET_WM_NAME); this writes the empty title into every name
// property of the window, so that its title bar shows no text. Nothing for a window not yet
// created or on another platform.
void ShowEmptyTitle(QWidget* window);

}  // namespace vcl

#pragma once
#include <QStringList>

// Keeps Qt from loading OpenGL at start on Wayland, where nothing of the
// game is drawn with it. Qt 6.4 asks its GL buffer integration (EGL, Mesa,
// on many machines LLVM: some 50 MB) whether it may draw the window frames
// itself, as soon as the first window shows. Where the compositor draws the
// frames, that question is not needed: the program tells Qt to leave the
// frames to it. Where the compositor draws none (weston, GNOME), Qt keeps
// its own frames, and draws them through the program's own integration,
// which needs no OpenGL (DrawFramesWithoutOpenGl).
//
// Call before the application object is made. A player's own choice in
// QT_WAYLAND_DISABLE_WINDOWDECORATION or QT_WAYLAND_CLIENT_BUFFER_INTEGRATION
// stands; without a Wayland compositor nothing changes.
void StartWithoutOpenGl();

// Where Qt draws the window frames on Wayland, has it draw them without
// OpenGL: points Qt to the program's own buffer integration
// (game/waylandframes), in the first of folders that holds it. Only on the
// Qt it was built against, whose private interface it implements, and
// where the player named no integration of their own; elsewhere Qt keeps
// its own. Call once the application object is made, before any window
// shows.
void DrawFramesWithoutOpenGl(const QStringList& folders);

// Whether the Wayland compositor the program would connect to offers to
// draw the frames of its windows (the xdg-decoration protocol). False
// where there is none, or where the connection is one handed over by the
// parent (WAYLAND_SOCKET), which only Qt may take.
bool CompositorDrawsFrames();

#pragma once
// Whether the windowing system composites windows, so that a window with
// see-through pixels shows the live desktop beneath it.

// True on Wayland and on X11 with a compositing manager running; false on
// a plain X server and the offscreen platform. Windows keeps the copy of the
// screen: there a layered window's see-through pixels would let clicks
// through.
bool ScreenComposites();

#pragma once
// Whether the windowing system composites windows, so that a window with
// see-through pixels shows the live desktop beneath it.

// True on Wayland, on X11 with a compositing manager running, and on
// Windows; false on a plain X server and on the offscreen platform.
bool ScreenComposites();

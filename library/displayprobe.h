#pragma once
// Whether the platform that Qt would pick for a new application object
// can be opened. Qt ends the whole process when it cannot open its
// platform, and a foreign host would go with it, so the library asks
// first: the X server through its own client library, the Wayland
// compositor through its socket, as their client libraries connect.

bool CanOpenDisplay();

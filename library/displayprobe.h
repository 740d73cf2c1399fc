#pragma once
// Whether the platform that Qt would pick for a new application object
// can be opened. Qt ends the whole process when it cannot open its
// platform, and a foreign host would go with it, so the library asks
// first: the X server and the Wayland compositor each through its socket,
// as their client libraries connect, and each must answer within a bound
// (the X server a connection setup, the compositor one round trip): a
// server that takes the call and never answers would hold the caller.

bool CanOpenDisplay();

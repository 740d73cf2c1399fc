#pragma once
// Keeps Qt from starting a session bus where the user has none.
//
// Qt's accessibility bridge asks for the session bus when the application
// starts. With no bus address and no bus socket in the runtime folder, the
// bus library forks `dbus-launch --autolaunch`: every start then waits on
// it, a bus daemon outlives the program, and the forked child, which
// allocates before it runs the launcher, can hang for ever on a lock that
// another thread held at the fork, and the program's window never comes.
// Where the user has a bus, or has set an address of any kind, nothing
// changes. Call it first thing, before any thread starts.

#include <QByteArray>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>
#endif

inline constexpr char SessionBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// An address that no transport claims: connecting fails at once, quietly.
inline constexpr char NoSessionBus[] = "disabled:";

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

// The per-user bus the bus library looks for when no address is set.
inline bool HasRuntimeBusSocket()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    struct stat status {};
    return ::stat((runtime + "/bus").constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

inline void PreventSessionBusAutolaunch()
{
    if (qEnvironmentVariableIsSet(SessionBusVariable) || HasRuntimeBusSocket())
        return;
    qputenv(SessionBusVariable, NoSessionBus);
}

#else

// Elsewhere no session bus is asked for.
inline void PreventSessionBusAutolaunch() {}

#endif

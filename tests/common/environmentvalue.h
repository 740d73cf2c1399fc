#pragma once
// An environment variable's value for tests that compare one, with
// "unset" standing for a variable that is not there at all.

#include <QByteArray>
#include <QtGlobal>

inline QByteArray EnvironmentValue(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray("unset");
}

// Sets the variable to value, or takes it away for "unset".
inline void SetEnvironmentValue(const char* name, const QByteArray& value)
{
    if (value == "unset")
        qunsetenv(name);
    else
        qputenv(name, value);
}

#pragma once
// The library's one setting, read as it stands from the user's settings
// store: the registry key HKCU\Software\QULM\Tulvo on Windows, the file
// QULM/Tulvo.conf in the user's configuration folder elsewhere. A first
// read creates the store, empty, where it is missing.

#include <QString>

#include <stdexcept>

// A value that is there but is not a string (a number or bytes stored by
// another program).
class TSettingTypeError : public std::runtime_error {
public:
    explicit TSettingTypeError(const QString& name);
};

// The string stored under name, as it stands, or an empty string when
// there is none. Throws TSettingTypeError for a value of another type.
QString ReadSetting(const QString& name);

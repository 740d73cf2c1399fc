#pragma once
// A settings file of the INI form that QSettings writes, read as it stands:
// a value is the text after the first '=' of its line, with nothing
// trimmed, unquoted, unescaped or decoded.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The value of `key` among the keys that belong to no group: those of the
// section [General] (in any letter case) and those before the first
// section. Blanks around a key do not count; where a key stands more than
// once, its last line wins.
std::optional<QByteArray> RawIniValue(QByteArrayView contents, QByteArrayView key);

// Whether QSettings would take the value for one stored from another type
// than a string: "@ByteArray(...)", "@Variant(...)" and the like.
bool MarksAnotherType(QByteArrayView value);

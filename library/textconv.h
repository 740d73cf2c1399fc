#pragma once
// Text as callers hand it to the library, and the one comparison it makes.

#include <QString>
#include <QStringView>

// A caller's zero-terminated Windows-1251 string as shown: a null pointer
// is an empty text, and every kind of line break ("\r\n", "\n\r", a lone
// CR or LF, VT, FF and the Unicode separators) becomes one '\n'.
QString DecodeCallerText(const char* bytes);

// Equal when the texts differ at most in the case of the ASCII letters
// a-z; no other letter is folded and nothing is trimmed.
bool SameTextAsciiCase(QStringView a, QStringView b);

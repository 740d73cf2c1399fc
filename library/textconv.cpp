/*
 * Turns a caller's bytes into text with uniform line breaks, decoding first so that the breaks are
 * sought among UTF-16 characters rather than bytes, and compares texts with ASCII letters folded.
 */
#include "library/textconv.h"

#include "common/cp1251.h"

#include <algorithm>

namespace {

bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\r': case u'\v': case u'\f':
    case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

QString NormaliseLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!IsLineBreak(c)) {
            out += c;
            continue;
        }
        out += QLatin1Char('\n');
        // CR LF and LF CR are one break each, however they are paired.
        const bool pairs = i + 1 < text.size()
            && ((c == u'\r' && text.at(i + 1) == u'\n') || (c == u'\n' && text.at(i + 1) == u'\r'));
        if (pairs)
            ++i;
    }
    return out;
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

} // namespace

QString DecodeCallerText(const char* bytes)
{
    if (!bytes)
        return QString();
    return NormaliseLineBreaks(FromCp1251(QByteArray(bytes)));
}

bool SameTextAsciiCase(QStringView a, QStringView b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a holds.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](QChar x, QChar y) { return AsciiUpper(x.unicode()) == AsciiUpper(y.unicode()); });
}

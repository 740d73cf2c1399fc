/*
 * Looks a key up in the raw bytes of an INI text in one pass, with each section header switching
 * on or off whether the keys after it count, and separately tests a value for the written form of
 * a non-string type.
 */
#include "library/rawini.h"

namespace {

// Lines end at LF or CR, so a file written on Windows reads the same.
template <class TVisit>
void ForEachLine(QByteArrayView contents, TVisit visit)
{
    qsizetype start = 0;
    // The index runs one past the last byte, so a final line without a line end is visited too. CR
    // LF yields an extra empty line, which has no '=' and is passed over.
    for (qsizetype at = 0; at <= contents.size(); ++at)
        if (at == contents.size() || contents[at] == '\n' || contents[at] == '\r') {
            visit(contents.sliced(start, at - start));
            start = at + 1;
        }
}

// A line "[name]": whether the keys after it belong to no group.
bool OpensGeneralSection(QByteArrayView line)
{
    const qsizetype close = line.indexOf(']');
    // Without a closing bracket the name runs to the end of the line.
    const QByteArrayView name = line.sliced(1, (close < 0 ? line.size() : close) - 1).trimmed();
    return name.compare("General", Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QByteArray> RawIniValue(QByteArrayView contents, QByteArrayView key)
{
    std::optional<QByteArray> value;
    bool general = true;
    ForEachLine(contents, [&](QByteArrayView line) {
        if (line.trimmed().startsWith('[')) {
            general = OpensGeneralSection(line.trimmed());
            return;
        }
        const qsizetype equals = line.indexOf('=');
        if (general && equals >= 0 && line.first(equals).trimmed() == key)
            value = line.sliced(equals + 1).toByteArray();
    });
    return value;
}

bool MarksAnotherType(QByteArrayView value)
{
    if (!value.startsWith('@') || !value.endsWith(')'))
        return false;
    for (const char* mark : {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("})
        if (value.startsWith(mark))
            return true;
    return false;
}

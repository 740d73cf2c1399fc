#include "cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToCp1251(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Encoding one code point at a time lets an unmappable one become '?'
    // instead of the converter's substitution byte.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder encoder("windows-1251");
        const QByteArray bytes = encoder.encode(QStringView(text).mid(i, len));
        out += encoder.hasError() || bytes.isEmpty() ? QByteArray("?") : bytes;
        i += len;
    }
    return out;
}

QString FromCp1251(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

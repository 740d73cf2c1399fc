#pragma once
// Text crosses the program's borders (the results file, the message
// library's export) as Windows-1251 bytes; inside it is QString.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

// A character with no Windows-1251 form becomes '?'.
inline QByteArray ToCp1251(const QString& text)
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

inline QString FromCp1251(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1251");
    if (decoder.isValid())
        return decoder.decode(bytes);
    // A Qt built without the converter still shows the ASCII part.
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += static_cast<unsigned char>(b) < 0x80 ? QChar(QLatin1Char(b)) : QChar(QChar::ReplacementCharacter);
    return out;
}

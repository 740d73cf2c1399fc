#pragma once
// Text crosses the program's borders (the results file, the message
// library) as Windows-1251 bytes; inside it is QString.

#include <QByteArray>
#include <QString>

// A character with no Windows-1251 form becomes '?'.
QByteArray ToCp1251(const QString& text);
QString FromCp1251(const QByteArray& bytes);

#pragma once
// Qt's own strings (dialog buttons, the line edit's menu) in Russian, as the
// rest of the interface is, from the translations Qt is installed with.

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Loads qtbase_ru into translator and installs it in the running
// application; false, and Qt stays in English, where it is not installed.
inline bool InstallQtRussian(QTranslator& translator)
{
    // No QStringLiteral: the message library that calls this is unloaded
    // after every message, and a literal's text would go with it.
    const bool loaded = translator.load(QLocale(QLocale::Russian, QLocale::Russia), QString::fromLatin1("qtbase"),
                                        QString::fromLatin1("_"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return loaded && QCoreApplication::installTranslator(&translator);
}

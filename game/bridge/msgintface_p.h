#pragma once
// The inside of the message bridge: where it looks for the library, and the
// message routine with that search given, so that tests can point it at a
// library of their own.

#include <QString>
#include <QStringList>

// The folders where the library is looked for: the program's folder, then
// the library folder of the installed tree, given relative to the
// program's folder.
QStringList VestelSearchFolders(const QString& programFolder);

// ShowGameMessage looking in folders, in order, and nowhere else; a folder
// that is not an absolute path is passed over.
void ShowGameMessageFrom(const QStringList& folders, const QString& text);

#pragma once
// Where the program looks for its own libraries (the message library, Qt
// plugins of its own): its own folder, as in the build tree and on Windows,
// then the private folder of an installed tree, found from its own.

#include <QString>
#include <QStringList>

QStringList ProgramLibraryFolders(const QString& programFolder);

#pragma once
// The inside of the message bridge: the message routine with the folders it
// looks for the library in given (the program's are ProgramLibraryFolders),
// so that tests can point it at a library of their own.

#include <QString>
#include <QStringList>

// ShowGameMessage looking in folders, in order, and nowhere else; a folder
// that is not an absolute path is passed over.
void ShowGameMessageFrom(const QStringList& folders, const QString& text);

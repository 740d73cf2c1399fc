/*
 * Builds the library search list without checking that either folder exists.
 */
#include "game/programfolders.h"

#include <QDir>

QStringList ProgramLibraryFolders(const QString& programFolder)
{
    // cleanPath folds any ".." textually, leaving symbolic links unresolved.
    return {programFolder,
            QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral(KELVORA_PRIVATE_LIBDIR_FROM_BINDIR)))};
}

#include "game/bridge/msgintface.h"

#include "game/bridge/msgintface_p.h"

#include "common/cp1251.h"
#include "game/bridge/apptitle.h"
#include "game/programfolders.h"
#include "library/vestel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QString VestelFileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("vestel.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libvestel.dylib");
#else
    return QStringLiteral("libvestel.so");
#endif
}

// The library, loaded for one message and unloaded when this goes, however
// the call into it ends.
class TLoadedVestel {
public:
    explicit TLoadedVestel(const QStringList& folders)
    {
#ifdef Q_OS_WIN
        // Keeps the current directory out of the search for the libraries
        // that vestel itself needs.
        SetDllDirectoryW(L"");
#endif
        // Only by an absolute path: a bare name would go through the
        // platform's search, where an empty element of LD_LIBRARY_PATH
        // stands for the current directory.
        for (const QString& folder : folders) {
            if (!QDir::isAbsolutePath(folder))
                continue;
            const QString path = QDir(folder).absoluteFilePath(VestelFileName());
            if (QFileInfo::exists(path) && Load(path))
                return;
        }
    }
    ~TLoadedVestel()
    {
        if (Library.isLoaded())
            Library.unload();
    }
    TLoadedVestel(const TLoadedVestel&) = delete;
    TLoadedVestel& operator=(const TLoadedVestel&) = delete;

    ShowVestelProc Export()
    {
        // resolve() would otherwise try to load a library that is not there.
        if (!Library.isLoaded())
            return nullptr;
        return reinterpret_cast<ShowVestelProc>(Library.resolve("showvestel"));
    }

private:
    bool Load(const QString& name)
    {
        Library.setFileName(name);
        return Library.load();
    }

    QLibrary Library;
};

// False when the export ended by an exception. The exception is gone
// before the library is unloaded, as its code may live there.
bool CallShowVestel(ShowVestelProc show, const QString& text) noexcept
{
    try {
        show(ToCp1251(text).constData(), nullptr, 0xFF0000, 0x00FFFF, 16);
        return true;
    } catch (...) {
        return false;
    }
}

// The game's texts break their lines with LF CR, as the message library
// expects; the plain box would show that pair as two breaks.
QString WithSingleLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
}

void ShowPlainMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), WithSingleLineBreaks(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void ShowGameMessageFrom(const QStringList& folders, const QString& text)
{
    bool shown = false;
    {
        TLoadedVestel vestel(folders);
        if (const ShowVestelProc show = vestel.Export())
            shown = CallShowVestel(show, text);
    }
    if (!shown)
        ShowPlainMessage(text);
}

void ShowGameMessage(const QString& text)
{
    ShowGameMessageFrom(ProgramLibraryFolders(QCoreApplication::applicationDirPath()), text);
}

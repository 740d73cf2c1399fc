#include "common/qttranslation.h"
#include "common/sessionbus.h"
#include "game/bridge/apptitle.h"
#include "game/fontwarmup.h"
#include "game/glfreestart.h"
#include "game/mallocarena.h"
#include "game/programfolders.h"
#include "game/splash/ULOGO.h"
#include "game/window/deferredicons.h"
#include "game/window/iconstyle.h"
#include "game/window/unshapedtext.h"
#include "game/window/USEA.h"
#include "resources/artpixmap.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int main(int argc, char* argv[])
{
    KeepTwoMallocArenas();
    PreventSessionBusAutolaunch();
    // The fonts' configuration loads while the display is connected, and the
    // pictures decode while the splash is built.
    TFontWarmUp fonts;
    StartWithoutOpenGl();
    QApplication app(argc, argv);
    DrawFramesWithoutOpenGl(ProgramLibraryFolders(QCoreApplication::applicationDirPath()));
    fonts.Wait();
    // Before any window: a style set later would repolish every widget.
    QApplication::setStyle(new TDeferredIconStyle);
    TSharedIconStyle::Install();
    DecodeArtAhead(app.devicePixelRatio());
    PreferUnshapedText();
    // The interface is Russian whatever the player's locale: Qt's own
    // buttons and menus too.
    QTranslator qtRussian;
    InstallQtRussian(qtRussian);
    // The splash comes first, so the player sees something while the main
    // window is being built. The main window, its native window too, is
    // built while the window system maps the splash; the splash is then
    // painted as soon as it is mapped, before the main window shows.
    OpenSplash();
    SetApplicationTitle(QStringLiteral("Бурунец"));
    app.setWindowIcon(QIcon(LoadArtPixmap(QStringLiteral("icon"))));
    TFSEA window;
    window.winId();
    PaintSplashAtOnce();
    window.show();
    return app.exec();
}

#include "game/splash/ULOGO.h"
#include "game/window/USEA.h"
#include "game/bridge/apptitle.h"
#include "common/qttranslation.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The interface is Russian whatever the player's locale: Qt's own
    // buttons and menus too.
    QTranslator qtRussian;
    InstallQtRussian(qtRussian);
    // The splash comes first, so the player sees something while the main
    // window is being built.
    ShowSplash();
    SetApplicationTitle(QStringLiteral("Бурунец"));
    app.setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    TFSEA window;
    window.show();
    return app.exec();
}

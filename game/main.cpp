#include "USEA.h"
#include "apptitle.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    SetApplicationTitle(QStringLiteral("Бурунец"));
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    TFSEA window;
    window.show();
    return app.exec();
}

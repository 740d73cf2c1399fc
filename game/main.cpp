#include "apptitle.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    SetApplicationTitle(QStringLiteral("Бурунец"));
    QApplication app(argc, argv);
    return 0;
}

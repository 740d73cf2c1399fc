// The floor: what any Qt program pays to show a main window with one menu.
// The start-up figures of the game are measured against it.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Файл"));
    menu->addAction(QStringLiteral("Выход"), &app, &QApplication::quit);
    window.resize(416, 300);
    window.show();
    return app.exec();
}

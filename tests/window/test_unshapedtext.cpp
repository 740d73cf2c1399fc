// Once the program prefers unshaped text, every font of its windows does:
// the application's font keeps the desktop's family and size and adds the
// preference, and the fonts the windows make for themselves, with a family,
// a size or a weight of their own, inherit it.
#include "game/splash/ULOGO.h"
#include "game/window/unshapedtext.h"
#include "tests/window/fakespeaker.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

bool Unshaped(const QFont& font)
{
    return font.styleStrategy() & QFont::PreferNoShaping;
}

// Every widget of window, the window too, whose font does not prefer
// unshaped text, by its class and object name.
QStringList ShapedWidgets(QWidget& window)
{
    QStringList shaped;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (const QWidget* widget : widgets)
        if (!Unshaped(widget->font()))
            shaped << QString::fromLatin1(widget->metaObject()->className()) + ' ' + widget->objectName();
    return shaped;
}

} // namespace

class TestUnshapedText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFont desktop = QApplication::font();
        desktop.setStyleStrategy(QFont::PreferAntialias);
        QApplication::setFont(desktop);
        Desktop = desktop;
        PreferUnshapedText();
    }

    void applicationFontKeepsTheDesktops()
    {
        const QFont font = QApplication::font();
        QVERIFY(Unshaped(font));
        QVERIFY(font.styleStrategy() & QFont::PreferAntialias);
        QCOMPARE(font.family(), Desktop.family());
        QCOMPARE(font.pointSizeF(), Desktop.pointSizeF());
        PreferUnshapedText(); // once more changes nothing
        QCOMPARE(QApplication::font(), font);
    }

    void fontsMadeAfterwardsInherit_data()
    {
        QTest::addColumn<QFont>("font");
        QFont own;
        QTest::newRow("a plain QFont") << own;
        QFont family(QStringLiteral("DejaVu Sans"), 14);
        QTest::newRow("a family and size of its own") << family;
        QFont bold;
        bold.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
        bold.setPixelSize(19);
        bold.setBold(true);
        QTest::newRow("families, pixels and bold") << bold;
    }

    void fontsMadeAfterwardsInherit()
    {
        QFETCH(QFont, font);
        QLabel label(QStringLiteral("Бурунец"));
        label.setFont(font);
        QVERIFY(Unshaped(label.font()));
    }

    void everyWindowsWidgets_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << QStringLiteral("main");
        QTest::newRow("splash") << QStringLiteral("splash");
    }

    void everyWindowsWidgets()
    {
        QFETCH(QString, window);
        if (window == QLatin1String("main")) {
            TTestWindow w;
            QCOMPARE(ShapedWidgets(w), QStringList());
        } else {
            ShowSplash();
            QVERIFY(SplashForm);
            const QStringList shaped = ShapedWidgets(*SplashForm);
            CloseSplash();
            QCOMPARE(shaped, QStringList());
        }
    }

private:
    QFont Desktop;
};

QTEST_MAIN(TestUnshapedText)
#include "test_unshapedtext.moc"

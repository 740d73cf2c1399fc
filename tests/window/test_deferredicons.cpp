// The application's style asks its base style for the extension buttons'
// arrows only once one is drawn, and for every other icon at once.
#include "game/window/deferredicons.h"

#include <QApplication>
#include <QCommonStyle>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleFactory>
#include <QTest>

namespace {

// A base style that counts the icons asked of it and draws each in red.
class TCountingStyle : public QCommonStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* = nullptr, const QWidget* = nullptr) const override
    {
        ++Asked[which];
        QPixmap red(16, 16);
        red.fill(Qt::red);
        return QIcon(red);
    }

    mutable QHash<StandardPixmap, int> Asked;
};

} // namespace

class TestDeferredIcons : public QObject {
    Q_OBJECT

private slots:
    void ArrowAskedOnlyWhenDrawn_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    }

    void ArrowAskedOnlyWhenDrawn()
    {
        QFETCH(int, which);
        const auto arrow = QStyle::StandardPixmap(which);
        auto* base = new TCountingStyle;
        TDeferredIconStyle style(base);

        const QIcon icon = style.standardIcon(arrow);
        QVERIFY(!icon.isNull());
        QCOMPARE(base->Asked.value(arrow), 0);

        const QImage drawn = icon.pixmap(16, 16).toImage();
        QCOMPARE(base->Asked.value(arrow), 1);
        QCOMPARE(drawn.pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(icon.pixmap(32, 32).toImage().pixelColor(4, 4), QColor(Qt::red));
        QCOMPARE(base->Asked.value(arrow), 1);
    }

    void OtherIconsAskedAtOnce()
    {
        auto* base = new TCountingStyle;
        TDeferredIconStyle style(base);
        const QIcon warning = style.standardIcon(QStyle::SP_MessageBoxWarning);
        QCOMPARE(base->Asked.value(QStyle::SP_MessageBoxWarning), 1);
        QCOMPARE(warning.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    }

    // The case it is made for: a main window's menu bar asks for nothing.
    void MenuBarAsksForNoArrow()
    {
        auto* base = new TCountingStyle;
        QApplication::setStyle(new TDeferredIconStyle(base));
        {
            QMainWindow window;
            window.menuBar()->addMenu(QStringLiteral("Файл"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QCOMPARE(base->Asked.value(QStyle::SP_ToolBarHorizontalExtensionButton), 0);
        QApplication::setStyle(QStringLiteral("Fusion"));
    }

    // Styles made from the application's, as the menu bar's own proxy is,
    // get the proxied style, not an unnamed proxy.
    void StyleNameSeenThroughTheProxy()
    {
        QApplication::setStyle(new TDeferredIconStyle(QStyleFactory::create(QStringLiteral("Windows"))));
        QCOMPARE(ApplicationStyleName().toLower(), QStringLiteral("windows"));
        QApplication::setStyle(QStringLiteral("Fusion"));
        QCOMPARE(ApplicationStyleName().toLower(), QStringLiteral("fusion"));
    }
};

QTEST_MAIN(TestDeferredIcons)
#include "test_deferredicons.moc"

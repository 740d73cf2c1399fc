// The application object the library makes for a host without one: Qt's
// own strings in Russian while the call lasts, nothing left after it.

#include "library/hostapp.h"

#include <QApplication>
#include <QTest>

class TestVestelHostApp : public QObject {
    Q_OBJECT
private slots:
    void ownApplicationSpeaksRussian()
    {
        QVERIFY(!QCoreApplication::instance());
        {
            const THostApplication host;
            QVERIFY(host.CanShowWindows());
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
            QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Копировать"));
        }
        QVERIFY(!QCoreApplication::instance());
    }
};

QTEST_APPLESS_MAIN(TestVestelHostApp)
#include "test_vestel_hostapp.moc"

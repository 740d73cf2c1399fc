// The library's settings reader against settings files as other programs
// may have left them.

#include "library/mainreg.h"
#include "tests/library/settingssandbox.h"

#include <QTest>

class TestVestelSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_FILE_SETTINGS(); }

    void readsTheStoredString_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("wrongType");
        QTest::addColumn<QString>("value");
        QTest::newRow("no file") << QByteArray() << false << QString();
        QTest::newRow("no such value") << QByteArray("[General]\nOther=Yes\n") << false << QString();
        QTest::newRow("plain") << QByteArray("[General]\nModern=Yes\n") << false << QStringLiteral("Yes");
        QTest::newRow("leading blank kept") << QByteArray("[General]\nModern=\" Yes\"\n") << false
                                            << QStringLiteral(" Yes");
        QTest::newRow("trailing blank kept") << QByteArray("[General]\nModern=\"Yes \"\n") << false
                                             << QStringLiteral("Yes ");
        QTest::newRow("number is text here") << QByteArray("[General]\nModern=1\n") << false
                                             << QStringLiteral("1");
        QTest::newRow("empty") << QByteArray("[General]\nModern=\n") << false << QString();
        QTest::newRow("damaged file") << QByteArray("\x01\xFF[[[\n=\n") << false << QString();
        QTest::newRow("list") << QByteArray("[General]\nModern=Yes, No\n") << true << QString();
        QTest::newRow("bytes") << QByteArray("[General]\nModern=@ByteArray(Yes)\n") << true << QString();
        QTest::newRow("point") << QByteArray("[General]\nModern=@Point(1 2)\n") << true << QString();
    }
    void readsTheStoredString()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, wrongType);
        QFETCH(QString, value);
        TSettingsSandbox sandbox;
        if (!settings.isNull())
            sandbox.Store(settings);
        if (wrongType) {
            QVERIFY_THROWS_EXCEPTION(TSettingTypeError, ReadSetting(QStringLiteral("Modern")));
            return;
        }
        QCOMPARE(ReadSetting(QStringLiteral("Modern")), value);
    }

    // The file store has no empty key to make; a read leaves it untouched.
    void readingWritesNothing()
    {
        TSettingsSandbox sandbox;
        QCOMPARE(ReadSetting(QStringLiteral("Modern")), QString());
        QVERIFY(!QFileInfo::exists(sandbox.FilePath()));
    }
};

QTEST_MAIN(TestVestelSettings)
#include "test_vestel_settings.moc"

/*
 * Checks the conversion between QString and Windows-1251 bytes in both directions. Rows of text
 * and bytes fix particular characters, and one sweep over the byte values checks that decoding and
 * encoding undo each other.
 */
#include "common/cp1251.h"

#include <QTest>

class TestCp1251 : public QObject {
    Q_OBJECT
private slots:
    void encodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("NEMO 1") << QByteArray("NEMO 1");
        QTest::newRow("cyrillic") << QStringLiteral("НЕМО ёЁ") << QByteArray("\xCD\xC5\xCC\xCE \xB8\xA8");
        QTest::newRow("unmappable") << QStringLiteral("a★b") << QByteArray("a?b");
        // The four UTF-8 bytes are one character, U+1F6A2, held by QString as two code units; it
        // must give one question mark, not two.
        QTest::newRow("astral") << QString::fromUtf8("x\xF0\x9F\x9A\xA2y") << QByteArray("x?y");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToCp1251(text), bytes);
    }
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("NEMO 1") << QStringLiteral("NEMO 1");
        QTest::newRow("capitals") << QByteArray("\xC0\xDF\xA8") << QStringLiteral("АЯЁ");
        QTest::newRow("small letters") << QByteArray("\xE0\xFF\xB8") << QStringLiteral("аяё");
        QTest::newRow("signs") << QByteArray("\x80\x88\x96\xB9\xA0") << QStringLiteral("Ђ€–№\u00A0");
        QTest::newRow("unassigned") << QByteArray("\x98") << QStringLiteral("\u0098");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FromCp1251(bytes), text);
        // Encoding back makes each row test both directions; the unassigned byte 98 too must
        // survive, as U+0098.
        QCOMPARE(ToCp1251(text), bytes);
    }
    void roundTripsEveryMappableByte()
    {
        QByteArray all;
        // Bytes 1 to 255 without 98 make 254 in all.
        for (int b = 1; b < 256; ++b)
            if (b != 0x98) // the one byte Windows-1251 leaves undefined
                all += char(b);
        QCOMPARE(ToCp1251(FromCp1251(all)), all);
    }
};

QTEST_APPLESS_MAIN(TestCp1251)
#include "test_cp1251.moc"

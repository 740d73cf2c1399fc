// Callers' texts as the window shows them: Windows-1251 decoded, a null
// pointer empty, every kind of line break one new line.

#include "library/textconv.h"

#include <QTest>

// Runs byte strings through DecodeCallerText and compares the result with the text expected,
// covering the Windows-1251 decoding, a null pointer, and the ways line feeds and carriage returns
// combine. The function is called on plain bytes with no window involved, so the main below starts
// without an application object.
class TestVestelText : public QObject {
    Q_OBJECT
private slots:
    void decodesCallerText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("shown");
        // constData() of a null QByteArray still points at a terminating zero, so the null pointer
        // needs a column of its own.
        QTest::newRow("null pointer") << QByteArray() << true << QString();
        QTest::newRow("empty") << QByteArray("") << false << QString();
        QTest::newRow("Cyrillic") << QByteArray("\xCD\xC5\xCC\xCE \xB8\xA8 \xDF") << false
                                  << QStringLiteral("НЕМО ёЁ Я");
        // 0x85 is the ellipsis in Windows-1251, not a line break.
        QTest::newRow("ellipsis") << QByteArray("\xD2\xFB\x85") << false << QStringLiteral("Ты…");
        QTest::newRow("LF CR") << QByteArray("a\n\rb") << false << QStringLiteral("a\nb");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << false << QStringLiteral("a\nb");
        QTest::newRow("lone CR") << QByteArray("a\rb") << false << QStringLiteral("a\nb");
        // Pairs are taken from the left: LF CR, LF CR gives two breaks, while joining the CR LF in
        // the middle first would leave three.
        QTest::newRow("two LF CR") << QByteArray("a\n\r\n\rb") << false << QStringLiteral("a\n\nb");
        QTest::newRow("two CR LF") << QByteArray("a\r\n\r\nb") << false << QStringLiteral("a\n\nb");
        QTest::newRow("LF LF") << QByteArray("a\n\nb") << false << QStringLiteral("a\n\nb");
        QTest::newRow("CR CR") << QByteArray("a\r\rb") << false << QStringLiteral("a\n\nb");
        // Three characters hold one pair and one single, so two breaks come out.
        QTest::newRow("LF CR LF") << QByteArray("a\n\r\nb") << false << QStringLiteral("a\n\nb");
        QTest::newRow("vertical tab, form feed") << QByteArray("a\vb\fc") << false << QStringLiteral("a\nb\nc");
        QTest::newRow("break at both ends") << QByteArray("\r\na\n\r") << false << QStringLiteral("\na\n");
        QTest::newRow("markup") << QByteArray("<b>x</b>") << false << QStringLiteral("<b>x</b>");
    }
    void decodesCallerText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isNull);
        QFETCH(QString, shown);
        QCOMPARE(DecodeCallerText(isNull ? nullptr : bytes.constData()), shown);
    }
};

QTEST_APPLESS_MAIN(TestVestelText)
#include "test_vestel_text.moc"

// The library's settings reader against settings files as other programs
// may have left them.

#include "library/mainreg.h"
#include "tests/library/settingssandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Writes raw bytes into a settings file, calls ReadSetting on it and checks three things: the
// string returned, whether TSettingTypeError is thrown, and what the file holds afterwards. The
// rows pair a file's contents with the expected outcome, and the test function builds a fresh
// TSettingsSandbox for each row before it reads, so no row sees the file of another. A last test
// puts a folder where the file belongs, to cover a store that cannot be opened.
class TestVestelSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots; a failure or a skip in it keeps them from
    // running.
    void initTestCase() { REQUIRE_FILE_SETTINGS(); }

    // What stands after "Modern=" is the value: no blank is trimmed, no
    // quote taken off, no ',' or ';' read as a list or a comment.
    void readsTheStoredString_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("wrongType");
        QTest::addColumn<QString>("value");
        // A null array stands for a missing file; an array that is merely empty would still be
        // stored.
        QTest::newRow("no file") << QByteArray() << false << QString();
        QTest::newRow("no such value") << QByteArray("[General]\nOther=Yes\n") << false << QString();
        QTest::newRow("plain") << QByteArray("[General]\nModern=Yes\n") << false << QStringLiteral("Yes");
        QTest::newRow("leading blank kept") << QByteArray("[General]\nModern= Yes\n") << false
                                            << QStringLiteral(" Yes");
        QTest::newRow("trailing blank kept") << QByteArray("[General]\nModern=Yes \n") << false
                                             << QStringLiteral("Yes ");
        QTest::newRow("quotes kept") << QByteArray("[General]\nModern=\" Yes\"\n") << false
                                     << QStringLiteral("\" Yes\"");
        QTest::newRow("semicolon kept") << QByteArray("[General]\nModern=Yes;x\n") << false
                                        << QStringLiteral("Yes;x");
        // A reader that took the comma as QSettings does would hand back a list of two strings
        // here, not one text.
        QTest::newRow("comma kept") << QByteArray("[General]\nModern=Yes, No\n") << false
                                    << QStringLiteral("Yes, No");
        // The file holds a backslash, x, 6 and 5 as four characters. Decoding them would turn the
        // value into Yes, so the row shows that escapes stay as written.
        QTest::newRow("escape kept") << QByteArray("[General]\nModern=Y\\x65s\n") << false
                                     << QStringLiteral("Y\\x65s");
        QTest::newRow("number is text here") << QByteArray("[General]\nModern=1\n") << false
                                             << QStringLiteral("1");
        QTest::newRow("empty") << QByteArray("[General]\nModern=\n") << false << QString();
        QTest::newRow("byte order mark kept") << QByteArray("[General]\nModern=\xEF\xBB\xBFYes\n") << false
                                              << QStringLiteral("\uFEFFYes");
        QTest::newRow("damaged file") << QByteArray("\x01\xFF[[[\n=\n") << false << QString();
        QTest::newRow("Windows line ends") << QByteArray("[General]\r\nModern=Yes\r\n") << false
                                           << QStringLiteral("Yes");
        QTest::newRow("blanks around the key") << QByteArray("[General]\n  Modern =Yes\n") << false
                                               << QStringLiteral("Yes");
        // Keys ahead of the first header count as General, and the later No under Other does not
        // replace them.
        QTest::newRow("before any section") << QByteArray("Modern=Yes\n[Other]\nModern=No\n") << false
                                            << QStringLiteral("Yes");
        QTest::newRow("section name in small letters") << QByteArray("[general]\nModern=Yes\n") << false
                                                       << QStringLiteral("Yes");
        QTest::newRow("only in a group") << QByteArray("[Other]\nModern=Yes\n") << false << QString();
        QTest::newRow("after a group") << QByteArray("[Other]\nModern=No\n[General]\nModern=Yes\n")
                                       << false << QStringLiteral("Yes");
        QTest::newRow("the last line wins") << QByteArray("[General]\nModern=No\nModern=Yes\n") << false
                                            << QStringLiteral("Yes");
        // Unlike the section name, the key is compared with its case, so modern is not found.
        QTest::newRow("key in small letters") << QByteArray("[General]\nmodern=Yes\n") << false << QString();
        QTest::newRow("deeply nested variant under another key")
            << "[General]\nOther=" + DeeplyNestedVariant() + "\nModern=Yes\n" << false << QStringLiteral("Yes");
        // Here and in the next five rows a marker closed by its parenthesis makes the read throw;
        // the value column is not looked at then.
        QTest::newRow("bytes") << QByteArray("[General]\nModern=@ByteArray(Yes)\n") << true << QString();
        QTest::newRow("point") << QByteArray("[General]\nModern=@Point(1 2)\n") << true << QString();
        QTest::newRow("variant") << QByteArray("[General]\nModern=@Variant(\\0\\0\\0\\x2)\n") << true << QString();
        QTest::newRow("date and time") << QByteArray("[General]\nModern=@DateTime(\\0\\0\\0\\x10)\n") << true
                                       << QString();
        QTest::newRow("rectangle") << QByteArray("[General]\nModern=@Rect(1 2 3 4)\n") << true << QString();
        QTest::newRow("size") << QByteArray("[General]\nModern=@Size(1 2)\n") << true << QString();
        QTest::newRow("marker not closed") << QByteArray("[General]\nModern=@ByteArray(Yes\n") << false
                                           << QStringLiteral("@ByteArray(Yes");
        // The indented header must still open a new section: were it passed over, both lines would
        // belong to General and the last one, No, would win.
        QTest::newRow("indented section header")
            << QByteArray("[General]\nModern=Yes\n  [Other]\nModern=No\n") << false << QStringLiteral("Yes");
        QTest::newRow("deeply nested variant") << "[General]\nModern=" + DeeplyNestedVariant() + "\n" << true
                                               << QString();
    }
    // The store is there after every read: a file that was there is left
    // as it stood, and a missing one is created empty.
    void readsTheStoredString()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, wrongType);
        QFETCH(QString, value);
        TSettingsSandbox sandbox;
        if (!settings.isNull())
            sandbox.Store(settings);
        // The macro catches the expected exception, so the file check below runs for these rows
        // too.
        if (wrongType)
            QVERIFY_THROWS_EXCEPTION(TSettingTypeError, ReadSetting(QStringLiteral("Modern")));
        else
            QCOMPARE(ReadSetting(QStringLiteral("Modern")), value);
        // For a null row nothing was stored, so the open succeeds only if the read itself made the
        // file.
        QFile file(sandbox.FilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settings.isNull() ? QByteArray() : settings);
    }

    // A folder in the file's place: nothing to read, and nothing made.
    void storeThatCannotBeReadIsEmpty()
    {
        TSettingsSandbox sandbox;
        // mkpath makes a folder of the file's very name, so opening it as a file must fail.
        QVERIFY(QDir().mkpath(sandbox.FilePath()));
        QCOMPARE(ReadSetting(QStringLiteral("Modern")), QString());
        QVERIFY(QFileInfo(sandbox.FilePath()).isDir());
    }
};

QTEST_MAIN(TestVestelSettings)
#include "test_vestel_settings.moc"

// The built library as a Qt program uses it: loaded at run time, its one
// export looked up by name and called while the program's own window is up.

#include "tests/library/modalwatch.h"
#include "tests/library/settingssandbox.h"
#include "library/vestel.h"

#include <QLabel>
#include <QLibrary>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

const QString LibraryPath = QStringLiteral(VESTEL_LIBRARY);

// What the program saw of the message window while it was up.
struct SeenWindow {
    QString title;
    Qt::WindowFlags flags;
    Qt::WindowModality modality = Qt::NonModal;
    bool ownedByHost = true;
    bool isActiveModal = false;
    QString text;
    QString secondText;
    QFont font;
    bool plainTexts = false;
    bool open = false;
};

SeenWindow Look(QWidget* modal)
{
    SeenWindow seen;
    seen.title = modal->windowTitle();
    seen.flags = modal->windowFlags();
    seen.modality = modal->windowModality();
    seen.ownedByHost = modal->parentWidget() || (modal->windowHandle() && modal->windowHandle()->transientParent());
    seen.isActiveModal = QApplication::activeModalWidget() == modal;
    const auto* label1 = modal->findChild<QLabel*>(QStringLiteral("Label1"));
    const auto* label2 = modal->findChild<QLabel*>(QStringLiteral("Label2"));
    if (label1 && label2) {
        seen.text = label1->text();
        seen.secondText = label2->text();
        seen.font = label1->font();
        seen.plainTexts = label1->textFormat() == Qt::PlainText && label2->textFormat() == Qt::PlainText;
    }
    seen.open = modal->isVisible();
    return seen;
}

// The program's own main window, up while the message shows.
class HostWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
};

} // namespace

class TestVestelExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        REQUIRE_FILE_SETTINGS();
        library_.setFileName(LibraryPath);
        QVERIFY2(library_.load(), qPrintable(library_.errorString()));
        show_ = reinterpret_cast<ShowVestelProc>(library_.resolve("showvestel"));
        QVERIFY(show_);
        host_.setGeometry(0, 0, 640, 480);
        host_.show();
        QVERIFY(QTest::qWaitForWindowActive(&host_));
    }

    void cleanupTestCase() { library_.unload(); }

    void exportsOnlyShowvestel()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("reads the ELF dynamic symbol table");
#endif
        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                        QStringLiteral("--format=posix"), LibraryPath});
        QVERIFY(nm.waitForFinished());
        QCOMPARE(nm.exitCode(), 0);
        // "name type value [size]", one line a symbol.
        QStringList defined;
        for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            defined << line.section(u' ', 0, 1);
        QCOMPARE(defined, QStringList{QStringLiteral("showvestel T")});
    }

    void closes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << QStringLiteral("Esc");
        QTest::newRow("Enter") << QStringLiteral("Enter");
        QTest::newRow("keypad Enter") << QStringLiteral("keypad Enter");
        QTest::newRow("click on Ok") << QStringLiteral("Ok");
    }
    void closes()
    {
        QFETCH(QString, how);
        SettingsSandbox sandbox;
        SeenWindow seen;
        QPointer<QWidget> window;
        WhenModalShows([&](QWidget* modal) {
            seen = Look(modal);
            window = modal;
            if (how == u"Esc")
                QTest::keyClick(modal, Qt::Key_Escape);
            else if (how == u"Enter")
                QTest::keyClick(modal, Qt::Key_Return);
            else if (how == u"keypad Enter")
                QTest::keyClick(modal, Qt::Key_Enter, Qt::KeypadModifier);
            else if (auto* ok = modal->findChild<QToolButton*>(QStringLiteral("SpeedButton1")))
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        show_("\xCF\xF0\xE8\xE2\xE5\xF2", nullptr, 0xFF0000, 0x00FFFF, 16);

        QVERIFY(seen.open);
        QCOMPARE(seen.title, QStringLiteral("***"));
        QVERIFY(seen.flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(seen.flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QVERIFY(seen.isActiveModal);
        QVERIFY(!seen.ownedByHost);
        QCOMPARE(seen.text, QStringLiteral("Привет"));
        // The call has destroyed its window by the time it returns.
        QVERIFY(window.isNull());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void otherKeysLeaveItOpen()
    {
        SettingsSandbox sandbox;
        QList<bool> openAfter;
        WhenModalShows([&](QWidget* modal) {
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_O, Qt::Key_K, Qt::Key_Tab, Qt::Key_Delete}) {
                QTest::keyClick(modal, key);
                openAfter << modal->isVisible();
            }
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        show_("keys", nullptr, 0xFF0000, 0x00FFFF, 16);
        QCOMPARE(openAfter, QList<bool>(5, true));
    }

    void textsAsShown_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("secondIsNull");
        QTest::addColumn<QByteArray>("secondText");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("secondShown");
        QTest::newRow("Cyrillic, LF CR break, no second text")
            << QByteArray("\xD2\xFB \xEF\xEE\xE1\xE5\xE4\xE8\xEB, \xEC\xEE\xF0\xFF\xF7\xEE\xEA....\n\r\xC5\xF9\xB8?")
            << true << QByteArray() << QStringLiteral("Ты победил, морячок....\nЕщё?") << QString();
        QTest::newRow("CR LF and lone CR, empty second text")
            << QByteArray("a\r\nb\rc") << false << QByteArray("") << QStringLiteral("a\nb\nc") << QString();
        QTest::newRow("markup stays text")
            << QByteArray("<b>bold</b> &amp;") << false << QByteArray("<i>x</i>")
            << QStringLiteral("<b>bold</b> &amp;") << QStringLiteral("<i>x</i>");
    }
    void textsAsShown()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, secondIsNull);
        QFETCH(QByteArray, secondText);
        SettingsSandbox sandbox;
        SeenWindow seen;
        WhenModalShows([&](QWidget* modal) {
            seen = Look(modal);
            modal->close();
        });
        show_(text.constData(), secondIsNull ? nullptr : secondText.constData(), 0xFF0000, 0x00FFFF, 16);
        QTEST(seen.text, "shown");
        QTEST(seen.secondText, "secondShown");
        QVERIFY(seen.plainTexts);
    }

    void mainTextSize_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("16 points") << 16 << 16 << -1;
        QTest::newRow("1 point") << 1 << 1 << -1;
        // No size at all keeps the window's own 11 pixels.
        QTest::newRow("zero") << 0 << -1 << 11;
        QTest::newRow("negative") << -12 << -1 << 11;
    }
    void mainTextSize()
    {
        QFETCH(int, fontSize);
        SettingsSandbox sandbox;
        SeenWindow seen;
        WhenModalShows([&](QWidget* modal) {
            seen = Look(modal);
            modal->close();
        });
        show_("size", nullptr, 0xFF0000, 0x00FFFF, fontSize);
        QTEST(seen.font.pointSize(), "points");
        QTEST(seen.font.pixelSize(), "pixels");
        QVERIFY(seen.font.bold());
    }

    void nullMainTextIsEmpty()
    {
        SettingsSandbox sandbox;
        SeenWindow seen;
        WhenModalShows([&](QWidget* modal) {
            seen = Look(modal);
            modal->close();
        });
        show_(nullptr, nullptr, 0xFF0000, 0x00FFFF, 16);
        QVERIFY(seen.open);
        QCOMPARE(seen.text, QString());
    }

private:
    QLibrary library_;
    ShowVestelProc show_ = nullptr;
    HostWindow host_;
};

QTEST_MAIN(TestVestelExport)
#include "test_vestel_export.moc"

// The game's message bridge: the real library, no library, a library
// without the export or with one that fails, the search order, and that the
// library is loaded for one message only.

#include "game/bridge/apptitle.h"
#include "tests/library/modalwatch.h"
#include "game/bridge/msgintface_p.h"
#include "tests/library/settingssandbox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString BinFolder = QStringLiteral(KELVORA_BIN_DIR);
const QString NoExportFolder = QStringLiteral(NOEXPORT_STUB_DIR);
const QString ThrowingFolder = QStringLiteral(THROWING_STUB_DIR);
const QString LibraryName = QStringLiteral("libvestel.so");

// The files of the dynamic libraries mapped into this process now.
QStringList MappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.endsWith(".so"))
            files << QString::fromLocal8Bit(line.mid(slash));
    }
    files.removeDuplicates();
    return files;
}

// The mapped libraries called libvestel.so, wherever they lie.
QStringList MappedVestels()
{
    QStringList found;
    for (const QString& file : MappedLibraries())
        if (QFileInfo(file).fileName() == LibraryName)
            found << file;
    return found;
}

// What the player saw of one message.
struct Shown {
    QString kind; // "vestel", "box" or "other"
    QString title;
    QString text;
    QString secondText;
    QColor textColour;
    int pointSize = 0;
    QColor hatch;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    qsizetype buttonCount = 0;
    Qt::TextFormat format = Qt::AutoText;
    QStringList vestelsMapped;
};

// Shows text through the bridge and records what came up before closing it.
Shown ShowThrough(const QStringList& folders, const QString& text)
{
    Shown shown;
    WhenModalShows([&shown](QWidget* modal) {
        shown.vestelsMapped = MappedVestels();
        shown.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown.kind = QStringLiteral("box");
            shown.text = box->text();
            shown.icon = box->icon();
            shown.format = box->textFormat();
            shown.buttons = box->standardButtons();
            shown.buttonCount = box->buttons().size();
            box->buttons().constFirst()->click();
            return;
        }
        const auto* label1 = modal->findChild<QLabel*>(QStringLiteral("Label1"));
        const auto* label2 = modal->findChild<QLabel*>(QStringLiteral("Label2"));
        shown.kind = label1 && label2 ? QStringLiteral("vestel") : QStringLiteral("other");
        if (label1 && label2) {
            shown.text = label1->text();
            shown.secondText = label2->text();
            shown.textColour = label1->palette().color(QPalette::WindowText);
            shown.pointSize = label1->font().pointSize();
        }
        // Painted once, fonts and all, as a player would see it before
        // the library goes away; (10, 20) is a pixel of the hatch, laid
        // when the window is activated.
        if (QTest::qWaitForWindowActive(modal))
            shown.hatch = modal->grab().toImage().pixelColor(10, 20);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ShowGameMessageFrom(folders, text);
    return shown;
}

QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A folder of its own holding a copy of the library at path under the name
// the bridge looks for.
QString CopyInto(const QTemporaryDir& dir, const QString& library)
{
    const QString target = dir.filePath(LibraryName);
    if (!QFile::copy(library, target))
        return QString();
    return dir.path();
}

} // namespace

class TestBridge : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("watches the libraries mapped into the process through /proc");
#endif
        REQUIRE_FILE_SETTINGS();
        SetApplicationTitle(QStringLiteral("Бурунец"));
        QVERIFY(QFileInfo::exists(QDir(BinFolder).filePath(LibraryName)));
        QVERIFY(QFileInfo::exists(QDir(NoExportFolder).filePath(LibraryName)));
        QVERIFY(QFileInfo::exists(QDir(ThrowingFolder).filePath(LibraryName)));
        QCOMPARE(MappedVestels(), QStringList());
    }

    void realLibraryShowsTheMessage()
    {
        SettingsSandbox sandbox;
        const QString text = QStringLiteral("Ты победил, морячок....\nЕщё раз?");
        const Shown shown = ShowThrough({BinFolder}, text);
        QCOMPARE(shown.kind, QStringLiteral("vestel"));
        QCOMPARE(shown.title, QStringLiteral("***"));
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.secondText, QString());
        QCOMPARE(shown.hatch, QColor(0, 0, 255));
        QCOMPARE(shown.textColour, QColor(255, 255, 0));
        QCOMPARE(shown.pointSize, 16);
        QCOMPARE(shown.vestelsMapped, QStringList{Canonical(QDir(BinFolder).filePath(LibraryName))});
        QCOMPARE(MappedVestels(), QStringList());
    }

    void eachMessageLoadsTheLibraryAgain()
    {
        SettingsSandbox sandbox;
        const QStringList library{Canonical(QDir(BinFolder).filePath(LibraryName))};
        for (const QString& text : {QStringLiteral("Ты победил, морячок...."), QStringLiteral("Ты проиграл...")}) {
            const Shown shown = ShowThrough({BinFolder}, text);
            QCOMPARE(shown.kind, QStringLiteral("vestel"));
            QCOMPARE(shown.text, text);
            QCOMPARE(shown.vestelsMapped, library);
            QCOMPARE(MappedVestels(), QStringList());
        }
    }


    void fallsBackToPlainBox_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("no library anywhere") << QString();
        QTest::newRow("library without the export") << QStringLiteral("no export");
        QTest::newRow("export that fails") << QStringLiteral("throwing");
        QTest::newRow("file that is no library") << QStringLiteral("broken");
    }
    void fallsBackToPlainBox()
    {
        QFETCH(QString, library);
        SettingsSandbox sandbox;
        QTemporaryDir empty;
        QString folder = empty.path();
        if (library == u"no export")
            folder = NoExportFolder;
        else if (library == u"throwing")
            folder = ThrowingFolder;
        else if (library == u"broken") {
            QFile junk(empty.filePath(LibraryName));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("\x7F" "ELF but nothing after it");
        }

        const QString text = QStringLiteral("Ты проиграл...\n<b>НЕМО</b>");
        const Shown shown = ShowThrough({folder}, text);
        QCOMPARE(shown.kind, QStringLiteral("box"));
        QCOMPARE(shown.title, QStringLiteral("Бурунец"));
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.format, Qt::PlainText);
        QCOMPARE(shown.icon, QMessageBox::NoIcon);
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(shown.buttonCount, 1);
        // Whatever was loaded is gone before the box comes up.
        QCOMPARE(shown.vestelsMapped, QStringList());
        QCOMPARE(MappedVestels(), QStringList());
    }

    void plainBoxBreaksEachLineOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("LF CR") << QStringLiteral("Ваша подводная лодка\n\rпогибла");
        QTest::newRow("CR LF") << QStringLiteral("Ваша подводная лодка\r\nпогибла");
        QTest::newRow("LF") << QStringLiteral("Ваша подводная лодка\nпогибла");
    }
    void plainBoxBreaksEachLineOnce()
    {
        QFETCH(QString, text);
        SettingsSandbox sandbox;
        QTemporaryDir empty;
        const Shown shown = ShowThrough({empty.path()}, text);
        QCOMPARE(shown.kind, QStringLiteral("box"));
        QCOMPARE(shown.text, QStringLiteral("Ваша подводная лодка\nпогибла"));
    }

    void neverLoadsFromTheCurrentDirectory()
    {
        SettingsSandbox sandbox;
        QTemporaryDir current, empty;
        QVERIFY(!CopyInto(current, QDir(BinFolder).filePath(LibraryName)).isEmpty());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));
        // Neither by a bare name nor through a folder given relative.
        const Shown shown = ShowThrough({empty.path(), QString(), QStringLiteral(".")}, QStringLiteral("cwd"));
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(shown.kind, QStringLiteral("box"));
    }

    void searchesFoldersInOrder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("kind");
        QTest::newRow("program folder has the library") << QStringList{BinFolder, NoExportFolder}
                                                        << QStringLiteral("vestel");
        // The first library found is the one used, export or not.
        QTest::newRow("program folder has one without the export")
            << QStringList{NoExportFolder, BinFolder} << QStringLiteral("box");
        QTest::newRow("nothing in the program folder")
            << QStringList{emptyFolder_.path(), BinFolder} << QStringLiteral("vestel");
    }
    void searchesFoldersInOrder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, kind);
        SettingsSandbox sandbox;
        QCOMPARE(ShowThrough(folders, QStringLiteral("order")).kind, kind);
        QCOMPARE(MappedVestels(), QStringList());
    }

    void findsTheLibraryOfAnInstalledTree()
    {
        SettingsSandbox sandbox;
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        const QString bin = root.filePath(QStringLiteral(INSTALL_BINDIR));
        const QString lib = root.filePath(QStringLiteral(INSTALL_LIBDIR "/kelvora"));
        QVERIFY(root.mkpath(bin));
        QVERIFY(root.mkpath(lib));
        QVERIFY(QFile::copy(QDir(BinFolder).filePath(LibraryName), QDir(lib).filePath(LibraryName)));

        const Shown shown = ShowThrough(VestelSearchFolders(bin), QStringLiteral("installed"));
        QCOMPARE(shown.kind, QStringLiteral("vestel"));
        QCOMPARE(shown.vestelsMapped, QStringList{Canonical(QDir(lib).filePath(LibraryName))});
    }

private:
    QTemporaryDir emptyFolder_;
};

QTEST_MAIN(TestBridge)
#include "test_bridge.moc"

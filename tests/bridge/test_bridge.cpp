// The game's message bridge: the real library, no library, a library
// without the export or with one that fails, the search order, and that the
// library is loaded for one message only.

#include "game/bridge/apptitle.h"
#include "game/bridge/msgintface_p.h"
#include "game/programfolders.h"
#include "tests/library/modalwatch.h"
#include "tests/library/settingssandbox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#include <psapi.h>
#endif

namespace {

// Each of these folders holds a library under the same file name, so a test chooses how the
// library behaves only by the folder it hands to the bridge. The paths are macros fixed when the
// test is built.
const QString BinFolder = QStringLiteral(KELVORA_BIN_DIR);
const QString NoExportFolder = QStringLiteral(NOEXPORT_STUB_DIR);
const QString ThrowingFolder = QStringLiteral(THROWING_STUB_DIR);
const QString HostileFolder = QStringLiteral(HOSTILE_STUB_DIR);
// The child mode: shows one message from the folder given and prints what
// came up.
const QString ShowFromMode = QStringLiteral("--show-from");
#ifdef Q_OS_WIN
const QString LibraryName = QStringLiteral("vestel.dll");

// The files of the modules loaded into this process now.
QStringList MappedLibraries()
{
    std::vector<HMODULE> modules(1024);
    DWORD bytes = 0;
    // The byte count written back is what the full list needs, which may be more than the array
    // holds, so the resize takes the smaller number. With 8-byte handles, 1600 bytes means 200
    // modules, while 12000 would mean 1500 and is cut to 1024.
    if (!EnumProcessModules(GetCurrentProcess(), modules.data(), DWORD(modules.size() * sizeof(HMODULE)), &bytes))
        return {};
    modules.resize(std::min<size_t>(modules.size(), bytes / sizeof(HMODULE)));
    QStringList files;
    for (const HMODULE module : modules) {
        wchar_t name[MAX_PATH];
        const DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
        // Zero means the call failed, and a length equal to the buffer size means the name was cut
        // short; either way the module is left out.
        if (length > 0 && length < MAX_PATH)
            files << QFileInfo(QString::fromWCharArray(name, int(length))).canonicalFilePath();
    }
    return files;
}
#else
const QString LibraryName = QStringLiteral("libvestel.so");

// The files of the dynamic libraries mapped into this process now.
QStringList MappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // A line of the map holds addresses, rights and numbers before the path, so the path
        // starts at the first slash. Anonymous mappings have no slash and drop out. Versioned
        // names such as libc.so.6 drop out too, which does no harm because LibraryName ends in
        // .so.
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.endsWith(".so"))
            files << QString::fromLocal8Bit(line.mid(slash));
    }
    // One library is mapped in several segments, each with its own line. Without this, a single
    // loaded copy would be listed several times and the comparisons with a one-element list would
    // fail.
    files.removeDuplicates();
    return files;
}
#endif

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
struct TShown {
    // Stays empty if no window was caught, so it then equals none of the kinds the tests expect.
    QString Kind; // "vestel", "box" or "other"
    QString Title;
    QString Text;
    QString SecondText;
    QColor TextColour;
    int PointSize = 0;
    QColor Hatch;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    qsizetype ButtonCount = 0;
    Qt::TextFormat Format = Qt::AutoText;
    // Taken while the window is up. The tests call MappedVestels() again after the message to see
    // what is left behind.
    QStringList VestelsMapped;
};

// Shows text through the bridge and records what came up before closing it.
TShown ShowThrough(const QStringList& folders, const QString& text)
{
    TShown shown;
    // The watcher is set before the message is shown, because the window has to be read and closed
    // while ShowGameMessageFrom is still running. It fills shown by reference, so shown must
    // outlive that call.
    WhenModalShows([&shown](QWidget* modal) {
        shown.VestelsMapped = MappedVestels();
        shown.Title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown.Kind = QStringLiteral("box");
            shown.Text = box->text();
            shown.Icon = box->icon();
            shown.Format = box->textFormat();
            shown.Buttons = box->standardButtons();
            shown.ButtonCount = box->buttons().size();
            box->buttons().constFirst()->click();
            return;
        }
        const auto* label1 = modal->findChild<QLabel*>(QStringLiteral("Label1"));
        const auto* label2 = modal->findChild<QLabel*>(QStringLiteral("Label2"));
        // Both labels must be there for the window to count as the library's; any other modal
        // window is recorded as "other" and still gets the Escape below.
        shown.Kind = label1 && label2 ? QStringLiteral("vestel") : QStringLiteral("other");
        if (label1 && label2) {
            shown.Text = label1->text();
            shown.SecondText = label2->text();
            shown.TextColour = label1->palette().color(QPalette::WindowText);
            shown.PointSize = label1->font().pointSize();
        }
        // Painted once, fonts and all, as a player would see it before
        // the library goes away; (10, 20) is a pixel of the hatch, laid
        // when the window is activated.
        if (QTest::qWaitForWindowActive(modal))
            shown.Hatch = modal->grab().toImage().pixelColor(10, 20);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ShowGameMessageFrom(folders, text);
    return shown;
}

// Resolves symbolic links, so that an expected path can be compared with the paths
// MappedLibraries() reports. A file that does not exist gives an empty string.
QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A folder of its own holding a copy of the library at path under the name
// the bridge looks for.
QString CopyInto(const QTemporaryDir& dir, const QString& library)
{
    const QString target = dir.filePath(LibraryName);
    // The copy fails if the target already exists. The empty result lets the caller stop the test
    // there, instead of passing because there was no library to load.
    if (!QFile::copy(library, target))
        return QString();
    return dir.path();
}

} // namespace

// The tests differ mainly in the folders they pass to ShowThrough and then compare the TShown it
// returns. Checking MappedVestels() after a message shows whether the library was let go again.
class TestBridge : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
#if !defined(Q_OS_LINUX) && !defined(Q_OS_WIN)
        // A skip here, in initTestCase, skips the whole class and not just this function.
        QSKIP("watches the libraries mapped into the process through /proc");
#endif
        REQUIRE_SETTINGS_SANDBOX();
        // The plain box is expected to carry this title and the library's window "***", so the
        // title also tells the two apart.
        SetApplicationTitle(QStringLiteral("Бурунец"));
        QVERIFY(QFileInfo::exists(QDir(BinFolder).filePath(LibraryName)));
        QVERIFY(QFileInfo::exists(QDir(NoExportFolder).filePath(LibraryName)));
        QVERIFY(QFileInfo::exists(QDir(ThrowingFolder).filePath(LibraryName)));
        // The starting point for the later checks: a copy mapped before the first message would
        // make every "nothing is left" comparison fail for the wrong reason.
        QCOMPARE(MappedVestels(), QStringList());
    }

    void realLibraryShowsTheMessage()
    {
        TSettingsSandbox sandbox;
        const QString text = QStringLiteral("Ты победил, морячок....\nЕщё раз?");
        const TShown shown = ShowThrough({BinFolder}, text);
        QCOMPARE(shown.Kind, QStringLiteral("vestel"));
        QCOMPARE(shown.Title, QStringLiteral("***"));
        QCOMPARE(shown.Text, text);
        QCOMPARE(shown.SecondText, QString());
        // If the window never became active, Hatch is still an invalid colour and this comparison
        // fails.
        QCOMPARE(shown.Hatch, QColor(0, 0, 255));
        QCOMPARE(shown.TextColour, QColor(255, 255, 0));
        QCOMPARE(shown.PointSize, 16);
        QCOMPARE(shown.VestelsMapped, QStringList{Canonical(QDir(BinFolder).filePath(LibraryName))});
        QCOMPARE(MappedVestels(), QStringList());
    }

    void eachMessageLoadsTheLibraryAgain()
    {
        TSettingsSandbox sandbox;
        const QStringList library{Canonical(QDir(BinFolder).filePath(LibraryName))};
        for (const QString& text : {QStringLiteral("Ты победил, морячок...."), QStringLiteral("Ты проиграл...")}) {
            const TShown shown = ShowThrough({BinFolder}, text);
            QCOMPARE(shown.Kind, QStringLiteral("vestel"));
            QCOMPARE(shown.Text, text);
            QCOMPARE(shown.VestelsMapped, library);
            // Checked inside the loop, so the second message starts with no copy mapped and has to
            // load the library afresh.
            QCOMPARE(MappedVestels(), QStringList());
        }
    }


    void fallsBackToPlainBox_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("no library anywhere") << QString();
        QTest::newRow("library without the export") << QStringLiteral("no export");
        // The error's type is defined inside the stub, so the bridge must be finished with the
        // error object before it unloads the library.
        QTest::newRow("export that fails") << QStringLiteral("throwing");
        QTest::newRow("file that is no library") << QStringLiteral("broken");
    }
    void fallsBackToPlainBox()
    {
        QFETCH(QString, library);
        TSettingsSandbox sandbox;
        QTemporaryDir empty;
        QString folder = empty.path();
        if (library == u"no export")
            folder = NoExportFolder;
        else if (library == u"throwing")
            folder = ThrowingFolder;
        else if (library == u"broken") {
            // The file is closed at the end of this block, which writes the bytes out before the
            // bridge looks at it.
            QFile junk(empty.filePath(LibraryName));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // The literal is split because E is a hexadecimal digit: written in one piece, the
            // escape would take it in as \x7FE.
            junk.write("\x7F" "ELF but nothing after it");
        }

        // The tags show that the text is taken literally: it must come back unchanged and in plain
        // text format.
        const QString text = QStringLiteral("Ты проиграл...\n<b>НЕМО</b>");
        const TShown shown = ShowThrough({folder}, text);
        QCOMPARE(shown.Kind, QStringLiteral("box"));
        QCOMPARE(shown.Title, QStringLiteral("Бурунец"));
        QCOMPARE(shown.Text, text);
        QCOMPARE(shown.Format, Qt::PlainText);
        QCOMPARE(shown.Icon, QMessageBox::NoIcon);
        QCOMPARE(shown.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(shown.ButtonCount, 1);
        // Whatever was loaded is gone before the box comes up.
        QCOMPARE(shown.VestelsMapped, QStringList());
        QCOMPARE(MappedVestels(), QStringList());
    }

    void plainBoxBreaksEachLineOnce_data()
    {
        QTest::addColumn<QString>("text");
        // Turning each of the two characters into a break of its own would leave an empty line
        // between the words; the pair has to count as one break.
        QTest::newRow("LF CR") << QStringLiteral("Ваша подводная лодка\n\rпогибла");
        QTest::newRow("CR LF") << QStringLiteral("Ваша подводная лодка\r\nпогибла");
        QTest::newRow("LF") << QStringLiteral("Ваша подводная лодка\nпогибла");
    }
    void plainBoxBreaksEachLineOnce()
    {
        QFETCH(QString, text);
        TSettingsSandbox sandbox;
        QTemporaryDir empty;
        const TShown shown = ShowThrough({empty.path()}, text);
        QCOMPARE(shown.Kind, QStringLiteral("box"));
        QCOMPARE(shown.Text, QStringLiteral("Ваша подводная лодка\nпогибла"));
    }

    void neverLoadsFromTheCurrentDirectory()
    {
        TSettingsSandbox sandbox;
        QTemporaryDir current, empty;
        // This is the working library, so loading it from here would give "vestel" instead of
        // "box".
        QVERIFY(!CopyInto(current, QDir(BinFolder).filePath(LibraryName)).isEmpty());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));
        // Neither by a bare name nor through a folder given relative.
        const TShown shown = ShowThrough({empty.path(), QString(), QStringLiteral(".")}, QStringLiteral("cwd"));
        // Restored before the result is compared, because a failed QCOMPARE leaves the function at
        // once and the later tests would run in a folder that has been deleted.
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(shown.Kind, QStringLiteral("box"));
    }

    // An empty element of LD_LIBRARY_PATH stands for the current directory,
    // where a hostile copy of the library lies: it is neither loaded nor
    // called. The loader reads the variable at start, so a child runs it.
    void neverLoadsThroughTheLibraryPath()
    {
        QTemporaryDir current, empty;
        QVERIFY(!CopyInto(current, QDir(HostileFolder).filePath(LibraryName)).isEmpty());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The colon at the end is what makes the empty element: the value splits into
        // "/nonexistent" and nothing.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral("/nonexistent:"));
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(current.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The child is this same program, and main() sees the mode before any test starts. The
        // folder it is given is empty, so the hostile copy could only come in through the loader's
        // own search.
        child.start(QCoreApplication::applicationFilePath(), {ShowFromMode, empty.path()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("box"));
        // The hostile library leaves a file in the current directory when loaded and another when
        // called, so finding only the library itself proves that neither happened.
        QCOMPARE(QDir(current.path()).entryList(QDir::Files), QStringList{LibraryName});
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
            << QStringList{EmptyFolder.path(), BinFolder} << QStringLiteral("vestel");
    }
    void searchesFoldersInOrder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, kind);
        TSettingsSandbox sandbox;
        QCOMPARE(ShowThrough(folders, QStringLiteral("order")).Kind, kind);
        QCOMPARE(MappedVestels(), QStringList());
    }

    void findsTheLibraryOfAnInstalledTree()
    {
        TSettingsSandbox sandbox;
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        const QString bin = root.filePath(QStringLiteral(INSTALL_BINDIR));
        const QString lib = root.filePath(QStringLiteral(INSTALL_LIBDIR "/kelvora"));
        QVERIFY(root.mkpath(bin));
        QVERIFY(root.mkpath(lib));
        QVERIFY(QFile::copy(QDir(BinFolder).filePath(LibraryName), QDir(lib).filePath(LibraryName)));

        // Only the program's folder is passed in. It holds no library itself, so
        // ProgramLibraryFolders has to work out the library folder beside it.
        const TShown shown = ShowThrough(ProgramLibraryFolders(bin), QStringLiteral("installed"));
        QCOMPARE(shown.Kind, QStringLiteral("vestel"));
        QCOMPARE(shown.VestelsMapped, QStringList{Canonical(QDir(lib).filePath(LibraryName))});
    }

private:
    // A member rather than a local of the _data function: the folder is deleted with its object,
    // and the rows run after that function has returned.
    QTemporaryDir EmptyFolder;
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Handled before QTest::qExec, which would take the mode for an option of its own. value()
    // gives an empty string for a missing argument, so a plain run goes on to the tests.
    if (args.value(1) == ShowFromMode) {
        const TShown shown = ShowThrough({args.value(2)}, QStringLiteral("Ты победил, морячок...."));
        std::puts(qPrintable(shown.Kind));
        // Zero whatever came up; the parent judges by the printed kind.
        return 0;
    }
    TestBridge test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_bridge.moc"

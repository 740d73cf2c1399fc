// The built library as a Qt program uses it: loaded at run time, its one
// export looked up by name and called while the program's own window is up.

#include "library/vestel.h"
#include "tests/library/modalwatch.h"
#include "tests/library/settingssandbox.h"

#include <QLabel>
#include <QLibrary>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <limits>

#ifdef Q_OS_WIN
// The loader's part of the system's headers only: windows.h would bring
// macros over names of the suites.
#include <windef.h>
#include <winbase.h>
#endif

namespace {

// Loads the built library, checks that showvestel is all it exports, and calls it through the
// resolved pointer with a host window already up. Since the call returns only after its window
// closes, each case first registers an action with WhenModalShows; the action records the window's
// state, closes it, and the checks follow once Show has returned. initTestCase must have set Show
// before any of these cases, and each of them holds a TSettingsSandbox for the length of its call.
const QString LibraryPath = QStringLiteral(VESTEL_LIBRARY);

// What the program saw of the message window while it was up.
struct TSeenWindow {
    QString Title;
    Qt::WindowFlags Flags;
    Qt::WindowModality Modality = Qt::NonModal;
    // Starts at the value the test rejects, as do Open, IsActiveModal and PlainTexts, so a case
    // whose action never ran fails instead of passing on defaults.
    bool OwnedByHost = true;
    bool IsActiveModal = false;
    QString Text;
    QString SecondText;
    QFont Font;
    bool PlainTexts = false;
    bool Open = false;
};

// Copies everything by value, because the window no longer exists when the checks run. To be
// called from the action, while the window is up.
TSeenWindow Look(QWidget* modal)
{
    TSeenWindow seen;
    seen.Title = modal->windowTitle();
    seen.Flags = modal->windowFlags();
    seen.Modality = modal->windowModality();
    // An owner can be set as the widget's parent or only as the native window's transient parent,
    // so both are asked. windowHandle() is null for a widget without a native window.
    seen.OwnedByHost = modal->parentWidget() || (modal->windowHandle() && modal->windowHandle()->transientParent());
    seen.IsActiveModal = QApplication::activeModalWidget() == modal;
    const auto* label1 = modal->findChild<QLabel*>(QStringLiteral("Label1"));
    const auto* label2 = modal->findChild<QLabel*>(QStringLiteral("Label2"));
    // Should either label be missing, the texts stay null and PlainTexts stays false.
    if (label1 && label2) {
        seen.Text = label1->text();
        seen.SecondText = label2->text();
        seen.Font = label1->font();
        seen.PlainTexts = label1->textFormat() == Qt::PlainText && label2->textFormat() == Qt::PlainText;
    }
    seen.Open = modal->isVisible();
    return seen;
}

// The program's own main window, up while the message shows.
class THostWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
};

} // namespace

class TestVestelExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole suite, so no case runs where there is no sandbox.
        REQUIRE_SETTINGS_SANDBOX();
        Library.setFileName(LibraryPath);
        QVERIFY2(Library.load(), qPrintable(Library.errorString()));
        // The cast takes the signature on trust from ShowVestelProc: the compiler cannot compare
        // it with the function found by name.
        Show = reinterpret_cast<ShowVestelProc>(Library.resolve("showvestel"));
        QVERIFY(Show);
        Host.setGeometry(0, 0, 640, 480);
        Host.show();
        // The host has to be the active window before the first call, so that the message comes up
        // over a running program.
        QVERIFY(QTest::qWaitForWindowActive(&Host));
    }

    // Show points into the library and must not be called after this.
    void cleanupTestCase() { Library.unload(); }

#ifdef Q_OS_WIN
    // The export directory of the library as the loader mapped it: every
    // entry point, with or without a name, and the names.
    void exportsOnlyShowvestel()
    {
        // The library is already loaded, so this only adds a reference to the same mapping, which
        // FreeLibrary gives back below.
        HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(LibraryPath.utf16()));
        QVERIFY(module);
        const auto* base = reinterpret_cast<const unsigned char*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        // The module handle is the address of the mapped image, and the offsets in its headers
        // count from there.
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        QVERIFY(directory.Size > 0);
        const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
        const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
        QStringList named;
        // The names are copied into QStrings while the module is still held; the raw pointers are
        // not used after it is released.
        for (DWORD i = 0; i < exports->NumberOfNames; ++i)
            named << QString::fromLatin1(reinterpret_cast<const char*>(base + names[i]));
        // Counts entries exported by number alone as well, which the list of names would not show.
        const DWORD entryPoints = exports->NumberOfFunctions;
        FreeLibrary(module);
        QCOMPARE(named, QStringList{QStringLiteral("showvestel")});
        QCOMPARE(entryPoints, DWORD(1));
    }
#else
    void exportsOnlyShowvestel()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("reads the ELF dynamic symbol table");
#endif
        QProcess nm;
        // -D reads the dynamic symbols, the ones a loader can look up, and --defined-only leaves
        // out those the library imports.
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                        QStringLiteral("--format=posix"), LibraryPath});
        QVERIFY(nm.waitForFinished());
        QCOMPARE(nm.exitCode(), 0);
        // "name type value [size]", one line a symbol.
        QStringList defined;
        // Keeps the first two fields: "showvestel T 1a20 5c" becomes "showvestel T", where T marks
        // a global symbol in the code section. Address and size change with each build.
        for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            defined << line.section(u' ', 0, 1);
        QCOMPARE(defined, QStringList{QStringLiteral("showvestel T")});
    }
#endif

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
        TSettingsSandbox sandbox;
        TSeenWindow seen;
        // Becomes null when the widget is destroyed, so the check after the call can tell a
        // deleted window from a hidden one.
        QPointer<QWidget> window;
        // Capturing locals by reference works because Show does not return before the window is
        // closed, so they outlive the action.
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
        // The text is passed as Windows-1251, one byte a letter: 0xCF is П and 0xF0 is р, which
        // must come out as the "Привет" compared below.
        Show("\xCF\xF0\xE8\xE2\xE5\xF2", nullptr, 0xFF0000, 0x00FFFF, 16);

        QVERIFY(seen.Open);
        QCOMPARE(seen.Title, QStringLiteral("***"));
        QVERIFY(seen.Flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(seen.Flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(seen.Modality, Qt::ApplicationModal);
        QVERIFY(seen.IsActiveModal);
        QVERIFY(!seen.OwnedByHost);
        QCOMPARE(seen.Text, QStringLiteral("Привет"));
        // The call has destroyed its window by the time it returns.
        QVERIFY(window.isNull());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void otherKeysLeaveItOpen()
    {
        TSettingsSandbox sandbox;
        QList<bool> openAfter;
        WhenModalShows([&](QWidget* modal) {
            for (const Qt::Key key : {Qt::Key_Space, Qt::Key_O, Qt::Key_K, Qt::Key_Tab, Qt::Key_Delete}) {
                QTest::keyClick(modal, key);
                // Noted after every key, so five true values mean that none of the five closed the
                // window.
                openAfter << modal->isVisible();
            }
            // Closes the window at last; without it Show would not return.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Show("keys", nullptr, 0xFF0000, 0x00FFFF, 16);
        QCOMPARE(openAfter, QList<bool>(5, true));
    }

    void textsAsShown_data()
    {
        QTest::addColumn<QByteArray>("text");
        // A flag of its own, since constData() of even a null QByteArray is a valid pointer to an
        // empty string and could never stand for nullptr.
        QTest::addColumn<bool>("secondIsNull");
        QTest::addColumn<QByteArray>("secondText");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("secondShown");
        // LF CR counts as one break: the expected text has a single \n between its two lines.
        QTest::newRow("Cyrillic, LF CR break, no second text")
            << QByteArray("\xD2\xFB \xEF\xEE\xE1\xE5\xE4\xE8\xEB, \xEC\xEE\xF0\xFF\xF7\xEE\xEA....\n\r\xC5\xF9\xB8?")
            << true << QByteArray() << QStringLiteral("Ты победил, морячок....\nЕщё?") << QString();
        // CR LF becomes one \n and the lone CR another, so the three letters end up on three
        // lines.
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
        TSettingsSandbox sandbox;
        TSeenWindow seen;
        WhenModalShows([&](QWidget* modal) {
            seen = Look(modal);
            modal->close();
        });
        Show(text.constData(), secondIsNull ? nullptr : secondText.constData(), 0xFF0000, 0x00FFFF, 16);
        // QTEST compares with the column of that name in the current row.
        QTEST(seen.Text, "shown");
        QTEST(seen.SecondText, "secondShown");
        QVERIFY(seen.PlainTexts);
    }

    void mainTextSize_data()
    {
        QTest::addColumn<int>("fontSize");
        // A QFont holds its size in points or in pixels, and the unit not in use reads as -1. Each
        // row therefore has -1 in one of the two columns.
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("16 points") << 16 << 16 << -1;
        QTest::newRow("1 point") << 1 << 1 << -1;
        // No size at all keeps the window's own 11 pixels.
        QTest::newRow("zero") << 0 << -1 << 11;
        // A negative size is taken by its magnitude.
        QTest::newRow("negative") << -12 << 12 << -1;
        QTest::newRow("minus 16") << -16 << 16 << -1;
        // The magnitude, 2147483648, is one more than an int can hold, so the largest int,
        // 2147483647, is expected in its place.
        QTest::newRow("the most negative") << std::numeric_limits<int>::min()
                                           << std::numeric_limits<int>::max() << -1;
    }
    void mainTextSize()
    {
        QFETCH(int, fontSize);
        TSettingsSandbox sandbox;
        TSeenWindow seen;
        WhenModalShows([&](QWidget* modal) {
            seen = Look(modal);
            modal->close();
        });
        Show("size", nullptr, 0xFF0000, 0x00FFFF, fontSize);
        QTEST(seen.Font.pointSize(), "points");
        QTEST(seen.Font.pixelSize(), "pixels");
        QVERIFY(seen.Font.bold());
    }

    void nullMainTextIsEmpty()
    {
        TSettingsSandbox sandbox;
        TSeenWindow seen;
        WhenModalShows([&](QWidget* modal) {
            seen = Look(modal);
            modal->close();
        });
        // A null main text must still bring up the window, only with an empty label.
        Show(nullptr, nullptr, 0xFF0000, 0x00FFFF, 16);
        QVERIFY(seen.Open);
        QCOMPARE(seen.Text, QString());
    }

private:
    QLibrary Library;
    ShowVestelProc Show = nullptr;
    THostWindow Host;
};

// The macro makes the application object before the test object, as it must, since Host is a
// widget held as a member.
QTEST_MAIN(TestVestelExport)
#include "test_vestel_export.moc"

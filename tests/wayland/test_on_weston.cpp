// The message window and the game on Wayland, as clients of a weston of
// their own (weston_session.sh): the library under a plain C host in both
// looks, and a lost game of the real window with the real library beside
// it. The screen is read through weston's screenshots; the input comes
// through Qt Test inside the process, as a compositor takes none from
// outside. Scale 1.

#include "game/heroes/HeroBook.h"
#include "game/splash/ULOGO.h"
#include "game/window/USEA.h"
#include "tests/gameflow/gamedriver.h"
#include "tests/gameflow/gameplay.h"
#include "tests/library/settingssandbox.h"
#include "tests/wayland/westonshot.h"
#include "tests/window/fakespeaker.h"

#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

const QColor Pen(0, 0, 255); // the game's pen colour, 0xFF0000 as 0x00BBGGRR

// One look of the message window, in window coordinates: its size, where
// its hatch begins (inside the frame, or the outline's top-left pixel) and
// a block of plain hatch to check.
struct TLook {
    QByteArray Settings;
    QSize Size;
    QPoint FirstPenPixel;
    QRect Hatch;
};

TLook Look(bool modern)
{
    if (modern)
        return {"[General]\nModern=Yes\n", QSize(477, 197), QPoint(26, 5), QRect(80, 134, 300, 26)};
    return {"", QSize(427, 147), QPoint(1, 1), QRect(30, 116, 300, 24)};
}

// The smallest rectangle that holds every pixel of the pen colour.
QRect PenBounds(const QImage& shot)
{
    QRect bounds;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == Pen)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Waits for the hatch of a message window to be on the screen; the screen
// shot that shows it, or a null image.
QImage AwaitHatch()
{
    QImage shot;
    const bool shown = QTest::qWaitFor([&shot] {
        shot = WestonScreenshot();
        return !shot.isNull() && PenBounds(shot).width() > 100;
    }, 10000);
    return shown ? shot : QImage();
}

// The message window's place on the screen, found by its hatch, and the
// checks every look must pass: whole and on the screen, hatched over what
// lay beneath it, and in the Modern look cut away at its corners.
void VerifyMessageWindow(const QImage& shot, const QImage& beneath, bool modern)
{
    QVERIFY2(!shot.isNull(), "no screenshot");
    const TLook look = Look(modern);
    const QRect window(PenBounds(shot).topLeft() - look.FirstPenPixel, look.Size);
    QVERIFY2(shot.rect().contains(window),
             qPrintable(QStringLiteral("the window at %1,%2 is not whole on the screen").arg(window.x()).arg(window.y())));
    const QString hatch = HatchFault(shot, beneath, window.topLeft(), look.Hatch, Pen);
    QVERIFY2(hatch.isEmpty(), qPrintable(hatch));
    if (!modern)
        return;
    // Outside the outline nothing of the window is drawn: no pen pixel, and
    // where the bare desktop lay beneath, the bare desktop. (Weston may put
    // a corner over the game's own window, whose flames flicker.)
    const QSize corner(20, 4);
    for (const QPoint& at : {window.topLeft(), window.topRight() - QPoint(corner.width() - 1, 0),
                             window.bottomLeft() - QPoint(0, corner.height() - 1),
                             window.bottomRight() - QPoint(corner.width() - 1, corner.height() - 1)}) {
        const QRect block(at, corner);
        QVERIFY2(!PenBounds(shot.copy(block)).isValid(), "a corner holds the pen colour");
        if (DesktopFault(beneath, block).isEmpty()) {
            const QString fault = DesktopFault(shot, block);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("corner: ") + fault));
        }
    }
}

void AddLooks()
{
    QTest::addColumn<bool>("modern");
    QTest::newRow("classic") << false;
    QTest::newRow("modern") << true;
}

QWidget* MessageWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->windowTitle() == QStringLiteral("***") ? modal : nullptr;
}

QWindow* TransientParentOf(const QWidget* window)
{
    return window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
}

// A window's place on a screenshot, found by its own picture, and that
// screenshot; no place when it did not show within the bound.
struct TSeen {
    QImage Shot;
    std::optional<QRect> Place;
};

TSeen AwaitOnScreen(QWidget* window)
{
    TSeen seen;
    // A window that never shows leaves Place empty: the caller says so.
    static_cast<void>(QTest::qWaitFor([&] {
        const QImage picture = window->grab().toImage();
        seen.Shot = WestonScreenshot();
        if (const std::optional<QPoint> at = FindOnScreen(seen.Shot, picture))
            seen.Place = QRect(*at, picture.size());
        return seen.Place.has_value();
    }, 10000));
    return seen;
}

// A dialog that weston placed by its own rule, not over the main window:
// whole on the screen, title bar and frame included.
QString WholeOnScreen(const QImage& shot, const QRect& window, const QMargins& frame)
{
    const QRect framed = window.marginsAdded(frame);
    if (!shot.rect().contains(framed))
        return QStringLiteral("the window at %1,%2 is not whole on the screen").arg(framed.x()).arg(framed.y());
    return QString();
}

// How wide the title bar draws the title of a window placed at `place` on
// the screenshot, whose frame has the margins `frame`.
int TitleWidthShown(const QImage& shot, const QRect& place, const QMargins& frame)
{
    const QRect bar(place.left(), place.top() - frame.top() + 2, place.width(), frame.top() - 4);
    return TitleInkWidth(shot, bar);
}

// How wide the title bar draws a title where nothing is in its way: on a
// window far wider than the title.
int WholeTitleWidth(const QString& title)
{
    QLabel wide(QStringLiteral("Место для заголовка"));
    wide.setWindowTitle(title);
    wide.setFixedSize(900, 60);
    wide.show();
    if (!QTest::qWaitForWindowExposed(&wide))
        return -1;
    const TSeen seen = AwaitOnScreen(&wide);
    return seen.Place ? TitleWidthShown(seen.Shot, *seen.Place, wide.windowHandle()->frameMargins()) : -1;
}

} // namespace

class TestOnWeston : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QVERIFY(Folder.isValid());
        QDir::setCurrent(Folder.path());
        QStandardPaths::setTestModeEnabled(true);
    }

    void cHost_data() { AddLooks(); }
    void cHost()
    {
        QFETCH(bool, modern);
        const QImage before = WestonScreenshot();
        QVERIFY(!before.isNull());
        QCOMPARE(Occupied(before), QRect());

        QTemporaryDir config;
        QDir(config.path()).mkpath(QStringLiteral("QULM"));
        QFile settings(config.filePath(QStringLiteral("QULM/Tulvo.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(Look(modern).Settings);
        settings.close();

        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::ForwardedChannels);
        host.start(QStringLiteral(VESTEL_C_HOST), {QStringLiteral(VESTEL_LIBRARY)});
        QVERIFY(host.waitForStarted());
        const QImage shot = AwaitHatch();
        KeepScreenshot(shot, QStringLiteral("c-host-%1").arg(QTest::currentDataTag()));
        QVERIFY2(host.state() == QProcess::Running, "the host ended with its window up");
        host.kill();
        host.waitForFinished();
        VerifyMessageWindow(shot, before, modern);
    }

    // A game lost at "Нептун": the message in the library's window over
    // the live desktop, then the hall of fame; each dialog is attached to
    // the main window, so the compositor places it over it.
    void lostGame_data() { AddLooks(); }
    void lostGame()
    {
        QFETCH(bool, modern);
        TSettingsSandbox sandbox;
        sandbox.Store(Look(modern).Settings);
        QFile::remove(QStringLiteral("Wavlorn.dat"));

        TTestWindow w;
        ShowWindow(w);
        w.N19->trigger();
        w.N17->setChecked(true);
        TGameDriver driver(w);
        QWindow* nameParent = nullptr;
        int nameTitleWidth = -1;
        const int wholeTitleWidth = WholeTitleWidth(QStringLiteral("Назовитесь"));
        StepNewGame(driver, w, TNameAnswer{QStringLiteral("wayland"), [&](QInputDialog* dialog) {
                                               nameParent = TransientParentOf(dialog);
                                               const TSeen seen = AwaitOnScreen(dialog);
                                               KeepScreenshot(seen.Shot, QStringLiteral("name-dialog-") +
                                                                             QTest::currentDataTag());
                                               if (seen.Place)
                                                   nameTitleWidth = TitleWidthShown(
                                                       seen.Shot, *seen.Place,
                                                       dialog->windowHandle()->frameMargins());
                                           }});
        StepPlaceFleet(driver, w);
        QImage before, message;
        QWindow *messageParent = nullptr, *hallParent = nullptr;
        QRegion messageMask;
        TSeen hall;
        QMargins hallFrame;
        StepStartGame(driver, w);
        driver.Then(QStringLiteral("miss"), [&w] { return PlayersTurn(w); }, [&] {
            before = WestonScreenshot();
            Fire(w, WaterCells(w.EnemyBoard).constFirst().x(), WaterCells(w.EnemyBoard).constFirst().y());
        });
        driver.Then(QStringLiteral("look at the message"), [] { return MessageWindow() != nullptr; }, [&] {
            QWidget* window = MessageWindow();
            messageParent = TransientParentOf(window);
            messageMask = window->windowHandle()->mask();
            message = AwaitHatch();
            QTest::keyClick(window, Qt::Key_Escape);
        });
        driver.Then(QStringLiteral("look at the hall of fame"), [] { return ActiveModal<TFHero>() != nullptr; },
                    [&] {
                        auto* hero = ActiveModal<TFHero>();
                        hallParent = TransientParentOf(hero);
                        hall = AwaitOnScreen(hero);
                        hallFrame = hero->windowHandle()->frameMargins();
                        QTest::mouseClick(hero->Button1, Qt::LeftButton);
                    });
        DRIVE(driver);

        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        KeepScreenshot(message, QStringLiteral("game-message-") + tag);
        KeepScreenshot(hall.Shot, QStringLiteral("game-hall-of-fame-") + tag);
        QCOMPARE(nameParent, w.windowHandle());
        QCOMPARE(messageParent, w.windowHandle());
        QCOMPARE(hallParent, w.windowHandle());
        QVERIFY2(hall.Place, "the hall of fame never showed on the screen");
        const QString hallPlace = WholeOnScreen(hall.Shot, *hall.Place, hallFrame);
        QVERIFY2(hallPlace.isEmpty(), qPrintable(QStringLiteral("hall of fame: ") + hallPlace));
        // The name dialog's title bar shows the whole title.
        QVERIFY2(wholeTitleWidth > 0, "no title on the title bar of a wide window");
        QVERIFY2(nameTitleWidth == wholeTitleWidth,
                 qPrintable(QStringLiteral("the name dialog's title is %1 pixels wide, %2 on a wide window")
                                .arg(nameTitleWidth).arg(wholeTitleWidth)));
        // The input region: outside the outline clicks reach the window beneath.
        QCOMPARE(messageMask.isEmpty(), !modern);
        if (modern) {
            QVERIFY(!messageMask.contains(QPoint(2, 2)));
            QVERIFY(messageMask.contains(QPoint(238, 98)));
        }
        VerifyMessageWindow(message, before, modern);
        QCOMPARE(ReadResultsFile().size(), 1);
    }

    // At start the splash comes before the main window; once the main
    // window is on the screen the splash shows again as its child. Weston
    // places it by its own rule, beside the main window or over it, but
    // never beneath.
    void splashAtStart()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!SplashForm, 10000);
        SetSplashShowMilliseconds(60000); // long enough for any number of screenshots
        ShowSplash();
        TTestWindow w;
        ShowWindow(w);
        QTRY_COMPARE_WITH_TIMEOUT(TransientParentOf(SplashForm), w.windowHandle(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(SplashForm));
        const TSeen seen = AwaitOnScreen(SplashForm);
        KeepScreenshot(seen.Shot, QStringLiteral("splash-at-start"));
        CloseSplash();
        SetSplashShowMilliseconds(SplashShowMilliseconds);
        QVERIFY2(seen.Place, "the splash is not on the screen");
        QVERIFY2(seen.Shot.rect().contains(*seen.Place), "the splash is not whole on the screen");
    }

    // "О программе" shows the splash over the main window.
    void aboutWindow()
    {
        TTestWindow w;
        ShowWindow(w);
        QTRY_VERIFY_WITH_TIMEOUT(!SplashForm, 10000); // the splash of the start, if any
        w.N6->trigger();
        QVERIFY(SplashForm);
        QVERIFY(QTest::qWaitForWindowExposed(SplashForm));
        QCOMPARE(TransientParentOf(SplashForm), w.windowHandle());
        KeepScreenshot(WestonScreenshot(), QStringLiteral("about-window"));
        CloseSplash();
    }

private:
    QTemporaryDir Folder; // the current folder, where the results file goes
};

QTEST_MAIN(TestOnWeston)
#include "test_on_weston.moc"

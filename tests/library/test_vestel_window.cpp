// The message window from the inside: its two looks, the hatch, the blinking
// caption, the keys that close it. Offscreen, at a device pixel ratio of 1.

#include "common/bgrcolor.h"
#include "library/bevel.h"
#include "library/messwnd.h"
#include "library/vestel.h"
#include "tests/library/modalwatch.h"
#include "tests/library/settingssandbox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Builds the message window under a chosen settings file and checks its geometry, mask, pixels,
// colours, timer and reaction to input. A test first opens a TSettingsSandbox, because
// constructing the window reads the Modern setting and picks the look from it. Tests of
// construction go through CreateWindow, which also collects error boxes; others make a TFVestel
// directly and show it. Tests of showvestel hand a callback to WhenModalShows beforehand, since
// the call returns only once the window is closed, and reach the window through the global
// FVestel.
const QByteArray ModernYes = "[General]\nModern=Yes\n";

// A plain window of one colour over the whole screen, so that what lies
// beneath the message window is known.
class TBackdrop : public QWidget {
public:
    explicit TBackdrop(const QColor& colour) : Colour(colour)
    {
        // Without a frame the painted area covers the whole geometry, so no title bar can lie
        // beneath the message window.
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Colour); }

private:
    QColor Colour;
};

// The window as the constructor leaves it, with the text of every error box
// that construction showed (each one closed at once).
struct TCreatedWindow {
    // Owned here, so the window goes when the test's local does; the sandbox is declared earlier
    // and therefore outlives it.
    std::unique_ptr<TFVestel> Window;
    QStringList ErrorBoxes;
};

// An error box shown by the constructor runs its own event loop and would block there for good.
// The timer started beforehand fires inside that loop, notes the box and clicks it away, after
// which the constructor carries on.
TCreatedWindow CreateWindow()
{
    TCreatedWindow created;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&created] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box that is not up yet, or has no button to click, is left for the next tick 10 ms
        // later.
        if (!box || !box->isVisible() || box->buttons().isEmpty())
            return;
        // Icon number and text are joined by a bar, so a critical box reads "3|" and then its
        // message.
        created.ErrorBoxes << QStringLiteral("%1|%2").arg(int(box->icon())).arg(box->text());
        box->buttons().constFirst()->click();
    });
    watch.start();
    created.Window = std::make_unique<TFVestel>();
    return created;
}

// The colour is read from the button's palette, not from pixels, so the shape and smoothing of the
// letters do not matter.
QColor Caption(const TFVestel& window)
{
    return window.SpeedButton1->palette().color(QPalette::ButtonText);
}

// Where the window's own picture first differs from the hatch of pen over
// beneath, or an empty text where it does not.
QString FirstHatchFault(const QImage& picture, const QRect& area, const QList<QRect>& skip,
                        const QColor& pen, const QColor& beneath)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::any_of(skip.begin(), skip.end(), [&](const QRect& r) { return r.contains(x, y); }))
                continue;
            const QColor want = (x + y) % 2 == 0 ? pen : beneath;
            const QColor got = picture.pixelColor(x, y);
            if (got != want)
                return QStringLiteral("(%1, %2) is %3, not %4").arg(x).arg(y).arg(got.name(), want.name());
        }
    return QString();
}

} // namespace

class TestVestelWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        REQUIRE_SETTINGS_SANDBOX();
        // Sizes, positions and pixels below are exact numbers that hold only when one logical
        // pixel is one device pixel.
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
    }

    void layoutOfEachLook_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("label1");
        QTest::addColumn<QPoint>("label2");
        QTest::addColumn<QPoint>("bevel1");
        QTest::addColumn<QPoint>("ok");
        QTest::addColumn<bool>("outlined");
        QTest::newRow("classic") << QByteArray() << QSize(427, 147) << QPoint(24, 6) << QPoint(24, 112)
                                 << QPoint(14, 109) << QPoint(367, 116) << false;
        // Against the classic row the window grows by 50 each way, 427 + 50 = 477 and 147 + 50 =
        // 197. Labels and separator move by (50, 20), as 24 + 50 = 74 and 6 + 20 = 26, but the
        // button moves by (20, 20), from 367 to 387 and from 116 to 136.
        QTest::newRow("modern") << ModernYes << QSize(477, 197) << QPoint(74, 26) << QPoint(74, 132)
                                << QPoint(64, 129) << QPoint(387, 136) << true;
    }
    void layoutOfEachLook()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QSize, size);
        QFETCH(QPoint, label1);
        QFETCH(QPoint, label2);
        QFETCH(QPoint, bevel1);
        QFETCH(QPoint, ok);
        TSettingsSandbox sandbox;
        if (!settings.isNull())
            sandbox.Store(settings);

        const TCreatedWindow created = CreateWindow();
        const TFVestel& w = *created.Window;
        // Checked first: an unexpected error box would mean the setting was not read, and the
        // sizes below would then mislead.
        QCOMPARE(created.ErrorBoxes, QStringList());
        QCOMPARE(w.size(), size);
        QCOMPARE(w.Label1->pos(), label1);
        QCOMPARE(w.Label2->pos(), label2);
        QCOMPARE(w.Bevel1->pos(), bevel1);
        QCOMPARE(w.SpeedButton1->pos(), ok);
        // The inner sizes are the same in both looks; only the positions come from the row.
        QCOMPARE(w.Label1->size(), QSize(397, 105));
        QCOMPARE(w.Label2->size(), QSize(329, 33));
        QCOMPARE(w.Bevel1->size(), QSize(405, 13));
        QCOMPARE(w.SpeedButton1->size(), QSize(53, 25));
        // Bevel2 frames the whole window, so it has to follow the size of the look.
        QCOMPARE(w.Bevel2->geometry(), QRect(QPoint(0, 0), size));
        QFETCH(bool, outlined);
        // An empty mask means a plain rectangular window; only the modern look is cut to an
        // outline.
        QCOMPARE(!w.mask().isEmpty(), outlined);
    }

    void modernValueComparison_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("modern");
        QTest::newRow("yes") << QByteArray("yes") << true;
        QTest::newRow("YES") << QByteArray("YES") << true;
        QTest::newRow("Yes") << QByteArray("Yes") << true;
        QTest::newRow("yEs") << QByteArray("yEs") << true;
        QTest::newRow("leading blank") << QByteArray(" Yes") << false;
        QTest::newRow("trailing blank") << QByteArray("Yes ") << false;
        QTest::newRow("quoted") << QByteArray("\"Yes\"") << false;
        QTest::newRow("semicolon after it") << QByteArray("Yes;x") << false;
        QTest::newRow("a list of words") << QByteArray("Yes, No") << false;
        QTest::newRow("one") << QByteArray("1") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("no") << QByteArray("No") << false;
        QTest::newRow("true") << QByteArray("true") << false;
        // Unicode upper-cases the long s to S; only a-z are folded here.
        QTest::newRow("long s") << QByteArray("ye\xC5\xBF") << false;
        // Marks that show nothing are part of the text all the same.
        QTest::newRow("byte order mark before it") << QByteArray("\xEF\xBB\xBFYes") << false;
        QTest::newRow("zero-width space before it") << QByteArray("\xE2\x80\x8BYes") << false;
        QTest::newRow("byte order mark after it") << QByteArray("Yes\xEF\xBB\xBF") << false;
    }
    void modernValueComparison()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, modern);
        TSettingsSandbox sandbox;
        sandbox.Store("[General]\nModern=" + value + "\n");

        const TCreatedWindow created = CreateWindow();
        QCOMPARE(created.ErrorBoxes, QStringList());
        // The size alone tells the looks apart, 477 by 197 for modern and 427 by 147 for classic.
        QCOMPARE(created.Window->size(), modern ? QSize(477, 197) : QSize(427, 147));
    }

    void missingSettingIsClassic_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("no value") << QByteArray("[General]\nOther=Yes\n");
        // A section that happens to be called Modern does not make its key the setting; only
        // General counts.
        QTest::newRow("value in a group") << QByteArray("[Modern]\nModern=Yes\n");
        QTest::newRow("deeply nested variant under another key")
            << "[General]\nOther=" + DeeplyNestedVariant() + "\n";
    }
    void missingSettingIsClassic()
    {
        QFETCH(QByteArray, settings);
        TSettingsSandbox sandbox;
        if (!settings.isNull())
            sandbox.Store(settings);
        const TCreatedWindow created = CreateWindow();
        QCOMPARE(created.ErrorBoxes, QStringList());
        QCOMPARE(created.Window->size(), QSize(427, 147));
    }

    void valueOfWrongTypeReportedThenClassic_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("bytes") << QByteArray("@ByteArray(Yes)");
        QTest::newRow("rectangle") << QByteArray("@Rect(0 0 1 1)");
        QTest::newRow("deeply nested variant") << DeeplyNestedVariant();
    }
    void valueOfWrongTypeReportedThenClassic()
    {
        QFETCH(QByteArray, value);
        TSettingsSandbox sandbox;
        sandbox.Store("[General]\nModern=" + value + "\n");

        const TCreatedWindow created = CreateWindow();
        // Exactly one box: the wrong type is reported once and construction then goes on to the
        // classic look.
        QCOMPARE(created.ErrorBoxes.size(), 1);
        const QString box = created.ErrorBoxes.constFirst();
        QVERIFY2(box.startsWith(QString::number(int(QMessageBox::Critical)) + u'|'), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("'Modern'")), qPrintable(box));
        QCOMPARE(created.Window->size(), QSize(427, 147));
        QVERIFY(created.Window->mask().isEmpty());
        // With this attribute Qt does not clear the background before a paint, so the window has
        // to fill its own pixels.
        QVERIFY(created.Window->testAttribute(Qt::WA_OpaquePaintEvent));
    }

    void hatchOverWhatLayBeneath_data()
    {
        QTest::addColumn<QColor>("pen");
        QTest::addColumn<QColor>("beneath");
        QTest::newRow("blue over green") << QColor(0, 0, 255) << QColor(0, 160, 0);
        QTest::newRow("yellow over grey") << QColor(255, 255, 0) << QColor(90, 90, 90);
        QTest::newRow("black over white") << QColor(0, 0, 0) << QColor(255, 255, 255);
    }
    void hatchOverWhatLayBeneath()
    {
        QFETCH(QColor, pen);
        QFETCH(QColor, beneath);
        TSettingsSandbox sandbox;
        TBackdrop backdrop(beneath);
        // The backdrop has to be on screen before the message window comes up, as its colour is
        // what the hatch must leave visible on every other pixel.
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));

        TFVestel w;
        w.SetPenColour(pen);
        // Letters would cover parts of the hatch and count as faults.
        w.Label1->clear();
        w.move(123, 77);
        w.show();
        // The hatch is laid on activation, so a picture taken after mere exposure could be too
        // early.
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // Everything but the frame, the separator and the "Ok" caption.
        const QString fault = FirstHatchFault(w.grab().toImage(), w.rect().adjusted(2, 2, -2, -2),
                                              {QRect(14, 109, 405, 2), w.SpeedButton1->geometry()},
                                              pen, beneath);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void hatchDrawnAtEachActivation()
    {
        TSettingsSandbox sandbox;
        const QColor beneath(255, 255, 255);
        TBackdrop backdrop(beneath);
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));

        TFVestel w;
        w.SetPenColour(Qt::red);
        w.move(50, 50);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // 10 + 20 is even and takes the pen; 10 + 21 is odd and keeps the backdrop's white.
        const QPoint even(10, 20), odd(10, 21);
        QCOMPARE(w.grab().toImage().pixelColor(even), QColor(Qt::red));

        // Nothing but an activation lays the hatch.
        w.SetPenColour(Qt::blue);
        QCOMPARE(w.grab().toImage().pixelColor(even), QColor(Qt::red));

        // The window must first lose the activation; asking an already active window to activate
        // would bring no new event and so no new hatch.
        backdrop.activateWindow();
        QTRY_VERIFY(!w.isActiveWindow());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QImage again = w.grab().toImage();
        QCOMPARE(again.pixelColor(even), QColor(Qt::blue));
        QCOMPARE(again.pixelColor(odd), beneath);
    }

    void blinkColourFollowsFontColour_data()
    {
        QTest::addColumn<quint32>("fontColour");
        QTest::addColumn<quint32>("blink");
        // Colours are written blue, green, red from the high byte down, so 0x00FFFF is yellow and
        // 0x010000 is the faintest blue. Only a font colour of exactly zero blinks with white,
        // which the last row pins down.
        QTest::newRow("yellow blinks with black") << quint32(0x00FFFF) << quint32(0x000000);
        QTest::newRow("black blinks with white") << quint32(0x000000) << quint32(0xFFFFFF);
        QTest::newRow("almost black blinks with black") << quint32(0x010000) << quint32(0x000000);
    }
    void blinkColourFollowsFontColour()
    {
        QFETCH(quint32, fontColour);
        QFETCH(quint32, blink);
        TSettingsSandbox sandbox;
        const QColor font = ToQColor(fontColour);

        QColor atStart, labels;
        bool blinked = false, blinkedBack = false;
        // Set up before showvestel, which blocks. The callback may write to these locals by
        // reference because this function is still waiting in that call while it runs.
        WhenModalShows([&](QWidget*) {
            atStart = Caption(*FVestel);
            labels = FVestel->Label2->palette().color(QPalette::WindowText);
            // qWaitFor keeps events running, so the blink timer can fire while the test waits, up
            // to 5 seconds. The second wait shows that the caption changes back and does not just
            // switch once.
            blinked = QTest::qWaitFor([&] { return Caption(*FVestel) == ToQColor(blink); }, 5000);
            blinkedBack = QTest::qWaitFor([&] { return Caption(*FVestel) == font; }, 5000);
            // Closing lets showvestel return. Results are only noted in here and compared
            // afterwards, since a failing check would leave the callback early with the window
            // still open.
            FVestel->close();
        });
        showvestel("blink", nullptr, 0xFF0000, fontColour, 16);

        QCOMPARE(BlinkColor, blink);
        QCOMPARE(atStart, font);
        QCOMPARE(labels, font);
        QVERIFY(blinked);
        QVERIFY(blinkedBack);
    }

    void closingStopsTimer()
    {
        TSettingsSandbox sandbox;
        TFVestel w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.vesteltimer1->isActive());
        // The object lives on after close(), so its timer would go on ticking if closing did not
        // stop it.
        w.close();
        QVERIFY(!w.vesteltimer1->isActive());
    }

    void onlyEscAndEnterClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        // The keypad's Enter is a different key code from the main one and arrives with the keypad
        // modifier, hence its own row.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << true;
        // Space normally clicks a focused button, so this row shows that it does not work Ok from
        // the keyboard.
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
        QTest::newRow("O") << int(Qt::Key_O) << int(Qt::NoModifier) << false;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << false;
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << false;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
    }
    void onlyEscAndEnterClose()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        TSettingsSandbox sandbox;
        TFVestel w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.isVisible(), !closes);
        // The timer runs exactly as long as the window is up, so a key that is ignored must leave
        // it going.
        QCOMPARE(w.vesteltimer1->isActive(), !closes);
    }

    void okClickCloses()
    {
        TSettingsSandbox sandbox;
        TFVestel w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    void modernOutline_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("middle") << QPoint(238, 98) << true;
        // The centre of the button in the modern look: 387 + 26 = 413 and 136 + 12 = 148. Were it
        // masked out, Ok could not be clicked there.
        QTest::newRow("Ok caption") << QPoint(413, 148) << true;
        // This row and the next bracket the left edge of the outline: at y = 95 it lies between x
        // = 20 and x = 29.
        QTest::newRow("left bulge") << QPoint(29, 95) << true;
        QTest::newRow("left of the bulge") << QPoint(20, 95) << false;
        // Likewise for the top at x = 265, where the outline begins somewhere between y = 15 and y
        // = 28.
        QTest::newRow("top notch") << QPoint(265, 15) << false;
        QTest::newRow("below the top notch") << QPoint(265, 28) << true;
        QTest::newRow("right edge") << QPoint(472, 100) << false;
        QTest::newRow("top left corner") << QPoint(0, 0) << false;
        QTest::newRow("top right corner") << QPoint(476, 0) << false;
        QTest::newRow("bottom left corner") << QPoint(0, 196) << false;
        QTest::newRow("bottom right corner") << QPoint(476, 196) << false;
    }
    void modernOutline()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        TSettingsSandbox sandbox;
        sandbox.Store(ModernYes);
        const TCreatedWindow created = CreateWindow();
        QCOMPARE(created.Window->mask().contains(point), inside);
    }

    // A host timer may show a second message while the first is up.
    void nestedCallLeavesTheOuterWindowWorking()
    {
        TSettingsSandbox sandbox;
        TFVestel* outer = nullptr;
        TFVestel* afterInner = nullptr;
        bool innerShown = false;
        WhenModalShows([&](QWidget*) {
            outer = FVestel;
            // The inner showvestel blocks inside this callback, so a timer has to find and close
            // the inner window from within its event loop.
            QTimer watch;
            watch.setInterval(10);
            connect(&watch, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                // The outer window is modal as well and may still be the active one at a tick;
                // without this comparison Esc would go to it.
                if (modal && modal != outer && modal->isVisible()) {
                    innerShown = true;
                    QTest::keyClick(modal, Qt::Key_Escape);
                }
            });
            watch.start();
            showvestel("inner", nullptr, 0x0000FF, 0, 12);
            watch.stop();
            // Noted right after the inner call, when the global must point at the outer window
            // again and not be null.
            afterInner = FVestel;
            // Shows that the outer window still takes keys, and ends it so that the outer call can
            // return.
            QTest::keyClick(outer, Qt::Key_Escape);
        });
        showvestel("outer", nullptr, 0xFF0000, 0x00FFFF, 16);
        QVERIFY(innerShown);
        // Comes before the comparison, which two null pointers would pass. The windows may be gone
        // by now, so only the pointers are compared.
        QVERIFY(outer);
        QCOMPARE(afterInner, outer);
        QCOMPARE(FVestel, nullptr);
    }

    void centredOnPrimaryScreen_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QPoint>("topLeft");
        // Halves are taken toward zero: 800 / 2 - 427 / 2 = 187.
        QTest::newRow("classic") << QByteArray() << QPoint(187, 327);
        // Here 800 / 2 - 477 / 2 = 400 - 238 = 162 and 400 - 197 / 2 = 400 - 98 = 302. Halving the
        // difference instead, (800 - 427) / 2 = 186, would put the classic window one pixel off.
        QTest::newRow("modern") << ModernYes << QPoint(162, 302);
    }
    void centredOnPrimaryScreen()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QPoint, topLeft);
        // The expected corners are worked out for this screen alone, so another size fails here
        // with a clear cause.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));
        TSettingsSandbox sandbox;
        if (!settings.isNull())
            sandbox.Store(settings);
        QPoint shownAt;
        WhenModalShows([&](QWidget* modal) {
            // Read before closing, and without any frame, as geometry() gives the window's inner
            // rectangle.
            shownAt = modal->geometry().topLeft();
            modal->close();
        });
        showvestel("centre", nullptr, 0xFF0000, 0x00FFFF, 16);
        QCOMPARE(shownAt, topLeft);
    }
};

QTEST_MAIN(TestVestelWindow)
#include "test_vestel_window.moc"

// The splash window: its colour grades, its contents, and the life it leads
// between ShowSplash and its own timer. Runs offscreen at scale 1.

#include "game/splash/ULOGO.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// The splashes that these cases wait out stay up this long, not 2.5 s.
constexpr int ShortShow = 500;
// Long enough for the short timer, with room for a slow machine.
constexpr int CloseTimeout = 10000;

// Hands back the global SplashForm as ShowSplash leaves it, so callers check it for null before
// use. The form can be destroyed while the event loop runs: cases that wait for its end hold it in
// a QPointer, not in this plain pointer.
TFLOGO* ShownSplash()
{
    ShowSplash();
    return SplashForm;
}

// Counts the paints of any splash window while it lives.
class TSplashPaints : public QObject {
public:
    // Filtering on the application object reaches widgets that do not exist yet, so the counter
    // can be set up before the splash is opened and still see its first paint.
    TSplashPaints() { qApp->installEventFilter(this); }
    ~TSplashPaints() override { qApp->removeEventFilter(this); }

    int Count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast fails for the labels and images inside the splash, so their own paints are not
        // counted, only those of the form itself.
        if (event->type() == QEvent::Paint && qobject_cast<TFLOGO*>(watched))
            ++Count;
        // False passes the event on; true would swallow it and the splash would never be painted.
        return false;
    }
};

}  // namespace

// The cases share one global splash and one show time. Each case opens its own splash and leaves
// the closing to cleanup, or to the timer.
class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void gradeRows_data();
    void gradeRows();
    void logoLetsTheGradesThrough();
    void labels_data();
    void labels();
    void windowStaysOutOfTheWay();
    void paintedAtOnceWithoutALoop_data();
    void paintedAtOnceWithoutALoop();

    void closesByItsTimer();
    void secondShowWhileOpenChangesNothing();
    void showAfterCloseOpensANewOne();
    void closeSplashWithoutOneDoesNothing();
};

// Qt Test runs this after each data row as well as after each plain case, also when one has
// failed, so every row starts with no splash and the usual show time.
void TestSplash::cleanup()
{
    // Taken before CloseSplash, because the form may outlive its place in SplashForm. The wait
    // below runs the event loop until the form is really destroyed; with no splash open the
    // pointer is null and the wait ends at once.
    QPointer<TFLOGO> form = SplashForm;
    CloseSplash();
    QTRY_VERIFY(form.isNull());
    SetSplashShowMilliseconds(SplashShowMilliseconds);
}

// Red stays 50, blue is 255 - row, and green is 180 - blue modulo 256. Row 74 has blue 181, so
// green is -1, which wraps to 255; row 75 has blue 180 and green 0.
void TestSplash::gradeRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("top row") << 0 << QColor(50, 181, 255);
    QTest::newRow("second row") << 1 << QColor(50, 182, 254);
    QTest::newRow("last row before the wrap") << 74 << QColor(50, 255, 181);
    QTest::newRow("green wraps to 0") << 75 << QColor(50, 0, 180);
    QTest::newRow("after the wrap") << 76 << QColor(50, 1, 179);
    QTest::newRow("middle") << 100 << QColor(50, 25, 155);
    QTest::newRow("bottom row") << 183 << QColor(50, 108, 72);
}

void TestSplash::gradeRows()
{
    QFETCH(int, row);
    QFETCH(QColor, colour);
    TFLOGO* form = ShownSplash();
    QVERIFY(form);

    const QImage grades = form->Image2->pixmap().toImage();
    QCOMPARE(grades.size(), QSize(231, 184));
    // Both edges and the middle, since a row has one colour over its whole width.
    for (int x : {0, 1, 115, 229, 230})
        QCOMPARE(grades.pixelColor(x, row), colour);

    // And the window shows them: left of the logo, inside the frame.
    const QImage shown = form->grab().toImage();
    QCOMPARE(shown.size(), QSize(231, 184));
    // The outer two rows at the top and bottom (0, 1, 182, 183) belong to the frame in the window,
    // so there only the picture itself is checked.
    if (row >= 2 && row <= 181)
        QCOMPARE(shown.pixelColor(10, row), colour);
}

void TestSplash::logoLetsTheGradesThrough()
{
    TFLOGO* form = ShownSplash();
    QVERIFY(form);
    const QRect box = form->Image1->geometry();
    QCOMPARE(box, QRect(24, 11, 74, 142));

    // Converted so that each pixel carries a plain alpha, whatever format the file is stored in.
    const QImage logo = QImage(QStringLiteral(":/art/logo.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(logo.size(), box.size());
    const QImage grades = form->Image2->pixmap().toImage();
    const QImage shown = form->grab().toImage();
    int clear = 0;
    int solid = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            // The logo's pixel in window coordinates: its pixel (0, 0) is the window's (24, 11).
            // The grades are read at the same point, which holds while their picture starts at the
            // window's corner.
            const QPoint at = box.topLeft() + QPoint(x, y);
            if (form->Label1->geometry().contains(at))
                continue;  // the title overlaps the logo's right edge
            // Partly transparent pixels are a blend of logo and grade, so they match neither and
            // are left uncompared.
            const int alpha = qAlpha(logo.pixel(x, y));
            if (alpha == 0) {
                QCOMPARE(shown.pixelColor(at), grades.pixelColor(at));
                ++clear;
            } else if (alpha == 255) {
                QCOMPARE(shown.pixelColor(at).rgb(), logo.pixelColor(x, y).rgb());
                ++solid;
            }
        }
    }
    // Without this, a logo wholly clear or wholly solid would pass with half of the comparison
    // never made.
    QVERIFY2(clear > 0 && solid > 0, "the logo has both clear and solid parts");
}

void TestSplash::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("title") << "Label1" << QStringLiteral("Бурунец") << QPoint(84, 41)
                           << QColor(0, 128, 0) << 19 << true;
    QTest::newRow("first credit") << "Label2" << QStringLiteral("Морской бой для одного игрока")
                                  << QPoint(23, 157) << QColor(255, 255, 0) << 11 << false;
    QTest::newRow("version") << "Label3" << QStringLiteral("Версия 1.0") << QPoint(156, 92)
                             << QColor(255, 0, 0) << 11 << false;
    QTest::newRow("second credit") << "Label4" << QStringLiteral("© 2026 команда Бурунца")
                                   << QPoint(54, 168) << QColor(255, 255, 0) << 11 << false;
}

void TestSplash::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    TFLOGO* form = ShownSplash();
    QVERIFY(form);
    const QLabel* labels[] = {form->Label1, form->Label2, form->Label3, form->Label4};
    // The name's last digit picks the label: "Label3" gives 3, so index 2. The array must stay in
    // the order of the numbers.
    const QLabel* label = labels[name.back().digitValue() - 1];

    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->pos(), at);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    // Sized to its text, and the font it really gets has the Cyrillic letters.
    const QFontMetrics metrics(label->font());
    QVERIFY(label->width() >= metrics.horizontalAdvance(text));
    for (QChar letter : text)
        QVERIFY2(metrics.inFont(letter), qPrintable(QStringLiteral("no glyph for ") + letter));
    QVERIFY(form->rect().contains(label->geometry()));
}

void TestSplash::windowStaysOutOfTheWay()
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.resize(400, 300);
    main.show();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));

    TFLOGO* form = ShownSplash();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("FLOGO"));
    QCOMPARE(form->size(), QSize(231, 184));
    QCOMPARE(form->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    QVERIFY(form->isWindow());
    QVERIFY(!form->parentWidget());
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!form->isModal());

    // It asks the window system not to activate it or give it the focus
    // (the offscreen platform activates every window regardless), and it
    // blocks nothing: the main window stays enabled and takes input.
    QVERIFY(form->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(form->testAttribute(Qt::WA_ShowWithoutActivating));
    // With this attribute set, the splash would count among the windows whose closing can end the
    // program.
    QVERIFY(!form->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(main.isEnabled());
    // Added to a window already shown, a child stays hidden until its own show.
    QLineEdit edit(&main);
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("ok"));
    QCOMPARE(edit.text(), QStringLiteral("ok"));

    QVERIFY(form->Timer1->isActive());
    // Written out as a number, so a change to the constant shows here; cleanup has put the usual
    // time back after any shortened case.
    QCOMPARE(form->Timer1->interval(), 2500);
    QCOMPARE(form->Timer1->timerType(), Qt::PreciseTimer);
}

// At start no event loop runs yet: ShowSplash paints the splash before it
// returns, and so does the start, which opens it, builds the main window
// while the window system maps it, and then has it painted.
void TestSplash::paintedAtOnceWithoutALoop_data()
{
    QTest::addColumn<bool>("inTwoHalves");
    QTest::newRow("ShowSplash") << false;
    QTest::newRow("OpenSplash, then PaintSplashAtOnce") << true;
}

void TestSplash::paintedAtOnceWithoutALoop()
{
    QFETCH(bool, inTwoHalves);
    // A running loop could deliver the paint by itself and hide a ShowSplash that does not paint.
    QCOMPARE(QThread::currentThread()->loopLevel(), 0);
    TSplashPaints paints;
    if (inTwoHalves) {
        OpenSplash();
        // The main window is built here.
        PaintSplashAtOnce();
    } else {
        ShowSplash();
    }
    QVERIFY(SplashForm);
    QVERIFY(SplashForm->isVisible());
    // Checked without waiting: a QTRY check would process events and let a late paint pass.
    QVERIFY2(paints.Count > 0, "the splash was not painted before the program's loop ran");
}

void TestSplash::closesByItsTimer()
{
    SetSplashShowMilliseconds(ShortShow);
    QPointer<TFLOGO> form = ShownSplash();
    QVERIFY(form);
    // The waiting itself runs the event loop, without which the timer could not fire.
    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), CloseTimeout);
    QVERIFY(!SplashForm);
}

void TestSplash::secondShowWhileOpenChangesNothing()
{
    SetSplashShowMilliseconds(ShortShow);
    QPointer<TFLOGO> form = ShownSplash();
    QVERIFY(form);
    // Let some of its time run, so a restarted timer would show.
    QTRY_VERIFY(form->Timer1->remainingTime() < ShortShow * 3 / 4);
    // Below 375 ms by now, so a restart to 500 ms would lift the later reading above this one.
    const int remaining = form->Timer1->remainingTime();

    ShowSplash();
    QCOMPARE(SplashForm, form.data());
    QVERIFY(form->Timer1->remainingTime() <= remaining);
    int splashes = 0;
    // Counts the windows themselves, as a second splash need not be the one SplashForm points to.
    for (QWidget* window : QApplication::topLevelWidgets())
        splashes += qobject_cast<TFLOGO*>(window) != nullptr;
    QCOMPARE(splashes, 1);

    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), CloseTimeout);
    QVERIFY(!SplashForm);
}

void TestSplash::showAfterCloseOpensANewOne()
{
    SetSplashShowMilliseconds(ShortShow);
    QPointer<TFLOGO> first = ShownSplash();
    QVERIFY(first);
    // Calls the timer's handler directly instead of waiting for the time to run out.
    first->Timer1Timer();
    QVERIFY(!SplashForm);
    // The form is hidden and out of SplashForm but not yet destroyed: no events may be processed
    // before this line, or first could be null here.
    QVERIFY(!first->isVisible());
    QTRY_VERIFY(first.isNull());

    QPointer<TFLOGO> second = ShownSplash();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QVERIFY(second->Timer1->isActive());
    // More than 250 of 500 ms left shows that the new splash has a time of its own.
    QVERIFY(second->Timer1->remainingTime() > ShortShow / 2);
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), CloseTimeout);
}

void TestSplash::closeSplashWithoutOneDoesNothing()
{
    QVERIFY(!SplashForm);
    CloseSplash();
    QVERIFY(!SplashForm);
    // The needless close must not keep a later splash from opening.
    QVERIFY(ShownSplash());
}

QTEST_MAIN(TestSplash)
#include "test_splash.moc"

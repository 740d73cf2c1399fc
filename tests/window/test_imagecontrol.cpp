// The image control's mouse reports. Runs offscreen at scale 1.

#include "game/window/imagecontrol.h"

#include <QSignalSpy>
#include <QtTest>

// Sends mouse events to a TImageControl and records its signals with spies, then checks how often
// each came, in what order and with which arguments. A last test checks how a picture is converted
// to the ratio of the screen. TShiftState is declared here because a spy keeps signal arguments as
// QVariants, and the test reads them back by type.
Q_DECLARE_METATYPE(TShiftState)

namespace {

// Passed through the data rows as int, since only TShiftState is declared as a metatype.
enum TAction { Press, DoublePress, Move };

} // namespace

class TestImageControl : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first spy is made.
    void initTestCase() { qRegisterMetaType<TShiftState>(); }
    void mouseReports_data();
    void mouseReports();
    void disabledControlReportsNothing();
    void pictureTakesTheScreenRatio();
};

// downs and doubleClicks are the signal counts expected from one action. markedDouble is the
// Double flag of the press, which is set for the right button too, although that button gives no
// DblClick.
void TestImageControl::mouseReports_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<bool>("markedDouble");

    QTest::newRow("left press") << int(Press) << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(5, 7) << 1
                                << 0 << false;
    QTest::newRow("right press with Shift")
        << int(Press) << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(199, 0) << 1 << 0
        << false;
    QTest::newRow("right press with Ctrl and Alt")
        << int(Press) << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)
        << QPoint(0, 199) << 1 << 0 << false;
    QTest::newRow("second press of a left double-click: a double-click, then the press")
        << int(DoublePress) << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(30, 40) << 1 << 1 << true;
    QTest::newRow("second press of a right double-click: no double-click")
        << int(DoublePress) << Qt::RightButton << Qt::KeyboardModifiers() << QPoint(30, 40) << 1 << 0 << true;
    QTest::newRow("move") << int(Move) << Qt::NoButton << Qt::KeyboardModifiers() << QPoint(120, 3) << 0 << 0
                          << false;
}

void TestImageControl::mouseReports()
{
    QFETCH(int, action);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QPoint, pos);
    QFETCH(int, downs);
    QFETCH(int, doubleClicks);
    QFETCH(bool, markedDouble);

    TImageControl control;
    control.resize(200, 200);
    control.show();
    // The move below needs windowHandle(), which exists only once the control has a native window.
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QSignalSpy down(&control, &TImageControl::MouseDown);
    QSignalSpy moved(&control, &TImageControl::MouseMove);
    QSignalSpy doubled(&control, &TImageControl::DblClick);
    // The spies count each signal by itself and cannot tell which came first, so the two are also
    // logged in one list.
    std::vector<char> order;
    connect(&control, &TImageControl::MouseDown, this, [&] { order.push_back('d'); });
    connect(&control, &TImageControl::DblClick, this, [&] { order.push_back('2'); });

    switch (TAction(action)) {
    case Press:
        QTest::mousePress(&control, button, keys, pos);
        break;
    case DoublePress:
        // The rows expect one MouseDown from this, so the control reports a double-click event as
        // a press as well.
        QTest::mouseDClick(&control, button, keys, pos);
        break;
    case Move:
        QTest::mouseMove(control.windowHandle(), pos); // through the window, as the platform sends it
        break;
    }

    QCOMPARE(down.count(), downs);
    QCOMPARE(doubled.count(), doubleClicks);
    // DblClick has to come before the MouseDown of the same press.
    if (doubleClicks > 0)
        QCOMPARE(order.front(), '2');
    // The move row expects no press, and down[0] would not exist there.
    if (downs > 0) {
        QCOMPARE(down[0][0].value<Qt::MouseButton>(), button);
        const auto shift = down[0][1].value<TShiftState>();
        QCOMPARE(shift.Keys, keys);
        QCOMPARE(shift.Double, markedDouble);
        // The held buttons must already include the one being pressed.
        QVERIFY(shift.Buttons.testFlag(button));
        QCOMPARE(down[0][2].toPoint(), pos);
    }
    if (TAction(action) == Move) {
        QVERIFY(!moved.isEmpty()); // no button held: tracking is on
        // A move may be reported more than once; the last report carries the final position.
        QCOMPARE(moved.last()[1].toPoint(), pos);
    }
}

void TestImageControl::disabledControlReportsNothing()
{
    QWidget parent;
    parent.resize(200, 200);
    auto* control = new TImageControl(&parent);
    control->resize(100, 100);
    // The parent is shown and stays enabled, so only the control's own state can hold the reports
    // back.
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    control->setEnabled(false);
    QSignalSpy down(control, &TImageControl::MouseDown);
    QSignalSpy doubled(control, &TImageControl::DblClick);
    // Sent straight to the control, at a point inside its 100 by 100 area, so a wrong position
    // cannot explain the silence.
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(down.count(), 0);
    QCOMPARE(doubled.count(), 0);
}

void TestImageControl::pictureTakesTheScreenRatio()
{
    TImageControl control;
    QImage source(QSize(40, 40), QImage::Format_RGB32);
    source.fill(Qt::red);
    source.setDevicePixelRatio(2.0); // a 2x picture on this 1x screen
    control.SetPicture(source);
    // 40 device pixels at ratio 2 are 20 logical ones. On a screen of ratio 1 the stored picture
    // is then 20 pixels wide as well.
    QCOMPARE(control.PictureSize(), QSize(20, 20));
    QCOMPARE(control.Picture().size(), QSize(20, 20));
    QCOMPARE(control.Picture().devicePixelRatio(), 1.0);
    // One colour throughout, so the value holds whatever way the picture is scaled.
    QCOMPARE(control.Picture().pixel(10, 10), qRgb(255, 0, 0));
}

QTEST_MAIN(TestImageControl)
#include "test_imagecontrol.moc"

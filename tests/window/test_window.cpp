// The main window: its start state, the level items, the options and the
// ways out. Runs offscreen at scale 1.

#include "game/splash/ULOGO.h"
#include "game/window/USEA.h"
#include "game/window/deferredicons.h"
#include "game/window/iconstyle.h"
#include "tests/window/fakespeaker.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Counts passes of message handling: it handles one posted event per pass
// and posts the next one while handling it.
class TPassCounter : public QObject {
public:
    // A registered type is unique in the process, so the counter never takes another posted event
    // for its own.
    static inline const QEvent::Type PassEvent = QEvent::Type(QEvent::registerEventType());

    // Posts the first event; from then on the handler keeps exactly one in the queue. Start it
    // before the action to be measured, as that action may not return until it is over.
    void Start()
    {
        Running = true;
        QCoreApplication::postEvent(this, new QEvent(PassEvent));
    }
    // Only lowers the flag. An event already in the queue is still delivered, and is then dropped
    // without being counted.
    void Stop() { Running = false; }

    int Passes = 0;
    // Called after the count has gone up, so the first pass is number 1.
    std::function<void(int pass)> OnPass;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != PassEvent)
            return QObject::event(event);
        if (!Running)
            return true;
        ++Passes;
        if (OnPass)
            OnPass(Passes);
        // Asked a second time because OnPass may have called Stop.
        if (Running)
            QCoreApplication::postEvent(this, new QEvent(PassEvent));
        return true;
    }

private:
    bool Running = false;
};

// The caption must match the item's text exactly. With no match the result is null, and the
// callers trigger it without a check, so a data row may only name existing levels.
QAction* LevelItem(TFSEA& w, const QString& caption)
{
    for (QAction* item : {w.N11, w.N12, w.N13, w.N19})
        if (item->text() == caption)
            return item;
    return nullptr;
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    // The tests compare totals of Offs and Tones, so the counts have to start afresh for each row.
    void init() { FakeSpeaker() = TFakeSpeaker(); }

    void startState();
    void startLayout_data();
    void startLayout();
    void captionsShowWhole();
    void menuMnemonicsShowWhileAltHeld();
    void standardIconsMadeOnce_data();
    void standardIconsMadeOnce();
    void levelItems_data();
    void levelItems();
    void leaveRunsItsPassesThenCloses_data();
    void leaveRunsItsPassesThenCloses();
    void windowCloseLeavesThroughExit();
    void closeDuringLeavingIsIgnored();
    void stopGame();
    void soundTwice();
    void opponentsWaitHandlesTheNextMessage();
    void optionItemsFlipOnce_data();
    void optionItemsFlipOnce();
    void hallOfFameOnTheCurrentLevel_data();
    void hallOfFameOnTheCurrentLevel();
    void aboutShowsTheSplash();
};

void TestWindow::startState()
{
    TTestWindow w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Бурунец"));
    QVERIFY(w.N12->isChecked());
    QVERIFY(!w.N11->isChecked() && !w.N13->isChecked() && !w.N19->isChecked());
    QCOMPARE(int(w.LevelIndex), 1);
    QCOMPARE(w.LevelName, QStringLiteral("Матрос"));
    // A new window starts with 5, not with the 3 that choosing "Матрос" from the menu sets. The
    // levelItems test holds the other half of this.
    QCOMPARE(w.SpacingSlack, 5);
    // The opponent's host has to report the same level and slack as the window's own fields.
    QCOMPARE(w.OpponentHost.CheckedLevel(), Matros);
    QCOMPARE(w.OpponentHost.SpacingSlack(), 5);
    QVERIFY(w.PlayerName.isEmpty());
    QVERIFY(!w.StopRequested);

    QVERIFY(!w.N4->isChecked());
    QVERIFY(w.N14->isChecked());
    QVERIFY(w.N17->isChecked());
    QVERIFY(w.N18->isChecked());

    // The window is not shown in this test, so isVisible() would be false for every control.
    // isVisibleTo tells whether a control would show together with the client area.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.SpeedButton1, w.SpeedButton2, w.SpeedButton3,
                                                          w.SpeedButton4, w.Button4, w.Label3, w.LocBot,
                                                          w.Image2})
        QVERIFY2(!hidden->isVisibleTo(w.ClientArea), qPrintable(hidden->metaObject()->className()));
    QVERIFY(w.Button1->isVisibleTo(w.ClientArea));
    QVERIFY(w.N8->isVisible());
    QVERIFY(!w.N9->isVisible());
    QVERIFY(w.N16->isVisible() && w.N16->isEnabled());
    QVERIFY(w.N10->menuAction()->isEnabled());

    // Asks about the board itself, up to its panel, so a disabled parent further up cannot make
    // this pass.
    QVERIFY(!w.Sea2->isEnabledTo(w.Panel3));
    QVERIFY(w.Sea->isEnabledTo(w.Panel2));
    QVERIFY(!w.LocBot->isEnabledTo(w.Panel2));
    QVERIFY(!w.Situation->isActive());
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.Situation->interval(), 150);
    QCOMPARE(w.Timer1->interval(), 100);
    // Qt's default coarse timers may drift by about 5 percent; the precise type keeps to
    // milliseconds.
    QCOMPARE(w.Situation->timerType(), Qt::PreciseTimer);
    QCOMPARE(w.Timer1->timerType(), Qt::PreciseTimer);

    QCOMPARE(w.Label4->text(), QStringLiteral("0"));
    QCOMPARE(w.Label5->text(), QStringLiteral("0"));
    QCOMPARE(w.CellWidth, 20);
    QCOMPARE(w.CellHeight, 20);

    // The client area lies right below the menu bar, and the window is
    // exactly both, fixed.
    QCOMPARE(w.ClientArea->size(), QSize(416, 282));
    QCOMPARE(w.ClientArea->y(), w.menuBar()->height());
    QCOMPARE(w.size(), QSize(416, 282 + w.menuBar()->height()));
    QCOMPARE(w.minimumSize(), w.maximumSize());

    const Qt::WindowFlags flags = w.windowFlags();
    // With this hint the title bar has just the parts named by the other flags: a title, but no
    // close or minimize button and no system menu. The ways out are then the window's own items.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
}

// Places are relative to each control's parent, so both boards are at 1,1 inside their panels. The
// panels join up: Panel2 covers 1 to 202, Bevel1 starts at 203 and is 7 wide, Panel3 starts at
// 210. A size of 0 by 0 marks a caption of which only the corner is checked.
void TestWindow::startLayout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");

    QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 416, 206);
    QTest::newRow("Bevel2") << "Bevel2" << QRect(0, 206, 416, 18);
    QTest::newRow("Panel2: the sea and its frame") << "Panel2" << QRect(1, 1, 202, 204);
    QTest::newRow("Sea") << "Sea" << QRect(1, 1, 200, 200);
    QTest::newRow("Bevel1 beside Panel2") << "Bevel1" << QRect(203, 1, 7, 204);
    QTest::newRow("Panel3 beside Bevel1") << "Panel3" << QRect(210, 1, 202, 204);
    QTest::newRow("Sea2") << "Sea2" << QRect(1, 1, 200, 200);
    QTest::newRow("Label1, its left edge") << "Label1" << QRect(65, 208, 0, 0);
    QTest::newRow("Label2, its left edge") << "Label2" << QRect(248, 208, 0, 0);
    QTest::newRow("SpeedButton3") << "SpeedButton3" << QRect(57, 226, 25, 25);
    QTest::newRow("Label4") << "Label4" << QRect(365, 251, 30, 24);
    QTest::newRow("Label3, its left edge") << "Label3" << QRect(162, 254, 0, 0);
    QTest::newRow("Label5") << "Label5" << QRect(116, 251, 30, 24);
    QTest::newRow("Button1") << "Button1" << QRect(246, 225, 89, 24);
    QTest::newRow("Button4") << "Button4" << QRect(336, 225, 75, 25);
}

void TestWindow::startLayout()
{
    QFETCH(QString, control);
    QFETCH(QRect, place);
    TTestWindow w;
    // The rows exist before any window does, so they carry names, which are matched here to the
    // controls of this row's window.
    const std::map<QString, QWidget*> controls{
        {"Panel1", w.Panel1},         {"Bevel2", w.Bevel2},
        {"Panel2", w.Panel2},         {"Sea", w.Sea},         {"Bevel1", w.Bevel1},
        {"Panel3", w.Panel3},         {"Sea2", w.Sea2},       {"Label1", w.Label1},
        {"Label2", w.Label2},         {"Label5", w.Label5},
        {"SpeedButton3", w.SpeedButton3}, {"Label4", w.Label4}, {"Label3", w.Label3},
        {"Button1", w.Button1},       {"Button4", w.Button4},
    };
    const QRect actual = controls.at(control)->geometry();
    // A caption sized to its text: only its corner is designed.
    if (place.size().isEmpty())
        QCOMPARE(actual.topLeft(), place.topLeft());
    else
        QCOMPARE(actual, place);
}

// Captions show whole in whatever face stands in for the designed one, and
// the score captions keep clear of their scores.
void TestWindow::captionsShowWhole()
{
    TTestWindow w;
    for (QLabel* caption : {w.Label1, w.Label2, w.Label3, w.Label6, w.Label7}) {
        // Taken from the label's own font, so the check holds for whatever face the system
        // supplies.
        const QFontMetrics metrics(caption->font());
        QVERIFY2(caption->width() >= metrics.horizontalAdvance(caption->text()), qPrintable(caption->text()));
        QVERIFY2(caption->height() >= metrics.height(), qPrintable(caption->text()));
    }
    // right() is the last column inside the label. A smaller value than the neighbour's x means
    // the two may touch but not overlap.
    QVERIFY(w.Label7->geometry().right() < w.Label5->x());
    QVERIFY(w.Label6->geometry().right() < w.Label4->x());
    QVERIFY(w.Label3->geometry().right() < w.Label6->x());
    QVERIFY(w.Label1->geometry().right() < w.Label2->x());
    // A size in pixels, not points, does not change with the screen's resolution setting.
    QCOMPARE(w.Label4->font().pixelSize(), 19);
    QVERIFY(w.Label4->font().bold());
    QCOMPARE(w.Label4->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(w.Label4->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(w.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(w.Label2->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(w.Label3->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// "Файл", "Опции" and "Помощь" look as if written without mnemonics until
// Alt goes down, and again once it is up; Alt with the letter opens the menu.
void TestWindow::menuMnemonicsShowWhileAltHeld()
{
    TTestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QMenuBar* bar = w.menuBar();
    // Taken with the mnemonics still in the titles and Alt up; this picture has to match the one
    // made without them.
    const QImage withMnemonics = bar->grab().toImage();
    const std::array<QMenu*, 3> menus{w.N1, w.N3, w.N5};
    QStringList titles;
    for (QMenu* menu : menus) {
        titles << menu->title();
        // Without the ampersand there is nothing to underline, which gives the reference picture.
        // The titles are put back afterwards, because Alt with a letter depends on them.
        menu->setTitle(menu->title().remove(QLatin1Char('&')));
    }
    const QImage plain = bar->grab().toImage();
    for (std::size_t i = 0; i < menus.size(); ++i)
        menus[i]->setTitle(titles[qsizetype(i)]);

    // Only the bar's picture between press and release may differ from the plain one.
    QTest::keyPress(&w, Qt::Key_Alt, Qt::AltModifier);
    const QImage altDown = bar->grab().toImage();
    QTest::keyRelease(&w, Qt::Key_Alt);
    const QImage altUp = bar->grab().toImage();

    QVERIFY2(withMnemonics == plain, "no underline without Alt");
    QVERIFY2(altDown != plain, "underlined while Alt is held");
    QVERIFY2(altUp == plain, "no underline once Alt is up");
    // Qt::Key has no names for Cyrillic letters; the key code of such a letter is the Unicode
    // value of its capital.
    QTest::sendKeyEvent(QTest::Click, &w, Qt::Key(QChar(u'Ф').unicode()), QStringLiteral("ф"), Qt::AltModifier);
    QTRY_VERIFY(w.N1->isVisible());
    w.N1->close();
}

// The arrow is asked for both ways because its picture depends on the layout direction.
void TestWindow::standardIconsMadeOnce_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("icon");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    QTest::newRow("OK") << QStyle::SP_DialogOkButton << Qt::LeftToRight;
    QTest::newRow("Cancel") << QStyle::SP_DialogCancelButton << Qt::LeftToRight;
    QTest::newRow("a message box's warning") << QStyle::SP_MessageBoxWarning << Qt::LeftToRight;
    QTest::newRow("back, left to right") << QStyle::SP_ArrowBack << Qt::LeftToRight;
    QTest::newRow("back, right to left") << QStyle::SP_ArrowBack << Qt::RightToLeft;
}

// A dialog made for every game asks for its buttons' icons every game: it
// is handed the icon made the first time, whatever window asked first, so
// the pictures Qt caches of it serve every later game. The icon is the
// one the application's own style makes, for the direction asked.
void TestWindow::standardIconsMadeOnce()
{
    QFETCH(QStyle::StandardPixmap, icon);
    QFETCH(Qt::LayoutDirection, direction);
    QStyleOption option;
    option.direction = direction;
    // The opposite direction of the row's own, used to fill the store with the wrong arrow first.
    QStyleOption otherWay;
    otherWay.direction = direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
    // A separate instance of the style the application runs on, with no sharing in between. It
    // supplies the picture to compare with.
    const std::unique_ptr<QStyle> own(QStyleFactory::create(ApplicationStyleName()));
    QVERIFY(own);

    QIcon first;
    {
        TTestWindow w;
        // The result is dropped on purpose. If icons were kept by their number alone, the next
        // call would get this one, made for the other direction.
        QApplication::style()->standardIcon(icon, &otherWay, &w);
        // Kept outside the block, so the icon outlives the window that asked for it first.
        first = QApplication::style()->standardIcon(icon, &option, &w);
    }
    TTestWindow w;
    const QIcon again = QApplication::style()->standardIcon(icon, &option, &w);

    // Equal keys mean the very same icon, not just one that looks alike. Qt's cached pictures can
    // only be found again by that key.
    QCOMPARE(again.cacheKey(), first.cacheKey());
    QCOMPARE(again.pixmap(16).toImage(), own->standardIcon(icon, &option).pixmap(16).toImage());
    // One such style a run, not one more for each window.
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    QVERIFY(style);
    // Two windows have been made by now. If each had wrapped the application's style anew, the
    // style under the outermost one would be a sharing style too.
    QVERIFY(!qobject_cast<const TSharedIconStyle*>(style->baseStyle()));
}

// The title is the program's name, a comma, the level, a space and the player's name. With no name
// the space stays at the end. The rows with two choices check that nothing of the first level is
// left after the second.
void TestWindow::levelItems_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("playerName");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<int>("levelIndex");
    QTest::addColumn<int>("slack");
    QTest::addColumn<int>("hostLevel");
    QTest::addColumn<QString>("title");

    QTest::newRow("Матрос again sets its own slack") << QStringList{"Матрос"} << "" << "Матрос" << 1 << 3
                                                     << int(Matros) << "Бурунец,Матрос ";
    QTest::newRow("Юнга") << QStringList{"Юнга"} << "" << "Юнга" << 0 << 5 << int(Yunga) << "Бурунец,Юнга ";
    QTest::newRow("Капитан with a name") << QStringList{"Капитан"} << "НЕМО" << "Капитан" << 2 << 0
                                         << int(Kapitan) << "Бурунец,Капитан НЕМО";
    QTest::newRow("Нептун") << QStringList{"Нептун"} << "" << "Нептун" << 3 << 0 << int(Neptun)
                            << "Бурунец,Нептун ";
    QTest::newRow("Нептун then Юнга") << QStringList{"Нептун", "Юнга"} << "" << "Юнга" << 0 << 5 << int(Yunga)
                                      << "Бурунец,Юнга ";
    QTest::newRow("Юнга then Капитан, name with spaces")
        << QStringList{"Юнга", "Капитан"} << "КАПИТАН НЕМО" << "Капитан" << 2 << 0 << int(Kapitan)
        << "Бурунец,Капитан КАПИТАН НЕМО";
}

void TestWindow::levelItems()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, playerName);
    QFETCH(QString, ticked);
    QFETCH(int, levelIndex);
    QFETCH(int, slack);
    QFETCH(int, hostLevel);
    QFETCH(QString, title);

    TTestWindow w;
    // Set before a level is chosen, because choosing is what puts the name into the title.
    w.PlayerName = playerName;
    for (const QString& caption : chosen)
        LevelItem(w, caption)->trigger();

    // Exactly one of the four items may be ticked.
    for (QAction* item : {w.N11, w.N12, w.N13, w.N19})
        QCOMPARE(item->isChecked(), item->text() == ticked);
    QCOMPARE(int(w.LevelIndex), levelIndex);
    QCOMPARE(w.LevelName, ticked);
    QCOMPARE(w.SpacingSlack, slack);
    QCOMPARE(int(w.OpponentHost.CheckedLevel()), hostLevel);
    QCOMPARE(w.OpponentHost.SpacingSlack(), slack);
    QCOMPARE(w.windowTitle(), title);
}

void TestWindow::leaveRunsItsPassesThenCloses_data()
{
    QTest::addColumn<int>("againAtPass"); // 0: chosen once
    QTest::newRow("chosen once") << 0;
    // The second one, inside the first's passes, neither adds passes nor
    // closes the window early.
    QTest::newRow("chosen again while leaving") << 3;
}

void TestWindow::leaveRunsItsPassesThenCloses()
{
    QFETCH(int, againAtPass);
    TTestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TPassCounter counter;
    int passesWhileOpen = 0;
    counter.OnPass = [&](int pass) {
        // Once the window is closed the counter must stop posting to itself, and later passes do
        // not belong to the leaving.
        if (!w.isVisible()) {
            counter.Stop();
            return;
        }
        ++passesWhileOpen;
        // Passes are numbered from 1, so 0 in the data never matches and the item is chosen only
        // once.
        if (pass == againAtPass)
            w.N2->trigger();
    };
    counter.Start();

    // Returns only when the leaving is over, so the checks follow without any waiting. The
    // counter's passes run inside this call.
    w.N2->trigger();

    QVERIFY(w.StopRequested);
    QVERIFY(!w.isVisible());
    // The same 25 in both rows: the second choice, made in pass 3, neither starts a new count nor
    // cuts the first one short.
    QCOMPARE(passesWhileOpen, 25);
    counter.Stop();
}

void TestWindow::windowCloseLeavesThroughExit()
{
    TTestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TPassCounter counter;
    int passesWhileLeaving = 0;
    counter.OnPass = [&](int) {
        // Leaving begins some time after close() was refused. Passes handled before StopRequested
        // is set are not part of it and are left out.
        if (w.StopRequested && w.isVisible())
            ++passesWhileLeaving;
    };
    counter.Start();

    QVERIFY(!w.close()); // refused at first: "Выход" closes the window itself
    QVERIFY(w.isVisible());
    // The leaving has only been queued so far; it runs while this waits.
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(w.StopRequested);
    QCOMPARE(passesWhileLeaving, 25);
    counter.Stop();
}

void TestWindow::closeDuringLeavingIsIgnored()
{
    TTestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TPassCounter counter;
    int passesWhileOpen = 0;
    // Starts as true, so the check below also fails if pass 3 never came.
    bool secondCloseAccepted = true;
    counter.OnPass = [&](int pass) {
        if (!w.isVisible()) {
            counter.Stop();
            return;
        }
        ++passesWhileOpen;
        // A close in the middle of the 25 passes has to be refused and must not queue another
        // leaving.
        if (pass == 3)
            secondCloseAccepted = w.close();
    };
    counter.Start();

    w.N2Click();

    QVERIFY(!secondCloseAccepted);
    QVERIFY(!w.isVisible());
    QCOMPARE(passesWhileOpen, 25);
    // Nothing was left queued to leave a second time.
    w.StopRequested = false;
    // The flag has just been cleared. A leaving still in the queue would run here and set it
    // again.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!w.StopRequested);
}

void TestWindow::stopGame()
{
    TTestWindow w;
    w.Sea2->setEnabled(true); // as in the player's turn
    const QString title = w.windowTitle();

    // Stopping brings back the controls of the start: Button1 to begin a game, Button4 hidden, the
    // level menu open for choice. The title stays as it was, since the level has not changed.
    w.N16->trigger();

    QVERIFY(w.StopRequested);
    QVERIFY(!w.Sea2->isEnabledTo(w.Panel3));
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(w.Button1->isVisibleTo(w.ClientArea));
    QVERIFY(!w.Button4->isVisibleTo(w.ClientArea));
    QVERIFY(w.N10->menuAction()->isEnabled());
}

void TestWindow::soundTwice()
{
    TTestWindow w;
    w.N4->trigger();
    QVERIFY(w.N4->isChecked());
    // The speaker is silenced once on every flip, when the sound goes on as well as when it goes
    // off. Neither flip plays a tone.
    QCOMPARE(FakeSpeaker().Offs, 1);
    w.N4->trigger();
    QVERIFY(!w.N4->isChecked());
    QCOMPARE(FakeSpeaker().Offs, 2);
    QCOMPARE(FakeSpeaker().Tones, 0);
}

// The opponent's wait for more messages returns only once a message has
// come: a timer a while off has fired within a few such passes.
void TestWindow::opponentsWaitHandlesTheNextMessage()
{
    TTestWindow w;
    // Clears what building the window left in the queue, so those events do not use up the passes
    // below.
    QCoreApplication::processEvents();
    bool fired = false;
    QTimer::singleShot(100, &w, [&fired] { fired = true; });
    // Ten passes are few on purpose. If the wait returned at once with nothing to handle, they
    // would be over long before the 100 ms and fired would still be false.
    for (int pass = 0; pass < 10 && !fired; ++pass)
        w.OpponentHost.WaitForMoreMessages();
    QVERIFY(fired);
}

void TestWindow::optionItemsFlipOnce_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("Анимация") << "Анимация";
    QTest::newRow("Показывать КГ автоматически") << "Показывать КГ автоматически";
    QTest::newRow("Показывать целые корабли") << "Показывать целые корабли при завершении игры";
}

void TestWindow::optionItemsFlipOnce()
{
    QFETCH(QString, caption);
    TTestWindow w;
    QAction* item = nullptr;
    // Looks the item up by its text in the options menu, so the caption is tested along with the
    // behaviour.
    for (QAction* candidate : w.N3->actions())
        if (candidate->text() == caption)
            item = candidate;
    QVERIFY(item);
    QVERIFY(item->isChecked());
    // If the click and a handler both flipped the mark, it would end up unchanged. One trigger has
    // to leave it off, and the next one on.
    item->trigger();
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(item->isChecked());
    // These options have nothing to do with the sound and must not touch the speaker.
    QCOMPARE(FakeSpeaker().Offs, 0);
}

// "Книга героев" opens the hall of fame on the level chosen and returns
// once it is closed.
void TestWindow::hallOfFameOnTheCurrentLevel_data()
{
    // An empty level means nothing is chosen, so the window's own start level counts.
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("shown");
    QTest::newRow("Матрос at start") << "" << 1;
    QTest::newRow("Юнга") << "Юнга" << 0;
    QTest::newRow("Нептун") << "Нептун" << 3;
}

void TestWindow::hallOfFameOnTheCurrentLevel()
{
    QFETCH(QString, level);
    QFETCH(int, shown);
    QTemporaryDir folder; // the results file is looked for in the current folder
    const QString home = QDir::currentPath();
    // An empty folder of its own keeps results lying in the usual one from being read or changed.
    QDir::setCurrent(folder.path());
    TTestWindow w;
    if (!level.isEmpty())
        LevelItem(w, level)->trigger();
    QString title;
    // No row expects -1, so a dialog without a combo box fails the last check.
    int comboIndex = -1;
    QTimer closer;
    // The dialog runs its own event loop inside the trigger below, so only a timer can reach it.
    // Ticks that come before it is open find no modal window and do nothing.
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        title = modal->windowTitle();
        if (auto* combo = modal->findChild<QComboBox*>())
            comboIndex = combo->currentIndex();
        modal->close();
    });
    // Has to be running before the item is triggered, since the call does not return while the
    // dialog is open.
    closer.start(10);

    w.N15->trigger();

    closer.stop();
    // Restored before the checks: a failed QCOMPARE returns at once and would leave the later
    // tests in the temporary folder.
    QDir::setCurrent(home);
    QCOMPARE(title, QStringLiteral("Книга ГЕРОЕВ"));
    QCOMPARE(comboIndex, shown);
}

void TestWindow::aboutShowsTheSplash()
{
    TTestWindow w;
    w.N6->trigger();
    auto splashShown = [] {
        // The splash is not reached through the window here, so it is looked for by its title
        // among all top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == QLatin1String("FLOGO"))
                return true;
        return false;
    };
    // The splash need not be up when the trigger returns, so the search is repeated until it is
    // found or the time runs out.
    QTRY_VERIFY(splashShown());
    // The splash is a window of its own and is closed here explicitly.
    CloseSplash();
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"

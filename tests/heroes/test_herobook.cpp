// The hall-of-fame window: what it lists, the level box, and the list's
// behaviour as a read-only report.

#include "game/heroes/HeroBook.h"
#include "game/heroes/herolistmodel.h"
#include "game/heroes/hottrackdelegate.h"
#include "tests/heroes/herofixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using Rows = QList<QStringList>;

namespace {

// A file of several levels whose ratings are not in order; the last row of
// level 0 cannot be rated and takes the row before's, the first of level 1
// cannot either and shows 0 %.
QByteArray LevelsFile()
{
    // Records of different levels are interleaved, so a list that ignored the level or regrouped
    // the file would show it. Names are single-byte Cyrillic. The one with tags must come out as
    // literal text. TAIL is of level 0 and would be a fifth row there if its 50 bytes were taken
    // for a record.
    return RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 0, 5, 40) // НЕМО 12 %
        + RecordBytes("\xC2\xC0\xD1\xDF", 3, 2, 1, 7, 50) // ВАСЯ 28 %
        + RecordBytes("\xCF\xC5\xD2\xDF", 0, 3, 0, 30, 30) // ПЕТЯ 100 %
        + RecordBytes("<b>\xA8</b>", 1, 1, 0, 5, 0) // <b>Ё</b>, no shots
        + RecordBytes("\xC7\xC8\xCD\xC0", 3, 0, 5, 0, 100) // ЗИНА 0 %
        + RecordBytes("\xCD\xCE\xCB\xDC", 0, 0, 0, 0, 0) // НОЛЬ, no shots
        + RecordBytes("\xCD\xC5\xCC\xCE", 1, 2, 1, 7, 50) // НЕМО 28 %
        + RecordBytes("\xC2\xC0\xD1\xDF", 0, 1, 2, 20, 2000000000) // ВАСЯ 0 %
        + RecordBytes("TAIL", 0, 1, 0, 5, 40).left(50); // partial: never listed
}

// Written out by hand rather than computed, so a mistake in the rating code cannot hide here. Any
// change to LevelsFile must be repeated in these rows. The cells are name, rating, wins and
// losses.
Rows LevelRows(int level)
{
    switch (level) {
    case 0:
        // НОЛЬ has no shots and repeats the 100% of ПЕТЯ, the level's row before it. ВАСЯ has 20
        // hits in 2000000000 shots, which must come out as 0% even with a count near the top of
        // qint32.
        return {{"НЕМО", "12%", "1", "0"}, {"ПЕТЯ", "100%", "3", "0"},
                {"НОЛЬ", "100%", "0", "0"}, {"ВАСЯ", "0%", "1", "2"}};
    case 1:
        // The record before this one in the file is ПЕТЯ at 100%, but it belongs to level 0. The
        // expected 0% shows that a borrowed rating does not cross from one level to another.
        return {{"<b>Ё</b>", "0%", "1", "0"}, {"НЕМО", "28%", "2", "1"}};
    case 3:
        return {{"ВАСЯ", "28%", "2", "1"}, {"ЗИНА", "0%", "0", "5"}};
    default:
        // Covers level 2, which is a real level without records, and -1, which stands for no level
        // chosen. Both must give an empty list.
        return {};
    }
}

// Reads the display text of each cell, so a comparison covers the formatting, such as the percent
// sign, as well as the numbers. A list without rows gives an empty result, equal to the default of
// LevelRows.
Rows ListRows(const QAbstractItemModel* list)
{
    Rows rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

Rows ListRows(const QTableView* list)
{
    return ListRows(list->model());
}

// Key events carry their text, so Cyrillic can be typed too.
void Type(QWidget* widget, const QString& text)
{
    // One letter at a time, so the edit field can complete the text after each one, as it does for
    // a player. The key code is unknown on purpose: the field takes the letter from the event's
    // text.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Types into the level box in place of what its edit field holds.
QLineEdit* TypeOver(QComboBox* box, const QString& text)
{
    // Focus comes first, because gaining it can change the selection. With everything selected,
    // the first typed letter replaces the old text instead of adding to it.
    QLineEdit* edit = box->lineEdit();
    box->setFocus();
    edit->selectAll();
    Type(edit, text);
    return edit;
}

} // namespace

// Each test function, and each data row of one, starts in a new folder holding LevelsFile. A test
// that needs another file, or none, overwrites or removes it before filling a list.
class TestHeroBook : public QObject {
    Q_OBJECT
    TTempCurrentDir current;

    // The window as ShowHallOfFame prepares it, shown without its own loop.
    static std::unique_ptr<TFHero> OpenWindow(int level)
    {
        // The level is selected before the fill because the fill asks the box for its index. A
        // level outside the box gives -1 there and so an empty list. The caller owns the window
        // and can destroy it at a chosen moment.
        auto window = std::make_unique<TFHero>();
        window->SelectLevel(level);
        FillHeroList(window->HeroRows, window->Rang->currentIndex());
        window->show();
        // This only asks for activation, which may come later. Tests that depend on keyboard focus
        // therefore wait for the window to become active first.
        window->activateWindow();
        return window;
    }

private slots:
    void init()
    {
        // The folder must be entered before the file is written, since the file is opened by bare
        // name. If either check fails, QtTest skips the test function.
        QVERIFY(current.Enter());
        QVERIFY(WriteHeroFileBytes(LevelsFile()));
    }
    void cleanup() { current.Leave(); }

    void fillsTheLevelInFileOrder_data()
    {
        QTest::addColumn<int>("level");
        // Level 2 is valid but has no records. Level 256 would become 0 if it were cut to the one
        // byte a record keeps for its level, and would then wrongly list four rows.
        for (int level : {0, 1, 2, 3, -1, 4, 256})
            QTest::addRow("level %d", level) << level;
    }
    void fillsTheLevelInFileOrder()
    {
        QFETCH(int, level);
        THeroListModel list;
        // For level 0 this first leaves the two rows of level 1, and for level 1 the four rows of
        // level 0. A fill that only appended would end with six rows in both cases.
        FillHeroList(&list, 1 - level); // rows of another fill must go
        FillHeroList(&list, level);
        QCOMPARE(ListRows(&list), LevelRows(level));
    }

    void fillWithoutUsableFileIsEmpty_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::newRow("no file") << false;
        QTest::newRow("a directory of that name") << true;
    }
    void fillWithoutUsableFileIsEmpty()
    {
        QFETCH(bool, directory);
        // Removes the file that init wrote. In the second case a directory then takes its name, so
        // the name exists but cannot be read as a file.
        QVERIFY(QFile::remove(QString::fromLatin1(HeroFileName)));
        if (directory)
            QVERIFY(QDir().mkdir(QString::fromLatin1(HeroFileName)));
        THeroListModel list;
        FillHeroList(&list, 1);
        FillHeroList(&list, 0);
        QCOMPARE(list.rowCount(), 0);
    }

    void findsTheLastRowOfACaption_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("row");
        // Rows count from 0, so НЕМО stands in rows 0 and 2 and the search must give 2. НЕМ is the
        // start of two captions but equals none, hence -1.
        const QStringList captions = {"НЕМО", "ВАСЯ", "НЕМО", "немо", "ЗИНА"};
        QTest::newRow("the last of two") << captions << "НЕМО" << 2;
        QTest::newRow("one") << captions << "ВАСЯ" << 1;
        QTest::newRow("case counts") << captions << "немо" << 3;
        QTest::newRow("the last row") << captions << "ЗИНА" << 4;
        QTest::newRow("none") << captions << "НЕМ" << -1;
        QTest::newRow("empty caption") << captions << "" << -1;
        QTest::newRow("empty list") << QStringList() << "НЕМО" << -1;
    }
    void findsTheLastRowOfACaption()
    {
        QFETCH(QStringList, captions);
        QFETCH(QString, caption);
        QFETCH(int, row);
        // Every record has level 0, so a caption's place in this list is also its row. The fill
        // keeps two records of one name and level as two rows, which the duplicate case relies on.
        // No captions means an empty file.
        QByteArray file;
        for (const QString& name : captions)
            file += RecordBytes(HeroNameBytes(name), 0, 1, 0, 5, 40);
        QVERIFY(WriteHeroFileBytes(file));
        THeroListModel list;
        FillHeroList(&list, 0);
        QCOMPARE(FindListItem(caption, &list), row);
    }

    void showHallOfFameOpensOnTheLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("item");
        QTest::newRow("Юнга") << 0 << "Юнга";
        QTest::newRow("Нептун") << 3 << "Нептун";
        QTest::newRow("out of range") << 7 << "";
    }
    void showHallOfFameOpensOnTheLevel()
    {
        QFETCH(int, level);
        QFETCH(QString, item);
        // Holds copies of what the window showed, since the window no longer exists when the
        // checks run. The starting index of -2 is neither a level nor the -1 of no choice, so a
        // visit that never happened cannot pass.
        struct TSeen {
            bool modal = false;
            QString title, text;
            int index = -2;
            Rows rows;
            QSize client;
            Qt::WindowFlags flags;
        } seen;
        // Looks at the modal window once it is up, then closes it with its button.
        QTimer poll;
        // ShowHallOfFame does not return until its window closes, so the look has to come from a
        // timer that runs inside the modal loop. Ticks before the window is up find no TFHero and
        // leave the timer running.
        connect(&poll, &QTimer::timeout, [&] {
            auto* hero = qobject_cast<TFHero*>(QApplication::activeModalWidget());
            if (!hero)
                return;
            // Stopped before the click, so no later tick can act on a window that is closing. The
            // values below must follow the order of the members of TSeen.
            poll.stop();
            seen = {hero->isModal(), hero->windowTitle(), hero->Rang->currentText(),
                    hero->Rang->currentIndex(), ListRows(hero->HeroList), hero->size(),
                    hero->windowFlags()};
            QTest::mouseClick(hero->Button1, Qt::LeftButton);
        });
        poll.start(10);

        ShowHallOfFame(level);

        QVERIFY(seen.modal);
        QCOMPARE(seen.title, QStringLiteral("Книга ГЕРОЕВ"));
        QCOMPARE(seen.text, item);
        // The box indexes equal the level numbers 0 to 3. Level 7 must therefore leave index -1,
        // blank text and no rows.
        QCOMPARE(seen.index, level <= 3 ? level : -1);
        QCOMPARE(seen.rows, LevelRows(level <= 3 ? level : -1));
        // QWidget::size leaves out the window frame, so this holds whatever decorations the
        // desktop draws.
        QCOMPARE(seen.client, QSize(327, 288));
        QVERIFY(seen.flags & Qt::WindowStaysOnTopHint);
        // The window is gone once the call returns.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFHero*>(widget));
    }

    void choosingALevelRefillsTheList_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The pairs go from a filled level to another filled one, twice, and last to level 2,
        // where the old rows must go and nothing replaces them.
        QTest::newRow("Нептун, then Юнга") << 3 << 0;
        QTest::newRow("Юнга, then Матрос") << 0 << 1;
        QTest::newRow("Матрос, then Капитан") << 1 << 2;
    }
    void choosingALevelRefillsTheList()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        auto window = OpenWindow(from);
        QCOMPARE(ListRows(window->HeroList), LevelRows(from));
        // Picked from the drop-down list, as the player does.
        window->Rang->showPopup();
        QAbstractItemView* popup = window->Rang->view();
        // The popup may open and close with a delay, so both moments are waited for. The item's
        // rectangle is in viewport coordinates, which is why the click goes to the viewport.
        QTRY_VERIFY(popup->isVisible());
        const QRect itemRect = popup->visualRect(popup->model()->index(to, 0));
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, itemRect.center());
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(window->Rang->currentIndex(), to);
        QCOMPARE(ListRows(window->HeroList), LevelRows(to));
    }

    // The edit field completes what is typed to the first item that begins
    // so; the text then names a level in full, in any letter case, or none.
    void typedTextChoosesTheLevel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("level");
        QTest::newRow("no item: empty list") << "xyz" << "xyz" << -1;
        QTest::newRow("the start of an item is completed") << "Неп" << "Нептун" << 3;
        QTest::newRow("an item") << "Нептун" << "Нептун" << 3;
        QTest::newRow("an item in lower case") << "юнга" << "юнга" << 0;
        QTest::newRow("an item in upper case") << "МАТРОС" << "МАТРОС" << 1;
        QTest::newRow("an item and more") << "Нептунн" << "Нептунн" << -1;
        // К is completed to Капитан with the added letters selected, and x replaces them, leaving
        // Кx. The level chosen for a moment by the completion must be given up again.
        QTest::newRow("a letter past the completion") << "Кx" << "Кx" << -1;
        QTest::newRow("a letter past a completion to another level") << "Нx" << "Нx" << -1;
        QTest::newRow("the completion keeps the typed case") << "не" << "нептун" << 3;
    }
    void typedTextChoosesTheLevel()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, level);
        // Level 2 is not the expected result of any row in the table, so an index that simply
        // stayed put would fail.
        auto window = OpenWindow(2);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QLineEdit* edit = TypeOver(window->Rang, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(window->Rang->currentIndex(), level);
        QCOMPARE(ListRows(window->HeroList), LevelRows(level));
        // Enter neither keeps the text as a new item nor closes the window.
        QTest::keyClick(edit, Qt::Key_Return);
        // An editable combo box by default adds its text as a new item on Enter. The count must
        // stay at the four levels.
        QCOMPARE(window->Rang->count(), 4);
        QVERIFY(window->isVisible());
        QCOMPARE(window->Rang->currentIndex(), level);
        QCOMPARE(ListRows(window->HeroList), LevelRows(level));
    }

    // Typing away from an item and back to it, and picking one after text
    // that named none.
    void typedTextThenAChoice()
    {
        auto window = OpenWindow(0);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QLineEdit* edit = window->Rang->lineEdit();
        window->Rang->setFocus();
        edit->selectAll();
        // The first four letters name level 0 and the last one spoils the match, so the index must
        // drop to -1 and the list must empty. Backspace then removes just that letter and both
        // must come back.
        Type(edit, QStringLiteral("Юнгаx"));
        QCOMPARE(window->Rang->currentIndex(), -1);
        QCOMPARE(window->HeroRows->rowCount(), 0);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(window->Rang->currentIndex(), 0);
        QCOMPARE(ListRows(window->HeroList), LevelRows(0));
        Type(edit, QStringLiteral("z"));
        QCOMPARE(window->Rang->currentIndex(), -1);
        QTest::keyClick(window->Rang, Qt::Key_Down);
        // The test does not fix which item the Down key picks from no choice. It asks for some
        // item, and that the list shows that item's level.
        QVERIFY(window->Rang->currentIndex() >= 0);
        QCOMPARE(ListRows(window->HeroList), LevelRows(window->Rang->currentIndex()));
    }

    // A window that goes while it is shown, whatever its level box holds,
    // runs none of its handlers on the way out.
    void destroyedWhileShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("an item") << "Матрос";
        QTest::newRow("an item in other letters") << "юнга";
        QTest::newRow("text unlike any item") << "xyz";
    }
    void destroyedWhileShown()
    {
        QFETCH(QString, typed);
        auto window = OpenWindow(0);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        TypeOver(window->Rang, typed);
        QVERIFY(window->isVisible());
        // Destroys the window while it is visible and its edit field has focus, when child widgets
        // may still send signals. A handler running then would use a window already partly gone.
        window.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFHero*>(widget));
    }

    void onlyEnterOnTheButtonCloses_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter on Выход") << "Button1" << int(Qt::Key_Return) << true;
        QTest::newRow("Enter in the level box") << "Rang" << int(Qt::Key_Return) << false;
        QTest::newRow("Enter in the list") << "HeroList" << int(Qt::Key_Return) << false;
        QTest::newRow("Esc on Выход") << "Button1" << int(Qt::Key_Escape) << false;
        QTest::newRow("Esc in the level box") << "Rang" << int(Qt::Key_Escape) << false;
        QTest::newRow("Esc in the list") << "HeroList" << int(Qt::Key_Escape) << false;
    }
    void onlyEnterOnTheButtonCloses()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, closes);
        auto window = OpenWindow(0);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The table gives object names, so renaming one of these widgets makes the lookup fail
        // here.
        QWidget* target = window->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        // The key goes to the widget that really has focus. For the level box that is its inner
        // edit field, not the box itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(window->isVisible(), !closes);
    }

    void tabOrderIsButtonLevelList()
    {
        auto window = OpenWindow(0);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_COMPARE(QApplication::focusWidget(), window->Button1);
        // The button is first and last, so three Tabs go round the whole ring. A further widget
        // that took focus would break the sequence.
        const QList<QWidget*> expected = {window->Rang, window->HeroList, window->Button1};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // Focus in the level box is reported on its inner edit field, so the parent is
            // accepted too.
            QVERIFY2(focus == next || focus->parentWidget() == next,
                     qPrintable(focus->metaObject()->className()));
        }
    }

    // Read-only, whole rows, never sorted, and the row under the pointer lit.
    void listBehavesAsAReport()
    {
        auto window = OpenWindow(0);
        QTableView* list = window->HeroList;
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect cell = list->visualRect(list->model()->index(2, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!list->viewport()->findChild<QLineEdit*>()); // no cell editor opened
        const QModelIndexList selected = list->selectionModel()->selectedIndexes();
        // One click on one cell must select the four cells of its row and no others.
        QCOMPARE(selected.size(), 4);
        for (const QModelIndex& index : selected)
            QCOMPARE(index.row(), 2);

        const QHeaderView* header = list->horizontalHeader();
        // Clicks the rating caption, 5 pixels inside its column. Level 0 reads 12, 100, 100, 0 in
        // file order, so sorting in either direction would change the rows.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(ListRows(list), LevelRows(0));

        QVERIFY(dynamic_cast<THotTrackDelegate*>(list->itemDelegate()));
        // Rows 1 and 3 are both unselected, as the clicks above chose row 2. Both are odd, so
        // alternating row colours would not make them differ either.
        const QRect hot = list->visualRect(list->model()->index(1, 3));
        const QRect plainCell = list->visualRect(list->model()->index(3, 3));
        // Far right in the last column, clear of any text: lit against plain.
        const auto lit = [&] {
            // Takes a new picture at each call, so it can be polled until the repaint is done.
            // Positions are multiplied by the pixel ratio because the image is in device pixels.
            const QImage image = list->viewport()->grab().toImage();
            const qreal ratio = image.devicePixelRatio();
            const QPoint litPoint = QPoint(hot.right() - 3, hot.center().y()) * ratio;
            const QPoint plainPoint = QPoint(plainCell.right() - 3, plainCell.center().y()) * ratio;
            return image.pixel(litPoint) != image.pixel(plainPoint);
        };
        // The pointer was last used on row 2, so the two compared rows must still look the same.
        // Without this check, a lasting difference between them would pass for highlighting.
        QVERIFY(!lit());
        QTest::mouseMove(list->viewport(), hot.center());
        QTRY_VERIFY(lit());
    }
};

QTEST_MAIN(TestHeroBook)
#include "test_herobook.moc"

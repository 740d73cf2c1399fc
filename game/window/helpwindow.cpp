/*
 * Holds the game's help as one fixed text and shows it in a modal, read-only window. HelpText() is
 * the single source: the window displays it and TextSize() measures it, so an edited text changes
 * the window's size by itself. ShowHelpWindow() fits the text box to all the lines, bounds it by a
 * share of the screen and then blocks until the window is closed.
 */
#include "game/window/helpwindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("Как играть");

// The window may take this much of the screen; the text scrolls beyond.
constexpr qreal ScreenShare = 0.85;

// Room for every line of the text, the longest included, and the frame.
QSize TextSize(const QPlainTextEdit* text)
{
    // Measured in the editor's own font, so the result follows the font the user's desktop sets.
    const QFontMetrics metrics(text->font());
    // Blank lines stay in the list as empty strings, so the height counts them too.
    const QStringList lines = HelpText().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Frame and document margin on both sides, plus one character's width of slack against
    // wrapping the longest line. With a frame of 1, a document margin of 4 and a character of 7
    // pixels: 2 * (1 + 4) + 7 = 17.
    const int margin = 2 * (text->frameWidth() + int(text->document()->documentMargin())) +
                       metrics.averageCharWidth();
    // One line more than the text has: 60 lines of 16 pixels with a margin of 17 give 61 * 16 + 17
    // = 993.
    return QSize(widest + margin, int(lines.size() + 1) * metrics.lineSpacing() + margin);
}

} // namespace

QString HelpText()
{
    // The pieces join into one string, so each line needs its own \n; the last has none, or the
    // split would count an empty line more. The longest line sets the window's width.
    return QStringLiteral(
        "ЦЕЛЬ\n"
        "У вас и у компьютера по десять кораблей на поле 10 × 10: один из четырёх\n"
        "клеток, два из трёх, три из двух и четыре из одной. Кто первым потопит\n"
        "весь флот противника, тот и победил.\n"
        "\n"
        "РАССТАНОВКА\n"
        "Выберите «Файл» — «Новая игра» и назовитесь. Кнопки X1–X4 под левым\n"
        "полем («Ваша база») дают корабль из 1–4 клеток; его тень следует за\n"
        "указателем. Правая кнопка мыши поворачивает корабль, двойной щелчок\n"
        "ставит его. Корабли не должны касаться друг друга, даже углами:\n"
        "на запрещённое место корабль не встанет, тень останется, и её можно\n"
        "передвинуть. Кнопка исчезает, когда все корабли её размера стоят.\n"
        "\n"
        "БОЙ\n"
        "Когда флот расставлен, нажмите «Начать игру». Щёлкните по клетке правого\n"
        "поля («Вражеская территория»), чтобы выстрелить. Попали — стреляете\n"
        "ещё раз, промахнулись — ход переходит к компьютеру. Корабль потоплен,\n"
        "когда подбита каждая его клетка.\n"
        "\n"
        "ЗНАКИ\n"
        "Круги — выстрел по клетке. Огонь — подбитая клетка корабля. Надгробие —\n"
        "клетка потопленного корабля. Числа внизу — счёт: подбитые клетки\n"
        "кораблей противника («Вы») и ваших («Оппонент»).\n"
        "\n"
        "УРОВНИ («Опции» — «Уровень сложности»)\n"
        "Юнга, Матрос, Капитан, Нептун: чем выше уровень, тем метче стреляет\n"
        "компьютер. Уровень меняется между играми и во время расстановки.\n"
        "\n"
        "ОПЦИИ\n"
        "«Звук» — звук выстрелов. «Анимация» — огонь мерцает. «Показывать КГ\n"
        "автоматически» — книга героев после каждой игры. «Показывать целые\n"
        "корабли при завершении игры» — открыть уцелевшие корабли противника.\n"
        "«Остановить игру» завершает бой; такая игра не записывается.\n"
        "\n"
        "КНИГА ГЕРОЕВ\n"
        "Каждая доигранная игра записывается под вашим именем и уровнем.\n"
        "«Книга героев» показывает игроков уровня: рейтинг, победы, поражения.\n"
        "\n"
        "КЛАВИШИ\n"
        "Tab, Shift+Tab — к следующей или предыдущей кнопке или полю.\n"
        "Пробел — нажать кнопку (X1–X4, «Новая Игра», «Начать игру»).\n"
        "Клетки названы как на бумаге: столбцы А–К (без Й) слева направо,\n"
        "строки 1–10 сверху вниз; «Д-5» — столбец Д, строка 5.\n"
        "Расстановка: Пробел или Enter на кнопке X1–X4 берёт корабль,\n"
        "стрелки двигают его на клетку: туда встаёт его верхний или левый\n"
        "конец. Пробел или R поворачивает, Enter ставит, Esc — обратно\n"
        "к кнопкам X1–X4.\n"
        "Бой: стрелки двигают рамку по правому полю, Enter или Пробел —\n"
        "выстрел. Home, End — к левому и правому краю, PgUp, PgDn — к верхнему\n"
        "и нижнему.\n"
        "Ctrl+N — новая игра, Ctrl+H — книга героев, F1 — эта справка,\n"
        "Ctrl+Q — выход. Меню открывают Alt и подчёркнутая буква в русской\n"
        "раскладке (Alt+Ф — «Файл», Alt+О — «Опции», Alt+П — «Помощь») или,\n"
        "в любой раскладке, Alt, а затем стрелки.");
}

void ShowHelpWindow(QWidget* parent)
{
    // Lives on the stack and owns the widgets made below, which go with it on return.
    QDialog dialog(parent);
    dialog.setWindowTitle(Caption);

    auto* text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    text->setPlainText(HelpText());
    // The lines break where written; on a screen too small for them, at its edge.
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // No text cursor: the keys scroll the text.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // The Close button has the reject role, so pressing it arrives here as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);

    // Without a parent the dialog's own screen counts; with no screen at all the text box keeps
    // its default size.
    if (const QScreen* screen = parent ? parent->screen() : dialog.screen()) {
        const QSize room = screen->availableGeometry().size() * ScreenShare;
        // The smaller of wanted and available, for width and height separately; the buttons'
        // height comes off first, since they share the window. An available area of 1920 x 1040
        // gives 1632 x 884, and buttons 34 high leave 850 for the text. As a minimum it lets the
        // user enlarge the window but not shrink the text below it.
        text->setMinimumSize(TextSize(text).boundedTo(room - QSize(0, buttons->sizeHint().height())));
    }
    dialog.exec();
}

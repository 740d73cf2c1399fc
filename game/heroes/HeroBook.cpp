#include "game/heroes/HeroBook.h"

#include "common/windowplacement.h"
#include "game/heroes/herolistmodel.h"
#include "game/heroes/hottrackdelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QFont HeroBookFont()
{
    QFont font = QApplication::font();
    // The first family that is installed wins; elsewhere the system's sans serif stands in.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      font.family()});
    font.setPixelSize(11);
    return font;
}

// A caption wider than its column would run into the column's edge, and
// the last one into the list's. Where one does in this font (the fallback
// for "MS Sans Serif" is wider than it), the captions take a smaller size,
// the same for all, until each keeps the header's margin on both sides.
bool CaptionsFit(const QHeaderView* header, const QFont& font)
{
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics metrics(font);
    const QAbstractItemModel* rows = header->model();
    for (int column = 0; column < rows->columnCount(); ++column) {
        const QString caption = rows->headerData(column, Qt::Horizontal).toString();
        if (metrics.horizontalAdvance(caption) > header->sectionSize(column) - 2 * margin)
            return false;
    }
    return true;
}

void FitCaptionsToColumns(QHeaderView* header)
{
    constexpr int SmallestPixels = 8;
    QFont font = header->font();
    while (font.pixelSize() > SmallestPixels && !CaptionsFit(header, font))
        font.setPixelSize(font.pixelSize() - 1);
    header->setFont(font);
}

void SetUpHeroList(QTableView* list, THeroListModel* rows)
{
    list->setModel(rows);
    const int widths[THeroListModel::ColumnCount] = {130, 60, 45, 70};
    for (int column = 0; column < THeroListModel::ColumnCount; ++column)
        list->setColumnWidth(column, widths[column]);

    QHeaderView* header = list->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(false); // a click on a caption neither sorts nor selects
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);

    list->setShowGrid(true);
    list->setWordWrap(false);
    list->setSortingEnabled(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list for the next control instead of walking its cells.
    list->setTabKeyNavigation(false);
    new THotTrackDelegate(list);
    FitCaptionsToColumns(header);
}

const QScreen* ScreenOfActiveWindow()
{
    const QWidget* active = QApplication::activeWindow();
    return active ? active->screen() : QGuiApplication::primaryScreen();
}

} // namespace

TFHero::TFHero(QWidget* parent)
    : QDialog(parent)
{
    // A dialog border: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("FHero"));
    setWindowTitle(QStringLiteral("Книга ГЕРОЕВ"));
    setFont(HeroBookFont());
    setFixedSize(327, 288);
    TFrameCentring::Apply(*this, ScreenOfActiveWindow());

    Label1 = new QLabel(QStringLiteral("РАНГ"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 3, 28, 13);

    Rang = new QComboBox(this);
    Rang->setObjectName(QStringLiteral("Rang"));
    Rang->setGeometry(8, 17, 310, 21);
    Rang->setEditable(true);
    // Typed text chooses a level; it never becomes an item of its own.
    Rang->setInsertPolicy(QComboBox::NoInsert);
    Rang->setMaxVisibleItems(4);
    Rang->addItems({QStringLiteral("Юнга"), QStringLiteral("Матрос"), QStringLiteral("Капитан"),
                    QStringLiteral("Нептун")});

    HeroRows = new THeroListModel(this);
    HeroList = new QTableView(this);
    HeroList->setObjectName(QStringLiteral("HeroList"));
    HeroList->setGeometry(9, 42, 309, 210);
    SetUpHeroList(HeroList, HeroRows);

    Button1 = new QPushButton(QStringLiteral("Выход"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(12, 259, 75, 25);

    setTabOrder(Button1, Rang);
    setTabOrder(Rang, HeroList);
    Button1->setFocus();

    connect(Rang, &QComboBox::currentIndexChanged, this, &TFHero::RangChange);
    connect(Rang, &QComboBox::editTextChanged, this, &TFHero::RangTextChanged);
    connect(Button1, &QPushButton::clicked, this, &TFHero::Button1Click);
}

// The children go after this destructor has run, and the level box still
// signals while it goes: none of those signals may reach the handlers.
// The list of a million players and its view go first: the allocator keeps
// blocks that large once it has seen such blocks come and go, so they are
// given back to the system here. The window is hidden before, so that no
// pointer leaves the list while it is half gone.
TFHero::~TFHero()
{
    Rang->disconnect(this);
    hide();
    delete HeroList;
    delete HeroRows;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void TFHero::SelectLevel(int level)
{
    const QSignalBlocker quiet(Rang);
    Rang->setCurrentIndex(level >= 0 && level < Rang->count() ? level : -1);
}

void TFHero::showEvent(QShowEvent* event)
{
    AttachToHostWindow(*this);
    QDialog::showEvent(event);
}

void TFHero::RangChange()
{
    FillHeroList(HeroRows, Rang->currentIndex());
}

void TFHero::Button1Click()
{
    close();
}

// Enter presses "Выход" only when it has the focus; in the level box it just
// ends the typing, and in the list it does nothing. Esc does not close the
// window: only "Выход" and the close box do.
void TFHero::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    if (escape || (enter && focusWidget() != Button1)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Text in the edit field selects the item it names in full, in any letter
// case, and no item otherwise; the field keeps what was typed.
void TFHero::RangTextChanged(const QString& text)
{
    const int typed = Rang->findText(text, Qt::MatchFixedString);
    if (typed == Rang->currentIndex())
        return; // a choice from the list, already handled by RangChange
    {
        const QSignalBlocker quiet(Rang);
        const int cursor = Rang->lineEdit()->cursorPosition();
        Rang->setCurrentIndex(typed);
        Rang->setEditText(text);
        Rang->lineEdit()->setCursorPosition(cursor);
    }
    RangChange();
}

void ShowHallOfFame(int level)
{
    TFHero hero;
    hero.SelectLevel(level);
    FillHeroList(hero.HeroRows, hero.Rang->currentIndex());
    hero.exec();
}

void FillHeroList(THeroListModel* list, int level)
{
    list->Fill(level);
}

int FindListItem(const QString& caption, const THeroListModel* list)
{
    int found = -1;
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->Caption(row) == caption)
            found = row;
    return found;
}

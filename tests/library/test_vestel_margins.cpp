// The main text of the message window keeps clear of the window's frame at
// the scale the suite runs at (CMake runs it at every 25 % from 100 to
// 200 %), for main texts of any font size whose lines wrap at any place.

#include "library/messwnd.h"
#include "tests/library/settingssandbox.h"

#include <QLabel>
#include <QTest>

namespace {

const QColor TextColour(255, 0, 0);

// The rightmost column of the picture, in device pixels, that holds the
// text's colour; -1 when none does.
int RightmostTextColumn(const QImage& picture)
{
    int rightmost = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = rightmost + 1; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.red() > 128 && pixel.green() < 100 && pixel.blue() < 100)
                rightmost = x;
        }
    return rightmost;
}

} // namespace

class TestVestelMargins : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_FILE_SETTINGS(); }

    // Words of one letter fill each line to within a letter of the width
    // the text may take; one of the sizes brings a line's end to it.
    void mainTextKeepsClearOfTheFrame_data()
    {
        QTest::addColumn<int>("points");
        for (int points = 8; points <= 24; ++points)
            QTest::addRow("%d pt", points) << points;
    }
    void mainTextKeepsClearOfTheFrame()
    {
        QFETCH(int, points);
        // The frame is 2 pixels wide; the text stays 10 pixels inside it.
        constexpr int Clearance = 12;
        TSettingsSandbox sandbox;
        TFVestel w;
        w.SetPenColour(Qt::blue);
        QString text;
        for (int word = 0; word < 40; ++word)
            text += QStringLiteral("а ");
        w.Label1->setText(text.trimmed());
        QFont font = w.Label1->font();
        font.setPointSize(points);
        w.Label1->setFont(font);
        QPalette palette = w.Label1->palette();
        palette.setColor(QPalette::WindowText, TextColour);
        w.Label1->setPalette(palette);

        const QImage picture = w.grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        const int rightmost = RightmostTextColumn(picture);
        QVERIFY2(rightmost >= 0, "no text drawn");
        const qreal clearance = w.width() - (rightmost + 1) / ratio;
        QVERIFY2(clearance >= Clearance,
                 qPrintable(QStringLiteral("at %1 the text ends %2 pixels from the window's edge")
                                .arg(ratio).arg(clearance)));
    }
};

QTEST_MAIN(TestVestelMargins)
#include "test_vestel_margins.moc"

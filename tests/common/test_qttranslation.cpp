// Qt's own strings in Russian: the buttons of the name dialog and the menu
// of its line edit, once the translation is installed.

#include "common/qttranslation.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// The text of a menu item or a button without its shortcut and the
// accelerator's ampersand.
QString Caption(QString text)
{
    return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

bool HasLatinLetters(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

} // namespace

class TestQtTranslation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(InstallQtRussian(Translator), "qtbase_ru is not installed"); }

    void lineEditMenuIsRussian()
    {
        QLineEdit edit(QStringLiteral("НЕМО"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        int captions = 0;
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            ++captions;
            QVERIFY2(!HasLatinLetters(Caption(item->text())), qPrintable(item->text()));
        }
        QVERIFY(captions >= 6);
    }

    void nameDialogButtonsAreRussian()
    {
        QInputDialog dialog;
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.show();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(Caption(buttons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Отмена"));
        // "OK" stays as it is in Qt's Russian, as on Russian desktops.
        QCOMPARE(Caption(buttons->button(QDialogButtonBox::Ok)->text()), QStringLiteral("OK"));
    }

private:
    QTranslator Translator;
};

QTEST_MAIN(TestQtTranslation)
#include "test_qttranslation.moc"

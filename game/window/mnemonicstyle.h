#pragma once
// The look of the menu bar's captions: their mnemonics are underlined only
// while Alt is held, as on the designed window, which shows "Файл",
// "Опции" and "Помощь" plain. The mnemonics work all the same.
//
// A proxy of the application's own style, so nothing else of the look
// changes.

#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

class TAltMnemonicStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Styles `target`, which owns it, and repaints it whenever Alt goes down
    // or up.
    explicit TAltMnemonicStyle(QWidget* target);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetAltHeld(bool held);

    QPointer<QWidget> Target;
    bool AltHeld = false;
};

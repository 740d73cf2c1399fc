#include "game/window/mnemonicstyle.h"

#include "game/window/deferredicons.h"

#include <QApplication>
#include <QKeyEvent>

TAltMnemonicStyle::TAltMnemonicStyle(QWidget* target)
    : QProxyStyle(ApplicationStyleName())
    , Target(target)
{
    setParent(target);
    // Alt goes to whichever widget has the keyboard, a menu's too.
    qApp->installEventFilter(this);
    target->setStyle(this);
}

int TAltMnemonicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const
{
    if (hint == SH_UnderlineShortcut && !AltHeld)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// A window that loses the keyboard with Alt down never hears it come up.
bool TAltMnemonicStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
            SetAltHeld(event->type() == QEvent::KeyPress);
        break;
    case QEvent::ApplicationDeactivate:
        SetAltHeld(false);
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

void TAltMnemonicStyle::SetAltHeld(bool held)
{
    if (held == AltHeld)
        return;
    AltHeld = held;
    if (Target)
        Target->update();
}

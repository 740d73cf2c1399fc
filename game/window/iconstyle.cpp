#include "game/window/iconstyle.h"

#include <QApplication>
#include <QStyleOption>

TSharedIconStyle::TSharedIconStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void TSharedIconStyle::Install()
{
    QStyle* const current = QApplication::style();
    if (qobject_cast<TSharedIconStyle*>(current))
        return;
    // The new style takes the current one as its child, so the application
    // does not delete it when it changes styles.
    QApplication::setStyle(new TSharedIconStyle(current));
}

QIcon TSharedIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const
{
    // As Qt's styles choose the direction: the option's, else the application's.
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    if (QIcon::themeName() != IconTheme) {
        Icons.clear();
        IconTheme = QIcon::themeName();
    }
    const TIconKey key(standardIcon, direction);
    auto found = Icons.find(key);
    if (found == Icons.end())
        found = Icons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *found;
}

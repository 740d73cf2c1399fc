#include "game/window/iconstyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

TSharedIconStyle::TSharedIconStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void TSharedIconStyle::Install()
{
    if (qobject_cast<TSharedIconStyle*>(QApplication::style()))
        return;
    // A style of the same kind as the application's, which the application
    // then owns, through this one.
    QApplication::setStyle(new TSharedIconStyle(QStyleFactory::create(DrawingStyleName())));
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

QString DrawingStyleName()
{
    const QStyle* style = QApplication::style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style->name();
}

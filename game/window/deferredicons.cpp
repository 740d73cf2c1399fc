/*
 * Puts off loading the style's two extension arrows until something draws or measures them. For
 * these the style returns an icon around an engine that holds only the base style and the wanted
 * picture's number; the engine's drawing and size queries go through Loaded(), which fetches the
 * real icon and keeps it. Other pictures, and arrows asked for with a style option, go straight to
 * the proxied style.
 */
#include "game/window/deferredicons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

// Stands for one of the style's icons and asks the style for it the first
// time it is drawn or measured.
class TDeferredIconEngine : public QIconEngine {
public:
    TDeferredIconEngine(QStyle* style, QStyle::StandardPixmap which)
        : Style(style)
        , Which(which)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Loaded().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().availableSizes(mode, state);
    }

    // The copy takes along an icon already loaded; one cloned earlier loads its own.
    QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

private:
    const QIcon& Loaded()
    {
        // Style turns null when the style is destroyed, so a late first draw gives a null icon and
        // no call on a dead object. A null answer is not remembered: the next call asks again.
        if (Icon.isNull() && Style)
            Icon = Style->standardIcon(Which);
        return Icon;
    }

    QPointer<QStyle> Style;
    QStyle::StandardPixmap Which;
    QIcon Icon;
};

bool IsExtensionArrow(QStyle::StandardPixmap which)
{
    return which == QStyle::SP_ToolBarHorizontalExtensionButton
        || which == QStyle::SP_ToolBarVerticalExtensionButton;
}

} // namespace

TDeferredIconStyle::TDeferredIconStyle()
    : QProxyStyle(ApplicationStyleName())
{
}

TDeferredIconStyle::TDeferredIconStyle(QStyle* base)
    : QProxyStyle(base)
{
}

// The arrows' look needs neither option nor widget: it follows the
// application's layout direction, as the base style's does without them.
QIcon TDeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const
{
    // The engine must get the base style: asked without an option, this one would wrap the arrow
    // again, and loading would never end.
    if (IsExtensionArrow(standardIcon) && !option)
        return QIcon(new TDeferredIconEngine(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

QString ApplicationStyleName()
{
    const QStyle* style = QApplication::style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style->name();
}

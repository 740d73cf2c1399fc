#include "library/bevel.h"

#include <QPainter>

TBevel::TBevel(TShape shape, TStyle style, QWidget* parent)
    : QWidget(parent), Shape(shape), Style(style)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*)
{
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor first = Style == TStyle::Raised ? light : dark;
    const QColor second = Style == TStyle::Raised ? dark : light;
    const int right = width() - 1;
    const int bottom = height() - 1;

    QPainter painter(this);
    if (Shape == TShape::TopLine) {
        painter.setPen(first);
        painter.drawLine(0, 0, right, 0);
        painter.setPen(second);
        painter.drawLine(0, 1, right, 1);
        return;
    }
    // An etched frame: one outline in the second shade, offset by a pixel
    // to the lower right, under one in the first shade.
    painter.setPen(second);
    painter.drawRect(1, 1, right - 1, bottom - 1);
    painter.setPen(first);
    painter.drawRect(0, 0, right - 1, bottom - 1);
}

#pragma once
// A bevel: lines in the window's light and dark shades that frame an area
// or separate two. It draws nothing else, so whatever lies behind it shows.

#include <QWidget>

class Bevel : public QWidget {
public:
    enum class Shape { Frame, TopLine };
    enum class Style { Raised, Lowered };

    Bevel(Shape shape, Style style, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    Style style_;
};

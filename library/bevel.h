#pragma once
// A bevel: lines in the window's light and dark shades that frame an area
// or separate two. It draws nothing else, so whatever lies behind it shows.

#include <QWidget>

class TBevel : public QWidget {
public:
    enum class TShape { Frame, TopLine };
    enum class TStyle { Raised, Lowered };

    TBevel(TShape shape, TStyle style, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShape Shape;
    TStyle Style;
};

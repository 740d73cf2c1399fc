#pragma once
// An image control: a widget that owns a picture, shows it, and reports the
// mouse. The boards Sea and Sea2 and the ghost ship LocBot are all of this
// kind.
//
// The picture is kept in device pixels (logical size times the screen's
// device pixel ratio) and carries that ratio, so code that paints on it
// works in logical pixels while the result stays crisp on a 200 % screen.

#include <QImage>
#include <QWidget>

// The buttons and keys held at a mouse event, with the mark that a press is
// the second press of a double-click.
struct TShiftState {
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Keys;
    bool Double = false;
};

class TImageControl : public QWidget {
    Q_OBJECT
public:
    explicit TImageControl(QWidget* parent = nullptr);

    // Replaces the picture by a copy of source, drawn at this control's
    // device pixel ratio. The control keeps its own size; see FitToPicture.
    void SetPicture(const QImage& source);
    // A transparent picture of the given logical size.
    void SetBlankPicture(QSize logicalSize);
    // The picture itself, to paint on; call RepaintNow or update afterwards.
    QImage& Picture() { return Image; }
    const QImage& Picture() const { return Image; }
    // Logical size of the picture.
    QSize PictureSize() const;
    // Sizes the control to its picture.
    void FitToPicture();
    // Repaints the changed rectangle (logical pixels) before returning.
    void RepaintNow(const QRect& rect);

signals:
    // Positions are logical pixels within the control.
    void MouseDown(Qt::MouseButton button, TShiftState shift, QPoint pos);
    void MouseMove(TShiftState shift, QPoint pos);
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage Image;
};

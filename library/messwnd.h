#pragma once
// The message window of the vestel library and the export that shows it
// (declared in vestel.h).

#include <QDialog>
#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>

class TBevel;
class QLabel;
class QTimer;
class QToolButton;

// A borderless, always-on-top, application-modal window over a hatch of
// the pen colour, with the pixels in between showing what lies beneath it.
// The registry value "Modern" switches it to a larger, cloud-shaped look.
class TFVestel : public QDialog {
    Q_OBJECT
public:
    TFVestel();

    TBevel* Bevel2;              // raised frame around the whole window
    QLabel* Label1;             // the main text
    TBevel* Bevel1;              // separator line above the second text
    QLabel* Label2;             // the second text
    QToolButton* SpeedButton1;  // the blinking "Ok" that closes the window
    QTimer* vesteltimer1;       // blinks the "Ok" caption

    // The colour the hatch is drawn in from the next activation on.
    void SetPenColour(const QColor& colour) { PenColour = colour; }

    // The window's handlers, each named for its component and event.
    void filledimage();
    void vesteltimer1Timer();
    void SpeedButton1Click();
    void FormKeyDown(QKeyEvent* event);
    void FormClose();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    // The window is as large as its client area; Bevel2 frames all of it.
    void SetClientSize(const QSize& size);
    void FormCreate();
    void ApplyModernLook();
    void TakeBackground();
    void DrawScreenBeneath();

    // Whether the pixels between the hatch lines are see-through (the
    // windowing system composites) or show a copy of the screen.
    const bool SeeThrough;
    // What the window shows beneath its children, in device pixels: what
    // lies beneath it, see-through or copied, with the hatch over it.
    QImage Canvas;
    QColor PenColour;
};

// The window of the call in progress; a nested call (a host timer showing
// a second message) puts back the outer one when it returns.
extern TFVestel* FVestel;

// The colour "Ok" blinks with, set by every call.
extern std::uint32_t BlinkColor;

// Corners of the Modern look's outline, in window coordinates.
extern const std::array<QPoint, 134> ModernOutline;

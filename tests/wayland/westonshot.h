#pragma once
// Reading weston's screen: a screenshot through weston-screenshooter, and
// the checks the suites make on it. The desktop is one known colour, so
// what lies beneath a see-through window is known.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

// The desktop's colour, as weston.ini sets it.
QColor DesktopColour();

// The whole screen as weston shows it now; a null image when it failed.
QImage WestonScreenshot();

// Keeps a screenshot for a person to look at, in the folder the suite was
// given (SHOTS_DIR), as name.png.
void KeepScreenshot(const QImage& shot, const QString& name);

// The smallest rectangle that holds every pixel of the screenshot that is
// not the desktop's colour: the windows shown.
QRect Occupied(const QImage& shot);

// Where the block of a window (in screen pixels) first differs from a hatch
// of pen: pixels whose window coordinates add up to an even number are the
// pen colour, the others show the desktop where `beneath` does (a
// screenshot taken before the window came) and are never the pen colour
// elsewhere. An empty text where there is no fault.
QString HatchFault(const QImage& shot, const QImage& beneath, const QPoint& windowCorner,
                   const QRect& block, const QColor& pen);

// Where a block of the screen is not the desktop's colour, or an empty text.
QString DesktopFault(const QImage& shot, const QRect& block);

// Where a window's own picture (its grab, at scale 1) shows on the
// screenshot: the top-left corner of the place that shows at least nine in
// ten of its pixels and the picture's busiest row whole. Null when no place
// does.
std::optional<QPoint> FindOnScreen(const QImage& shot, const QImage& picture);

// How wide the title drawn in a title bar is: the run of drawn columns
// around the bar's middle in which no gap is wider than a letter's, in the
// block `bar` of the screenshot. Each row's first pixel stands for its
// background.
int TitleInkWidth(const QImage& shot, const QRect& bar);

#pragma once
// The splash window, also the about window.

#include <QWidget>

class QLabel;
class QTimer;

// Shows the splash for 2.5 s unless one is open already, and paints it at
// once; does not block.
void ShowSplash();
// The two halves of ShowSplash, for the start: the window system maps the
// opened splash while the program goes on, and the paint then waits only
// for what is left of that.
void OpenSplash();
void PaintSplashAtOnce();
void CloseSplash();

// How long a splash stays up, counted from its creation.
inline constexpr int SplashShowMilliseconds = 2500;
// Sets it for the splashes opened from now on, so tests need not wait out
// the real time.
void SetSplashShowMilliseconds(int milliseconds);

class TFLOGO;
// The splash window that is open, or null when none is.
extern TFLOGO* SplashForm;

// A borderless, always-on-top window with colour grades, the logo, the
// title, the version and two credit lines. It never takes the focus and
// closes itself by its timer.
class TFLOGO : public QWidget {
    Q_OBJECT

public:
    TFLOGO();

    QLabel* Image2;  // the colour grades behind everything
    QWidget* Bevel1; // raised frame around the window
    QLabel* Image1;  // the logo, stretched to its box
    QLabel* Label1;  // title "Бурунец"
    QLabel* Label2;  // first credit line
    QLabel* Label3;  // "Версия 1.0"
    QLabel* Label4;  // second credit line
    QTimer* Timer1;  // closes the window 2.5 s after its creation

    // Paints the colour grades into Image2's picture.
    void FormShow();

public slots:
    void Timer1Timer();

signals:
    // Emitted after every paint of the window itself.
    void painted();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

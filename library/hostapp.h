#pragma once
// The application object a call runs under. A Qt host already has one and
// the call uses it; a host without one (a plain C program) gets one for
// the length of the call, and its environment back as it was after it.

#include <QByteArray>

#include <memory>

class QApplication;
class QTranslator;

class THostApplication {
public:
    THostApplication();
    ~THostApplication();
    THostApplication(const THostApplication&) = delete;
    THostApplication& operator=(const THostApplication&) = delete;

    // False where no window can be shown: there is no display to open,
    // or the host's application object is not a widgets application.
    bool CanShowWindows() const { return ShowsWindows; }

private:
    std::unique_ptr<QApplication> Owned;
    std::unique_ptr<QTranslator> QtRussian; // Qt's own strings, for Owned
    QByteArray HostLocale;
    bool FramesLeftOut = false; // set QT_WAYLAND_DISABLE_WINDOWDECORATION, taken back at the end
    bool ShowsWindows = false;
};

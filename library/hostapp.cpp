#include "library/hostapp.h"

#include "common/qttranslation.h"
#include "common/sessionbus.h"
#include "library/displayprobe.h"

#include <QApplication>
#include <QTranslator>

#include <clocale>

namespace {

// QApplication keeps references to these for its whole life.
int ownArgc = 1;
char programName[] = "vestel";
char* ownArgv[] = {programName, nullptr};

const char FramesVariable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";

// The message window is frameless, so Qt's own frames are never drawn; on
// Wayland, Qt 6.4 would still load its GL buffer integration (EGL, Mesa,
// often LLVM) to ask whether it could draw them, unless told it need not.
// A host's own choice of frames or buffer integration stands.
bool LeaveOutWindowFrames()
{
    if (qEnvironmentVariableIsSet(FramesVariable) || qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
        return false;
    return qputenv(FramesVariable, QByteArrayLiteral("1"));
}

} // namespace

THostApplication::THostApplication()
{
    if (QCoreApplication::instance()) {
        ShowsWindows = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        return;
    }
    if (!CanOpenDisplay())
        return;
    // Creating the application sets the C locale from the environment; the
    // host gets its own back when the call is over.
    HostLocale = std::setlocale(LC_ALL, nullptr);
    // A host without a session bus gets no bus daemon started behind it.
    PreventSessionBusAutolaunch();
    FramesLeftOut = LeaveOutWindowFrames();
    Owned = std::make_unique<QApplication>(ownArgc, ownArgv);
    QtRussian = std::make_unique<QTranslator>();
    InstallQtRussian(*QtRussian);
    ShowsWindows = true;
}

THostApplication::~THostApplication()
{
    if (!Owned)
        return;
    QtRussian.reset();
    Owned.reset();
    std::setlocale(LC_ALL, HostLocale.constData());
    if (FramesLeftOut)
        qunsetenv(FramesVariable);
}

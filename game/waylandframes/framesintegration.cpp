// A Wayland client buffer integration that draws no OpenGL and lets Qt draw
// its window frames. Qt 6.4 draws the frames of a window only when its
// client buffer integration says it may, and the one Debian's Qt has is
// OpenGL's, which loads EGL, Mesa and LLVM to answer. Every window of the
// game is drawn in shared memory, frames and all, so this one answers yes
// and offers no OpenGL: a window that asks for OpenGL is refused.

#include "game/waylandframes/qt64bufferintegration.h"

#include <QtPlugin>

namespace {

using QtWaylandClient::QWaylandClientBufferIntegration;

class TFramesWithoutOpenGl final : public QWaylandClientBufferIntegration {
public:
    void initialize(QtWaylandClient::QWaylandDisplay*) override { }
    bool isValid() const override { return true; }
    bool supportsThreadedOpenGL() const override { return false; }
    bool supportsWindowDecoration() const override { return true; }
    QtWaylandClient::QWaylandWindow* createEglWindow(QWindow*) override { return nullptr; }
    QPlatformOpenGLContext* createPlatformOpenGLContext(const QSurfaceFormat&, QPlatformOpenGLContext*) const override
    {
        return nullptr;
    }
    void* nativeResource(NativeResource) override { return nullptr; }
    void* nativeResourceForContext(NativeResource, QPlatformOpenGLContext*) override { return nullptr; }
};

} // namespace

class TFramesWithoutOpenGlPlugin final : public QtWaylandClient::QWaylandClientBufferIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QWaylandClientBufferIntegrationFactoryInterface_iid FILE "framesintegration.json")
public:
    QWaylandClientBufferIntegration* create(const QString&, const QStringList&) override
    {
        return new TFramesWithoutOpenGl;
    }
};

#include "framesintegration.moc"

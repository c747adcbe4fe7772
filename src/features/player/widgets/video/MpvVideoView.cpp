#include "MpvVideoView.h"

#include "core/playback/engine/MpvClientApi.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/utils/UncaughtErrors.h"
#include "MpvRenderOutput.h"
#include "platform/memory/FreedHeap.h"

#include <mpv/render_gl.h>

#include <QDebug>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QShowEvent>
#include <QTimer>

namespace zel {
namespace {

void *mpvViewProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

void mpvViewWantsFrame(void *view)
{
    // Called on a libmpv thread: only queue the check on the view's own thread.
    QMetaObject::invokeMethod(static_cast<MpvVideoView *>(view), &MpvVideoView::onRenderUpdate, Qt::QueuedConnection);
}

}

QPointer<MpvVideoView> MpvVideoView::s_retiring;

MpvVideoView::MpvVideoView(MpvEngine &engine, QWidget *parent)
    : QOpenGLWidget(parent), m_engine(&engine), m_mpv(engine.handle())
{
    setObjectName(QStringLiteral("video-picture"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The last frame stays in the framebuffer, so a repaint of the widgets above the
    // picture shows it again without drawing it again.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

MpvVideoView::~MpvVideoView()
{
    freeAtOnce();
    // The GL context goes with the base class, after this is no longer a picture.
    if (QOpenGLContext *gl = context())
        disconnect(gl, nullptr, this, nullptr);
}

void MpvVideoView::freeAtOnce()
{
    if (!m_render)
        return;
    // Gone without retiring: the output still goes back to null, first in libmpv's line,
    // without a task waiting on an answer that may come after the engine.
    if (m_engine)
        switchOutput("null");
    makeCurrent();
    freeRenderContext();
    doneCurrent();
}

void MpvVideoView::retire()
{
    QWidget *surface = parentWidget();
    QWidget *window = surface ? surface->window() : nullptr;
    if (!m_render || !m_engine || !window || window == surface)
        return;
    // Within the same window the GL context, and with it the render context, lives on.
    setParent(window);
    s_retiring = this;
    startReportingFailure(freeOnceReleased(), QStringLiteral("freeing the video picture"));
}

void MpvVideoView::finishRetiring(std::chrono::milliseconds limit)
{
    if (!s_retiring)
        return;
    QEventLoop waiting;
    connect(s_retiring, &QObject::destroyed, &waiting, &QEventLoop::quit);
    QTimer::singleShot(limit, &waiting, &QEventLoop::quit);
    waiting.exec();
}

QCoro::Task<void> MpvVideoView::freeOnceReleased()
{
    QPointer<MpvVideoView> self(this);
    auto released = awaitMpvVideoOutputReleased(m_engine);
    co_await std::move(released);
    if (!self)
        co_return;
    makeCurrent();
    freeRenderContext();
    doneCurrent();
    // What the renderer and the GL stack held goes back to the system.
    releaseFreedHeapSoon();
    deleteLater();
}

void MpvVideoView::freeRenderContext() { freeMpvRenderContext(m_render); }

void MpvVideoView::initializeGL()
{
    if (m_render || !m_mpv)
        return;
    if (s_retiring && s_retiring != this) {
        // libmpv drives one render context per player: this one waits for the old one.
        connect(s_retiring, &QObject::destroyed, this, [this] {
            makeCurrent();
            createRenderContext();
            doneCurrent();
            update();
        });
        return;
    }
    createRenderContext();
}

void MpvVideoView::createRenderContext()
{
    if (m_render)
        return;
    const MpvClientApi &api = mpvClientApi();
    mpv_opengl_init_params glInit{&mpvViewProcAddress, nullptr};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (api.render_context_create(&m_render, m_mpv, params) < 0) {
        m_render = nullptr;
        qWarning("the video picture could not start: libmpv refused a render context");
        return;
    }
    m_renderedSize = QSize();
    api.render_context_set_update_callback(m_render, &mpvViewWantsFrame, this);
    switchOutput("libmpv");
    // Telling libmpv when a drawn frame reached the screen lets it time the frames and
    // drop the ones that come too late, as its own window does.
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (m_render && m_swapDue) {
            m_swapDue = false;
            mpvClientApi().render_context_report_swap(m_render);
            emit frameShown();
        }
    });
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MpvVideoView::freeAtOnce);
}

void MpvVideoView::switchOutput(const char *output) { switchMpvVideoOutput(m_engine, output); }

void MpvVideoView::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    // The window coming back from the task bar is no new showing: the output stayed on.
    if (m_render && !event->spontaneous()) {
        m_renderedSize = QSize();
        switchOutput("libmpv");
    }
}

void MpvVideoView::hideEvent(QHideEvent *event)
{
    QOpenGLWidget::hideEvent(event);
    if (m_render && !event->spontaneous()) {
        switchOutput("null");
        // Putting the picture into the window took window-sized buffers each frame; the
        // heap keeps their space until it is trimmed.
        releaseFreedHeapSoon();
    }
}

void MpvVideoView::onRenderUpdate()
{
    // libmpv also calls for other reasons than a new frame; only a frame is worth a
    // repaint of the window.
    if (!m_render)
        return;
    if (mpvClientApi().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) {
        m_frameDue = true;
        update();
    }
}

void MpvVideoView::paintGL()
{
    if (!m_render) {
        context()->functions()->glClearColor(0, 0, 0, 1);
        context()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // Widgets above the picture repaint it too: the frame already drawn serves unless a
    // new one is due or the framebuffer has a new size.
    const qreal ratio = devicePixelRatioF();
    const QSize size(int(width() * ratio), int(height() * ratio));
    if (!m_frameDue && size == m_renderedSize)
        return;
    m_frameDue = false;
    m_renderedSize = size;
    const MpvClientApi &api = mpvClientApi();
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), size.width(), size.height(), 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    api.render_context_render(m_render, params);
    m_swapDue = true;
}

}

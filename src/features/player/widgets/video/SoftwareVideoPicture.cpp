#include "SoftwareVideoPicture.h"

#include "core/playback/engine/MpvClientApi.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/utils/UncaughtErrors.h"
#include "MpvRenderOutput.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>

namespace zel {
namespace {

void softwarePictureWantsFrame(void *picture)
{
    // Called on a libmpv thread: only queue the check on the picture's own thread.
    QMetaObject::invokeMethod(static_cast<SoftwareVideoPicture *>(picture), &SoftwareVideoPicture::onRenderUpdate,
                              Qt::QueuedConnection);
}

// Qt's opaque RGB pixel as libmpv names its bytes. libmpv's own padded formats ("bgr0")
// leave the fourth byte undefined, where Qt wants it full; these fill it.
const char *softwarePictureFormat() { return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "bgra" : "argb"; }

}

QPointer<SoftwareVideoPicture> SoftwareVideoPicture::s_retiring;

SoftwareVideoPicture::SoftwareVideoPicture(MpvEngine &engine, QWidget *parent)
    : VideoPicture(parent), m_engine(&engine), m_mpv(engine.handle())
{
    // Every pixel is the frame's: nothing under the picture needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SoftwareVideoPicture::~SoftwareVideoPicture()
{
    if (!m_render)
        return;
    // Gone without retiring: the output still goes back to null, first in libmpv's line.
    if (m_engine)
        startReportingFailure(m_engine->releaseVideoOutput(), QStringLiteral("releasing the video output"));
    freeMpvRenderContext(m_render);
}

void SoftwareVideoPicture::retire()
{
    if (!m_render || !m_engine || !leaveOwner())
        return;
    s_retiring = this;
    startReportingFailure(freeOnceReleased(), QStringLiteral("freeing the video picture"));
}

QCoro::Task<void> SoftwareVideoPicture::freeOnceReleased()
{
    QPointer<SoftwareVideoPicture> self(this);
    auto released = awaitMpvVideoOutputReleased(m_engine);
    co_await std::move(released);
    if (!self)
        co_return;
    freeMpvRenderContext(m_render);
    deleteLater();
}

void SoftwareVideoPicture::startDrawing()
{
    if (m_render || !m_mpv)
        return;
    if (s_retiring && s_retiring != this) {
        // One render context per player: this one waits for the old one to go.
        connect(s_retiring, &QObject::destroyed, this, [this] {
            if (isVisible())
                createRenderContext();
        });
        return;
    }
    createRenderContext();
}

void SoftwareVideoPicture::createRenderContext()
{
    if (m_render)
        return;
    const MpvClientApi &api = mpvClientApi();
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (api.render_context_create(&m_render, m_mpv, params) < 0) {
        m_render = nullptr;
        qWarning("the video picture could not start: libmpv refused a render context");
        return;
    }
    api.render_context_set_update_callback(m_render, &softwarePictureWantsFrame, this);
    switchMpvVideoOutput(m_engine, "libmpv");
    m_frameDue = true;
    update();
}

void SoftwareVideoPicture::showEvent(QShowEvent *event)
{
    VideoPicture::showEvent(event);
    // The window coming back from the task bar is no new showing: the output stayed on.
    if (event->spontaneous())
        return;
    if (!m_render) {
        startDrawing();
        return;
    }
    switchMpvVideoOutput(m_engine, "libmpv");
    m_frameDue = true;
}

void SoftwareVideoPicture::hideEvent(QHideEvent *event)
{
    VideoPicture::hideEvent(event);
    if (m_render && !event->spontaneous())
        switchMpvVideoOutput(m_engine, "null");
}

void SoftwareVideoPicture::onRenderUpdate()
{
    // libmpv also calls for other reasons than a new frame; only a frame is worth a
    // repaint. A hidden picture draws nothing.
    if (!m_render)
        return;
    if ((mpvClientApi().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) && isVisible()) {
        m_frameDue = true;
        update();
    }
}

void SoftwareVideoPicture::drawFrame(QSize deviceSize)
{
    QImage &image = m_buffer.imageOfSize(deviceSize, devicePixelRatioF());
    if (image.isNull())
        return;
    int size[2] = {deviceSize.width(), deviceSize.height()};
    QByteArray format(softwarePictureFormat());
    size_t stride = size_t(m_buffer.stride());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format.data()},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, m_buffer.pixels()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int result = mpvClientApi().render_context_render(m_render, params);
    if (result < 0) {
        if (!m_renderRefused)
            qWarning().noquote() << "the video picture could not draw a frame:"
                                 << QString::fromUtf8(mpvClientApi().error_string(result));
        m_renderRefused = true;
        return;
    }
    countFrameShown();
}

void SoftwareVideoPicture::paintEvent(QPaintEvent *event)
{
    // Widgets above the picture repaint it too: the frame already drawn serves unless a
    // new one is due or the picture has a new size.
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize(qRound(width() * ratio), qRound(height() * ratio));
    if (m_render && (m_frameDue || m_buffer.image().size() != deviceSize)) {
        m_frameDue = false;
        drawFrame(deviceSize);
    }
    QPainter painter(this);
    const QImage &frame = m_buffer.image();
    if (frame.size() == deviceSize)
        painter.drawImage(QPoint(), frame);
    else
        painter.fillRect(event->rect(), Qt::black);
}

QImage SoftwareVideoPicture::grabFrame() { return m_buffer.image().copy(); }

}

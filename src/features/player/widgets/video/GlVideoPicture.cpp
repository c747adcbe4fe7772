#include "GlVideoPicture.h"

#include "MpvVideoView.h"

#include <QResizeEvent>

namespace zel {

GlVideoPicture::GlVideoPicture(MpvEngine &engine, QWidget *parent)
    : VideoPicture(parent), m_view(new MpvVideoView(engine, this))
{
    connect(m_view, &MpvVideoView::frameShown, this, &GlVideoPicture::countFrameShown);
}

bool GlVideoPicture::hasRenderContext() const { return m_view && m_view->hasRenderContext(); }

void GlVideoPicture::retire()
{
    if (!m_view || !leaveOwner())
        return;
    // The GL widget moves on to the window itself and goes once its render context is
    // freed; this goes with it, or at once when it had nothing to free.
    connect(m_view, &QObject::destroyed, this, &QObject::deleteLater);
    m_view->retire();
    if (m_view && m_view->parentWidget() == this)
        deleteLater();
}

QImage GlVideoPicture::grabFrame() { return m_view ? m_view->grabFramebuffer() : QImage(); }

void GlVideoPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view && m_view->parentWidget() == this)
        m_view->setGeometry(rect());
}

}

/*
 * Paints the glass containers and the page background with theme colours looked up at each paint.
 * The setters of a surface store a value and request a repaint, so several changes in a row need
 * no particular order. The scaffold also keeps Qt's opaque-paint attribute in step with its
 * background colour.
 */
#include "GlassSurface.h"

#include "platform/glass/WidgetScope.h"

#include <QEvent>
#include <QPainter>

namespace zel {

GlassSurface::GlassSurface(GlassShape shape, GlassStyle style, QWidget *parent)
    : QWidget(parent), m_shape(shape), m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassSurface::setShape(const GlassShape &shape)
{
    m_shape = shape;
    update();
}

void GlassSurface::setStyle(GlassStyle style)
{
    m_style = style;
    update();
}

void GlassSurface::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void GlassSurface::setElevated(bool elevated)
{
    m_elevated = elevated;
    update();
}

void GlassSurface::setTintProvider(std::function<QColor(const GlassTheme &)> provider)
{
    m_tintProvider = std::move(provider);
    update();
}

void GlassSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    // Elevation wins over style and tint, which are then ignored. Otherwise a provider, when set,
    // takes precedence over the fixed tint.
    if (m_elevated)
        GlassPainter::paintElevated(painter, rect(), m_shape, theme);
    else
        GlassPainter::paintSurface(painter, rect(), m_shape, m_style, theme, m_tintProvider ? m_tintProvider(theme) : m_tint);
}

GlassScaffold::GlassScaffold(QWidget *parent) : QWidget(parent)
{
    followBackground();
}

// An opaque background hides whatever lies below it, so the window need not clear or
// paint that area first, and scrolling may move the pixels already there.
void GlassScaffold::followBackground()
{
    setAttribute(Qt::WA_OpaquePaintEvent, GlassTheme::of(this).background.alpha() == 255);
}

bool GlassScaffold::event(QEvent *event)
{
    // Either event can bring a different theme, and with it a background whose alpha no longer
    // matches the attribute.
    if (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::ParentChange)
        followBackground();
    return QWidget::event(event);
}

void GlassScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), GlassTheme::of(this).background);
}

}

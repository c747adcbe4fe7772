/*
 * Applies the television margins, text scale and background to a subtree, and lets a widget inside
 * it grow back over those margins. TvDensity looks at the form factor again when a scope or its
 * parent changes. TvOverscanBleed takes its insets from the same overscanOf(), so both work with
 * one margin size.
 */
#include "TvDensity.h"

#include "FormFactor.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/GlassTheme.h"
#include "platform/glass/WidgetScope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

using Tokens = TvDensityTokens;
constexpr ScopeKey<bool> bleedGateKey("zel_tv_bleed_gate");

}

TvDensity::TvDensity(QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(child);
    apply();
}

QMargins TvDensity::overscanOf(const QWidget *context)
{
    if (!FormFactorScope::isTv(context))
        return {};
    return {Tokens::horizontalOverscan, Tokens::verticalOverscan, Tokens::horizontalOverscan, Tokens::verticalOverscan};
}

void TvDensity::apply()
{
    const bool tv = FormFactorScope::isTv(this);
    layout()->setContentsMargins(overscanOf(this));
    // The base is read once, on the change to television, and from the parent: read from this
    // widget after providing, a base of 1.0 would come back as 1.3 and grow to 1.69.
    if (tv && !m_tv) {
        // The scaler wraps whatever factor the subtree had before.
        m_baseScale = parentWidget() ? TextScale::of(parentWidget()) : 1.0;
        m_tv = true;
        TextScale::provide(this, TvTextScaler{m_baseScale}.textScaleFactor());
    } else if (!tv && m_tv) {
        m_tv = false;
        TextScale::withdraw(this);
    }
    update();
}

bool TvDensity::event(QEvent *event)
{
    if (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::ParentChange) {
        if (FormFactorScope::isTv(this) != m_tv)
            apply();
    }
    return QWidget::event(event);
}

void TvDensity::paintEvent(QPaintEvent *)
{
    if (!m_tv)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), GlassTheme::of(this).background);
}

bool TvOverscanBleedGate::enabledOf(const QWidget *context) { return bleedGateKey.valueOr(context, true); }

void TvOverscanBleedGate::provide(QWidget *provider, bool enabled) { bleedGateKey.provide(provider, enabled); }

TvOverscanBleed::TvOverscanBleed(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

QMargins TvOverscanBleed::insets() const
{
    return TvOverscanBleedGate::enabledOf(this) ? TvDensity::overscanOf(this) : QMargins();
}

void TvOverscanBleed::grow()
{
    const QRect grown = m_allotted.marginsAdded(insets());
    // Stored before the geometry is set, so the widget's own growth is not mistaken for a new box
    // from the parent and grown again. A box at (48, 27) of 1000 by 500 becomes (0, 0) of 1096 by
    // 554.
    m_grown = grown;
    if (grown == geometry())
        return;
    m_growing = true;
    setGeometry(grown);
    m_growing = false;
}

bool TvOverscanBleed::event(QEvent *event)
{
    // A move or resize that leaves the widget anywhere but where it grew itself to comes
    // from the parent's layout.
    const bool placedByParent = (event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_growing
                                && geometry() != m_grown;
    if (placedByParent)
        m_allotted = geometry();
    const bool result = QWidget::event(event);
    if (placedByParent || event->type() == WidgetScope::changeEventType())
        grow();
    return result;
}

}

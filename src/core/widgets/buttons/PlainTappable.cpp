#include "PlainTappable.h"

#include "core/focus/FocusFrameOverlay.h"
#include "core/widgets/KitSupport.h"
#include "platform/glass/GlassPainter.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace zel {

using Tokens = PlainTappableTokens;

PlainTappable::PlainTappable(QWidget *child, QWidget *parent) : KitButton(parent), m_child(child)
{
    if (m_child) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_child);
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(this, &QAbstractButton::pressed, this, [this] {
            auto *effect = new QGraphicsOpacityEffect(m_child);
            effect->setOpacity(Tokens::pressedOpacity);
            m_child->setGraphicsEffect(effect);
        });
        connect(this, &QAbstractButton::released, this, [this] { m_child->setGraphicsEffect(nullptr); });
    }
}

bool PlainTappable::showsFocusFrame(const QWidget *control)
{
    return FocusFrameOverlay::showsHighlight(control);
}

void PlainTappable::paintFocusFrame(QPainter &painter, const QRectF &box, const QWidget *context)
{
    const QColor accent = accentColorOf(context);
    GlassPainter::paintInsideBorder(painter, box, GlassShape::rounded(Tokens::focusRadius),
                                    GlassTheme::withAlpha(accent, Tokens::focusBorderAlpha), Tokens::focusBorderWidth,
                                    GlassTheme::withAlpha(accent, Tokens::focusFillAlpha));
}

QSize PlainTappable::sizeHint() const
{
    return m_child ? m_child->sizeHint() : KitButton::sizeHint();
}

void PlainTappable::paintEvent(QPaintEvent *)
{
    if (!showsFocusFrame(this))
        return;
    QPainter painter(this);
    paintFocusFrame(painter, rect(), this);
}

}

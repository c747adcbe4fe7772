/*
 * Wraps a child widget in a button without a surface: the child fills the box, gives the size and
 * is dimmed during a press.
 */
#include "PlainTappable.h"

#include "core/focus/FocusFrameOverlay.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace zel {

using Tokens = PlainTappableTokens;

PlainTappable::PlainTappable(QWidget *child, QWidget *parent) : KitButton(parent), m_child(child)
{
    setFocusRingRadius(Tokens::focusRadius + FocusFrameTokens::outset);
    if (m_child) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_child);
        // Without this the child would receive the presses and the button would never see them.
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(this, &QAbstractButton::pressed, this, [this] {
            auto *effect = new QGraphicsOpacityEffect(m_child);
            effect->setOpacity(Tokens::pressedOpacity);
            // The child owns its effect, and setting a null one on release deletes it.
            m_child->setGraphicsEffect(effect);
        });
        connect(this, &QAbstractButton::released, this, [this] { m_child->setGraphicsEffect(nullptr); });
    }
}

QSize PlainTappable::sizeHint() const
{
    return m_child ? m_child->sizeHint() : KitButton::sizeHint();
}

}

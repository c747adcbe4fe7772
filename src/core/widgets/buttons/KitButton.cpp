/*
 * Ties a button's enabled state, cursor and accessible label to two facts: whether it has a
 * callback and whether it is loading. Both setters end in refresh(), which applies the result.
 */
#include "KitButton.h"

#include "ButtonStrings.h"
#include "core/focus/DpadKeys.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/InputModality.h"

namespace zel {

KitButton::KitButton(QWidget *parent) : GlassButtonBase(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Checked again at the click, since calling an empty std::function throws.
        if (isInteractive())
            m_onPressed();
    });
    // Focus frames depend on the input modality.
    connect(&InputModality::instance(), &InputModality::changed, this, qOverload<>(&QWidget::update));
    // No callback is set yet, so a new button starts disabled.
    refresh();
}

void KitButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    refresh();
}

void KitButton::setLoading(bool loading)
{
    m_loading = loading;
    refresh();
    updateGeometry();
}

QString KitButton::semanticsLabel() const
{
    // Loading outranks even an explicit accessible name.
    if (m_loading)
        return ButtonStrings::of(this).loading;
    // A name given for readers says more than the label (whose section it serves).
    return accessibleName().isEmpty() ? label() : accessibleName();
}

bool KitButton::isActivationKey(const QKeyEvent *event) const
{
    return isDpadActivateKey(event);
}

void KitButton::setFocusRingRadius(std::optional<qreal> radius)
{
    if (radius)
        FocusFrameOverlay::track(this, *radius);
    else
        FocusFrameOverlay::untrack(this);
}

void KitButton::refresh()
{
    // A callback set while loading leaves the button disabled until setLoading(false).
    setEnabled(isInteractive());
    setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    GlassSemantics::notifyChanged(this);
    update();
}

}

/*
 * Paints a bare text button in the accent colour, with no surface behind it. It borrows its font
 * sizes from AppButtonTokens, so its label matches an AppButton of the same size. The hint is
 * measured from the label even while loading, so the button keeps its size when the indicator
 * replaces the text.
 */
#include "AppTextButton.h"

#include "AppButton.h"
#include "core/widgets/KitSupport.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"

#include <QPainter>

namespace zel {

using Tokens = AppTextButtonTokens;

AppTextButton::AppTextButton(const QString &label, QWidget *parent) : KitButton(parent)
{
    setText(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusRingRadius(Tokens::focusRingRadius);
}

void AppTextButton::setLabel(const QString &label)
{
    if (label == text())
        return; // a reader is told of a new name only
    setText(label);
    GlassSemantics::notifyChanged(this);
    updateGeometry();
}

void AppTextButton::setSize(AppButtonSize size)
{
    m_size = size;
    updateGeometry();
    update();
}

qreal AppTextButton::fontSize() const
{
    return AppButtonTokens::of(m_size).fontSize;
}

QFont AppTextButton::labelFont() const
{
    return GlassText::font(this, TextScale::scaled(this, fontSize()), QFont::DemiBold);
}

QSize AppTextButton::sizeHint() const
{
    const QFont font = labelFont();
    const QSizeF content(GlassText::width(font, text()) + 2 * Tokens::paddingHorizontal,
                         GlassText::lineHeight(font) + 2 * Tokens::paddingVertical);
    const QSizeF box = HitTargetPad::boxFor(content, this);
    return {qCeil(box.width()), qCeil(box.height())};
}

QSize AppTextButton::minimumSizeHint() const
{
    // The width may shrink to the least hit target, since a label that does not fit is elided. The
    // height stays that of the full hint.
    return {qCeil(GlassHitTargets::minimumOf(this)), sizeHint().height()};
}

void AppTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The pressed look applies only while the button is interactive; otherwise the disabled
    // opacity wins.
    painter.setOpacity(isInteractive() ? (isDown() ? Tokens::pressedOpacity : 1.0) : Tokens::disabledOpacity);
    const QColor colour = accentColorOf(this);
    if (isLoading()) {
        GlassActivityIndicator::paint(painter, QRectF(rect()).center(), fontSize() * Tokens::indicatorRadiusRatio, colour);
        return;
    }
    // The label is kept inside the same horizontal padding that sizeHint() added, so at the hinted
    // width it fits whole.
    GlassText::drawLine(painter, QRectF(rect()).adjusted(Tokens::paddingHorizontal, 0, -Tokens::paddingHorizontal, 0),
                        text(), labelFont(), colour, Qt::AlignCenter, layoutDirection(), GlassText::Fit::elide);
}

}

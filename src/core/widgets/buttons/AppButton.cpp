/*
 * Sizes and paints a capsule button that holds a glyph and label, or a custom widget in their
 * place. visualSize() works out the wanted capsule, sizeHint() pads it through HitTargetPad, and
 * visualRect() fits it into the widget's real rect; painting and content placement both start from
 * that rect. Height depends on the size tokens and the text scale, so scopeChanged() has to renew
 * the focus ring and the content's place when either changes. The retry button adds only its
 * glyph, its style and a label looked up again in scopeChanged().
 */
#include "AppButton.h"

#include "ButtonStrings.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/widgets/KitSupport.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"

#include <QPainter>

namespace zel {

using Tokens = AppButtonTokens;

namespace {

// How much deeper than the accent a primary face is on light glass: the glass's highlight
// over its upper half still leaves the white label readable.
constexpr int lightPrimaryDepth = 220;

// The face of a primary button: its tint, else white on dark glass and a deep accent on
// light glass, where a white face would read as a secondary button's.
QColor primaryFaceColour(const QColor &tint, const GlassTheme &theme)
{
    // A valid tint wins in both themes. Otherwise light glass uses darker(220), which divides the
    // colour's HSV value by 2.2: an accent of value 242 comes out at 110.
    if (tint.isValid())
        return tint;
    return theme.isDark() ? QColor(Qt::white) : theme.accent.darker(lightPrimaryDepth);
}

}

AppButton::AppButton(const QString &label, QWidget *parent) : KitButton(parent)
{
    setText(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The ring's radius is half the capsule's height plus the frame's outset, so its curve runs
    // parallel to the capsule's ends.
    setFocusRingRadius(visualHeight() / 2 + FocusFrameTokens::outset);
}

void AppButton::setLabel(const QString &label)
{
    if (label == text())
        return; // a reader is told of a new name only
    setText(label);
    GlassSemantics::notifyChanged(this);
    updateGeometry();
}

void AppButton::setLeadingGlyph(GlassGlyph glyph)
{
    m_glyph = glyph;
    updateGeometry();
    update();
}

void AppButton::setCustomContent(QWidget *content)
{
    // The button owns its content, so the previous widget is deleted here. Passing null brings the
    // glyph and label back.
    delete m_custom;
    m_custom = content;
    if (m_custom) {
        m_custom->setParent(this);
        // Mouse events pass through the content to the button, which would otherwise miss clicks
        // that land on it.
        m_custom->setAttribute(Qt::WA_TransparentForMouseEvents);
        // setParent() hides a widget, so it has to be shown again, except while loading, when the
        // indicator takes its place.
        m_custom->setVisible(!isLoading());
    }
    placeCustomContent();
    updateGeometry();
}

void AppButton::setStyle(std::optional<AppButtonStyle> style)
{
    m_style = style;
    update();
}

void AppButton::setSize(AppButtonSize size)
{
    m_size = size;
    // A new size changes the capsule's height, and with it the ring radius and the content's
    // place.
    scopeChanged();
    updateGeometry();
}

void AppButton::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void AppButton::setExpand(bool expand)
{
    m_expand = expand;
    // The policy lets the layout widen the widget; visualRect() reads m_expand to widen the drawn
    // capsule with it.
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
}

void AppButton::setMinWidth(qreal minWidth)
{
    m_minWidth = minWidth;
    updateGeometry();
}

AppButtonStyle AppButton::effectiveStyle() const
{
    if (m_style)
        return *m_style;
    return m_tint.isValid() ? AppButtonStyle::primary : AppButtonStyle::secondary;
}

QColor AppButton::foregroundColour() const
{
    const GlassTheme theme = GlassTheme::of(this);
    switch (effectiveStyle()) {
    case AppButtonStyle::primary:
        // The label colour is derived from the same face colour that paintEvent() fills, so the
        // two must go on sharing primaryFaceColour().
        return onColorFor(primaryFaceColour(m_tint, theme));
    case AppButtonStyle::secondary:
        return theme.onSurface;
    case AppButtonStyle::plain:
        return m_tint.isValid() ? m_tint : theme.accent;
    case AppButtonStyle::destructive:
        return theme.destructive;
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return theme.onSurface;
}

qreal AppButton::visualHeight() const
{
    // The clamp keeps the capsule between its nominal height and 1.3 times that: a large button is
    // 67.6 high at text scale 2 and still 52 at scale 0.8.
    const qreal factor = std::clamp(TextScale::of(this), Tokens::minHeightScale, Tokens::maxHeightScale);
    return Tokens::of(m_size).height * factor;
}

QFont AppButton::labelFont() const
{
    return GlassText::font(this, TextScale::scaled(this, Tokens::of(m_size).fontSize), QFont::DemiBold);
}

QSizeF AppButton::visualSize() const
{
    const Tokens::Size &size = Tokens::of(m_size);
    qreal content = 0;
    if (m_custom) {
        content = m_custom->sizeHint().width();
    } else {
        content = GlassText::width(labelFont(), text());
        if (m_glyph != GlassGlyph::none)
            content += size.iconSize + Tokens::iconGap;
    }
    // The minimum width is a floor for the whole capsule, padding included. A regular button with
    // a glyph and a label 60 wide needs 60 + 18 + 6 + 2 * 18 = 120, so a minimum of 100 changes
    // nothing and one of 150 wins.
    return {std::max(m_minWidth, content + 2 * size.paddingHorizontal), visualHeight()};
}

QRectF AppButton::visualRect() const
{
    QSizeF visual = visualSize();
    // A width fixed by the page is the button's width, as a sized slot gives it.
    const bool fixedWidth = minimumWidth() == maximumWidth();
    // The capsule keeps its wanted width inside a wider widget, unless it expands or the width is
    // fixed. When the widget is narrower than wanted, the capsule shrinks to fit it.
    if (m_expand || fixedWidth || visual.width() > width())
        visual.setWidth(width());
    return HitTargetPad::contentRect(rect(), visual);
}

QSize AppButton::sizeHint() const
{
    const QSizeF box = HitTargetPad::boxFor(visualSize(), this);
    return {qCeil(box.width()), qCeil(box.height())};
}

QSize AppButton::minimumSizeHint() const
{
    // The least width is that of a capsule as wide as it is high, so a layout may squeeze the
    // button below its label; the label is then scaled down when drawn.
    const QSizeF box = HitTargetPad::boxFor(QSizeF(visualHeight(), visualHeight()), this);
    return {qCeil(box.width()), qCeil(box.height())};
}

void AppButton::scopeChanged()
{
    setFocusRingRadius(visualHeight() / 2 + FocusFrameTokens::outset);
    placeCustomContent();
}

void AppButton::resizeEvent(QResizeEvent *)
{
    placeCustomContent();
}

void AppButton::placeCustomContent()
{
    if (!m_custom)
        return;
    const QRectF visual = visualRect();
    // Content larger than the capsule is cut to the capsule's size, so it cannot spill over the
    // glass.
    const QSize hint = m_custom->sizeHint().boundedTo(visual.size().toSize());
    m_custom->setGeometry(HitTargetPad::contentRect(visual, hint).toAlignedRect());
    m_custom->setVisible(!isLoading());
}

void AppButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The opacity is set before anything is drawn, so the face, mark and label fade together.
    painter.setOpacity(isInteractive() ? 1.0 : Tokens::disabledOpacity);
    const GlassTheme theme = GlassTheme::of(this);
    const QRectF visual = visualRect();
    const GlassShape shape = GlassShape::rounded(visual.height() / 2);
    switch (effectiveStyle()) {
    case AppButtonStyle::primary:
        GlassPainter::paintSurface(painter, visual, shape, GlassStyle::prominent, theme, primaryFaceColour(m_tint, theme));
        break;
    case AppButtonStyle::plain:
        GlassPainter::paintSurface(painter, visual, shape, GlassStyle::transparent, theme, m_tint);
        break;
    case AppButtonStyle::secondary:
    case AppButtonStyle::destructive:
        GlassPainter::paintSurface(painter, visual, shape, GlassStyle::filled, theme, m_tint);
        break;
    }
    const QColor foreground = foregroundColour();
    const bool loading = isLoading();
    // Loading without a text shows the indicator alone, in place of both custom content and label.
    if (loading && m_loadingLabel.isEmpty()) {
        GlassActivityIndicator::paint(painter, visual.center(), Tokens::indicatorRadius, foreground);
        return;
    }
    // The custom widget paints itself over the face, so there is no label to draw. While loading
    // it is hidden, and a loading label goes on to the code below.
    if (m_custom && !loading)
        return;
    const Tokens::Size &size = Tokens::of(m_size);
    const QFont font = labelFont();
    const QString label = loading ? m_loadingLabel : text();
    const QRectF inner = visual.adjusted(size.paddingHorizontal, 0, -size.paddingHorizontal, 0);
    // The leading mark: the indicator while loading, else the icon when there is one.
    const qreal markSide = loading ? Tokens::indicatorRadius * 2 : size.iconSize;
    // The mark takes room only when there is one: 2 * 9 + 6 = 24 while loading, or the icon size
    // plus the gap.
    const qreal iconSpace = loading || m_glyph != GlassGlyph::none ? markSide + Tokens::iconGap : 0;
    // The label gets at most what the mark leaves, and never a negative width; a longer text is
    // scaled down to fit.
    const qreal labelWidth = std::min(GlassText::width(font, label), std::max<qreal>(0, inner.width() - iconSpace));
    const qreal contentWidth = iconSpace + labelWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Mark and label are centred as one group. With the centre at 60, a regular glyph and a label
    // 40 wide, the group is 64 wide and starts at 28: left to right puts the mark at 28 and the
    // label at 52, right to left puts the label at 28 and the mark at 74.
    qreal x = inner.center().x() - contentWidth / 2;
    if (iconSpace > 0) {
        const qreal markX = rtl ? x + contentWidth - markSide : x;
        const QRectF mark(markX, visual.center().y() - markSide / 2, markSide, markSide);
        if (loading)
            GlassActivityIndicator::paint(painter, mark.center(), Tokens::indicatorRadius, foreground);
        else
            GlassGlyphs::paint(painter, m_glyph, mark, foreground);
        if (!rtl)
            x += iconSpace;
    }
    GlassText::drawLine(painter, QRectF(x, visual.top(), labelWidth, visual.height()), label, font, foreground,
                        Qt::AlignCenter, layoutDirection(), GlassText::Fit::scaleDown);
}

void AppButton::setLoadingLabel(const QString &label)
{
    m_loadingLabel = label;
    updateGeometry();
    update();
}

// The first label is looked up through the parent, because the button itself is not yet
// constructed when its base is initialised.
AppRetryButton::AppRetryButton(std::function<void()> onRetry, QWidget *parent)
    : AppButton(ButtonStrings::of(parent).retry, parent)
{
    setStyle(AppButtonStyle::secondary);
    setLeadingGlyph(GlassGlyph::refresh);
    setOnPressed(std::move(onRetry));
}

void AppRetryButton::scopeChanged()
{
    AppButton::scopeChanged();
    setText(ButtonStrings::of(this).retry);
}

}

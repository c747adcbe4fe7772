/*
 * Keeps a painted pill in step with the connectivity status. Each change notification runs
 * refresh, which settles visibility, stacking and the announcement. The size hint and the paint
 * code build on the same tokens and label font, so a change to the spacing in one must be made in
 * the other.
 */
#include "OfflineIndicator.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/sync/ConnectivityStatus.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/painting/GlassShape.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>

namespace zel {

OfflineIndicator::OfflineIndicator(ConnectivityStatus &connectivity, QWidget *parent)
    : QWidget(parent), m_connectivity(connectivity)
{
    setObjectName(QStringLiteral("offlineIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    GlassSemantics::install();
    connect(&connectivity, &ChangeNotifier::changed, this, &OfflineIndicator::refresh);
    // The signal tells only of later changes, so the state at construction is read here.
    refresh();
}

void OfflineIndicator::refresh()
{
    const bool offline = !m_connectivity.online();
    // Must be read before setVisible changes it. isHidden looks at this widget's own state, not
    // its window's, so further notifications while offline do not announce the pill again.
    const bool appears = offline && isHidden();
    setVisible(offline);
    if (!offline)
        return;
    // Siblings added or raised since the last notification would otherwise cover the pill.
    raise();
    if (appears)
        GlassSemantics::announce(this);
}

QString OfflineIndicator::semanticsLabel() const { return appLocalizations().offlineIndicatorLabel; }

QFont OfflineIndicator::labelFont() const
{
    QFont font = this->font();
    font.setWeight(QFont::Weight(OfflineIndicatorTokens::textWeight));
    return font;
}

QSize OfflineIndicator::sizeHint() const
{
    using T = OfflineIndicatorTokens;
    const QFontMetrics metrics(labelFont());
    // The fixed parts of the width are 2 * 12 + 14 + 6 = 44, so a label 100 wide gives 144. With a
    // font height of 17 the height is 8 + 12 + 17 = 37.
    return QSize(2 * T::paddingHorizontal + T::iconSize + T::gap
                     + metrics.horizontalAdvance(appLocalizations().offlineIndicatorLabel),
                 T::topPadding + 2 * T::paddingVertical + std::max(T::iconSize, metrics.height()));
}

void OfflineIndicator::paintEvent(QPaintEvent *)
{
    using T = OfflineIndicatorTokens;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The top 8 pixels stay unpainted as the gap above the pill: a height of 37 leaves a pill of
    // 29.
    const QRectF pill(0, T::topPadding, width(), height() - T::topPadding);
    GlassPainter::paintSurface(painter, pill, GlassShape::superellipse(T::radius), GlassStyle::filled,
                               GlassTheme::of(this));
    const QColor foreground = GlassTheme::of(this).onSurface;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // At a width of 144 the icon spans 12 to 26 and the text 32 to 132; right to left, the icon
    // spans 118 to 132 and the text 12 to 112.
    const qreal iconX = rtl ? pill.right() - T::paddingHorizontal - T::iconSize : pill.left() + T::paddingHorizontal;
    GlassGlyphs::paint(painter, GlassGlyph::wifiOff,
                       QRectF(iconX, pill.center().y() - T::iconSize / 2.0, T::iconSize, T::iconSize), foreground);
    painter.setFont(labelFont());
    painter.setPen(foreground);
    const QRectF text = pill.adjusted(T::paddingHorizontal + T::iconSize + T::gap, 0, -T::paddingHorizontal, 0);
    painter.drawText(rtl ? pill.adjusted(T::paddingHorizontal, 0, -(T::paddingHorizontal + T::iconSize + T::gap), 0) : text,
                     Qt::AlignVCenter | Qt::AlignLeft, appLocalizations().offlineIndicatorLabel);
}

}

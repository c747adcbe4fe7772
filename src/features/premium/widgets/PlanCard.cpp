/*
 * Paints one selectable plan as a card and reports it to assistive tools as a radio button. The
 * constructor turns the plan into display strings once, and painting, the size hint and the
 * accessible label then work from those strings and the selected flag. Painting goes from the
 * outside in: card fill, selection border, mark, then the text in the space the mark leaves. The
 * size hint and the painter measure with the same fonts and tokens, so a change to the spacing in
 * one must be matched in the other.
 */
#include "PlanCard.h"

#include "core/focus/FocusFrameOverlay.h"
#include "core/l10n/BidiText.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"
#include "PaywallPlans.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace zel {

// The selected flag and the texts are fixed here, so a new choice or language shows on a newly
// built card. The saving is used for a yearly plan alone; any other plan ignores it and keeps an
// empty pill, which the painter skips.
PlanCard::PlanCard(const Plan &plan, bool selected, std::optional<int> savingsPercent, QWidget *parent)
    : GlassButtonBase(parent), m_plan(plan), m_selected(selected)
{
    const AppLocalizations &l10n = appLocalizations();
    setObjectName(QStringLiteral("plan-") + plan.id);
    // The chosen plan's border is already drawn: the focus shows as every control's ring.
    FocusFrameOverlay::track(this, PlanCardTokens::borderRadius + FocusFrameTokens::outset);
    m_name = PaywallPlans::displayName(plan, l10n);
    m_price = PaywallPlans::priceLabel(plan, l10n);
    setText(m_name);
    if (PaywallPlans::isYearly(plan)) {
        m_pill = l10n.premiumBestValue;
        // Without a saving the pill still shows its label; with one, the separator and the
        // percentage in the language's own digits follow.
        if (savingsPercent)
            m_pill += factSeparator(l10n) + l10n.premiumSavePercent(localizeDigits(QString::number(*savingsPercent), l10n));
    }
}

// Starts from the widget's font, so family and style carry over. The size is cut to whole pixels
// because setPixelSize takes an int, so 14.6 would give 14.
QFont PlanCard::lineFont(qreal size, QFont::Weight weight) const
{
    QFont f = font();
    f.setPixelSize(int(size));
    f.setWeight(weight);
    return f;
}

QSize PlanCard::sizeHint() const
{
    using T = PlanCardTokens;
    // Tall enough for the name and the price in the language's font, which may run taller
    // than the Latin one.
    const qreal text = QFontMetricsF(lineFont(T::nameSize, QFont::DemiBold)).height() + T::lineGap
        + QFontMetricsF(lineFont(T::priceSize, QFont::Normal)).height();
    // Mirrors the insets of paintEvent on both sides: 1 for the outer edge, 3 for the border gap
    // and 14 for padding, so 2 * 4 + 28 = 36. With line heights of 19 and 17 the text needs 40,
    // giving 76 instead of the minimum 72.
    const qreal frame = 2 * (1 + T::borderWidth + 1) + 2 * T::paddingVertical;
    return {320, std::max(T::height, qCeil(frame + text))};
}

// Built from scratch, so just these flags are reported; checked follows the same field that draws
// the border and the tick.
QAccessible::State PlanCard::semanticsState() const
{
    QAccessible::State state;
    state.checkable = true;
    state.checked = m_selected;
    state.focusable = true;
    state.focused = hasFocus();
    return state;
}

QString PlanCard::semanticsLabel() const
{
    return m_name + QString(appLocalizations().detailListSeparator) + m_price;
}

void PlanCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GlassTheme theme = GlassTheme::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The border is stroked centred on the outer rectangle, covering 0 to 2 pixels from the
    // widget's edge. The fill starts at 1 + 3 = 4, which leaves a 2 pixel gap between them. The
    // inset applies to unselected cards too, so selecting a plan moves nothing.
    const qreal inset = PlanCardTokens::borderWidth + 1;
    const QRectF card = outer.adjusted(inset, inset, -inset, -inset);

    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.surfaceFill);
    painter.drawRoundedRect(card, PlanCardTokens::radius, PlanCardTokens::radius);
    if (m_selected) {
        painter.setPen(QPen(theme.premium, PlanCardTokens::borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outer, PlanCardTokens::borderRadius, PlanCardTokens::borderRadius);
    }

    const QRectF content = card.adjusted(PlanCardTokens::paddingHorizontal, PlanCardTokens::paddingVertical,
                                         -PlanCardTokens::paddingHorizontal, -PlanCardTokens::paddingVertical);
    const qreal mark = PlanCardTokens::markSize;
    // The mark sits at the trailing edge, which is the left one in right-to-left. Rectangles are
    // not mirrored by the painter, so each horizontal position here has to choose its side by
    // hand.
    const QRectF markBox(rtl ? content.left() : content.right() - mark, content.center().y() - mark / 2, mark, mark);
    painter.setPen(QPen(m_selected ? theme.premium : GlassTheme::withAlpha(theme.label, PlanCardTokens::idleMarkAlpha), 2));
    painter.setBrush(m_selected ? QBrush(theme.premium) : QBrush(Qt::NoBrush));
    painter.drawEllipse(markBox.adjusted(2, 2, -2, -2));
    if (m_selected) {
        QPainterPath tick;
        tick.moveTo(markBox.left() + mark * 0.3, markBox.top() + mark * 0.52);
        tick.lineTo(markBox.left() + mark * 0.45, markBox.top() + mark * 0.66);
        tick.lineTo(markBox.left() + mark * 0.72, markBox.top() + mark * 0.36);
        painter.setPen(QPen(theme.background, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }

    // Keeps the mark's 24 pixels plus a gap of 12 free on the side where the mark was drawn.
    const QRectF text = content.adjusted(rtl ? mark + 12 : 0, 0, rtl ? 0 : -(mark + 12), 0);
    // Mirrored by the painter in right-to-left, so it is the leading edge either way.
    const Qt::Alignment start = Qt::AlignLeft | Qt::AlignVCenter;
    const QFont nameFont = lineFont(PlanCardTokens::nameSize, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    const QRectF nameRow(text.left(), text.top(), text.width(), nameMetrics.height());
    painter.setFont(nameFont);
    painter.setPen(theme.label);
    painter.drawText(nameRow, start, m_name);

    if (!m_pill.isEmpty()) {
        const QFont pillFont = lineFont(PlanCardTokens::pillSize, QFont::Bold);
        const QFontMetricsF pillMetrics(pillFont);
        const qreal pillWidth = pillMetrics.horizontalAdvance(m_pill) + 2 * PlanCardTokens::pillPaddingHorizontal;
        const qreal pillHeight = pillMetrics.height() + 2 * PlanCardTokens::pillPaddingVertical;
        const qreal nameWidth = nameMetrics.horizontalAdvance(m_name) + 8;
        // The pill follows the name after the 8 pixels included in nameWidth. Left-to-right, a
        // name 60 wide starting at 20 puts the pill at 88. Right-to-left, with the row ending at
        // 300 and a pill 90 wide, it starts at 300 - 68 - 90 = 142 and ends at 232, 8 short of the
        // name.
        const QRectF pill(rtl ? nameRow.right() - nameWidth - pillWidth : nameRow.left() + nameWidth,
                          nameRow.center().y() - pillHeight / 2, pillWidth, pillHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(GlassTheme::withAlpha(theme.premium, PlanCardTokens::pillTintAlpha));
        painter.drawRoundedRect(pill, pillHeight / 2, pillHeight / 2);
        painter.setFont(pillFont);
        painter.setPen(theme.premium);
        painter.drawText(pill, Qt::AlignCenter, m_pill);
    }

    painter.setFont(lineFont(PlanCardTokens::priceSize, QFont::Normal));
    painter.setPen(GlassTheme::withAlpha(theme.label, PlanCardTokens::priceAlpha));
    // The price takes the height left under the name; at the hinted height of 76 with a 19 pixel
    // name that is 40 - 19 - 4 = 17.
    painter.drawText(QRectF(text.left(), nameRow.bottom() + PlanCardTokens::lineGap, text.width(),
                            text.bottom() - nameRow.bottom() - PlanCardTokens::lineGap),
                     start, m_price);
}

}

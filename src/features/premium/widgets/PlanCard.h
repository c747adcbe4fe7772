/*
 * Declares the plan card and the measurements it is laid out with. The card keeps its own copy of
 * the plan together with the texts derived from it, and has no setters, so its owner replaces it
 * to show another state.
 */
#pragma once

#include "features/premium/data/Plan.h"
#include "platform/glass/controls/GlassButtonBase.h"

#include <optional>

namespace zel {

// Shared by sizeHint and paintEvent, in pixels apart from the alpha values, which run from 0 to 1.
struct PlanCardTokens {
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingVertical = 14;
    static constexpr qreal radius = 16;
    // Also the base of the focus ring's radius, so changing it reshapes both outlines.
    static constexpr qreal borderRadius = 18;
    static constexpr qreal borderWidth = 2;
    static constexpr qreal nameSize = 16;
    static constexpr qreal priceSize = 14;
    static constexpr qreal priceAlpha = 0.65;
    static constexpr qreal markSize = 24;
    static constexpr qreal idleMarkAlpha = 0.35;
    static constexpr qreal pillSize = 12;
    static constexpr qreal pillTintAlpha = 0.16;
    static constexpr int pillPaddingHorizontal = 8;
    static constexpr int pillPaddingVertical = 3;
    static constexpr int lineGap = 4;
    // A minimum, not a fixed height: sizeHint goes above it when the two text lines need more.
    static constexpr int height = 72;
};

// One plan of the paywall, one choice of a radio group: its name, its price, a check
// mark when chosen and, on the yearly plan, the "Best value" pill with the saving.
class PlanCard final : public GlassButtonBase {
    Q_OBJECT
public:
    PlanCard(const Plan &plan, bool selected, std::optional<int> savingsPercent, QWidget *parent = nullptr);

    const Plan &plan() const { return m_plan; }
    bool isSelected() const { return m_selected; }
    QString priceText() const { return m_price; }
    QString pillText() const { return m_pill; }

    QSize sizeHint() const override;
    QAccessible::Role semanticsRole() const override { return QAccessible::RadioButton; }
    QAccessible::State semanticsState() const override;
    QString semanticsLabel() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont lineFont(qreal size, QFont::Weight weight) const;

    Plan m_plan;
    bool m_selected = false;
    QString m_name;
    QString m_price;
    // Empty for a plan that is not yearly.
    QString m_pill;
};

}

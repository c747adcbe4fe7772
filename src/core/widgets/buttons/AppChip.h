#pragma once

#include "KitButton.h"
#include "platform/glass/painting/GlassGlyph.h"

namespace zel {

struct AppChipTokens {
    static constexpr qreal paddingHorizontal = 12;
    static constexpr qreal paddingVertical = 8;
    static constexpr qreal spacing = 6;
    static constexpr qreal iconSize = 18;
    static constexpr qreal smallIconSize = 16;
    static constexpr qreal selectedAlpha = 0.35;
    static constexpr qreal labelSize = 14;
    static constexpr qreal removeSize = 16;
    static constexpr qreal disabledOpacity = 0.8;
    static constexpr qreal focusRingRadius = 24;
    static constexpr qreal removeSlop = 6; // the remove control takes taps this far around it
};

// A selectable glass chip: a label with an optional leading icon, selected on an
// accent fill, red for a destructive action, and an optional remove control that is
// also offered to assistive technologies as the "Delete" action.
class AppChip : public KitButton {
    Q_OBJECT
public:
    explicit AppChip(const QString &label, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setLeadingGlyph(GlassGlyph glyph);
    void setSmall(bool small);
    void setSelected(bool selected);
    void setDestructive(bool destructive);
    void setOnRemove(std::function<void()> onRemove);
    // A trailing glyph after the label (e.g. a chevron pointing along the reading order).
    void setTrailingGlyph(GlassGlyph glyph, bool followsReadingOrder = true);

    bool isSelected() const { return m_selected; }
    QRectF chipRect() const;
    QRectF removeRect() const;

    QAccessible::State semanticsState() const override;
    QStringList semanticsActions() const override;
    void performSemanticsAction(const QString &name) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;
    qreal iconSize() const;
    QSizeF chipSize() const;

    GlassGlyph m_glyph = GlassGlyph::none;
    GlassGlyph m_trailing = GlassGlyph::none;
    bool m_trailingMirrors = true;
    bool m_small = false;
    bool m_selected = false;
    bool m_destructive = false;
    std::function<void()> m_onRemove;
};

}

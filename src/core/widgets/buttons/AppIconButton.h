#pragma once

#include "KitButton.h"
#include "platform/glass/painting/GlassGlyph.h"

namespace zel {

enum class AppIconButtonStyle { glass, plain, prominent };

struct AppIconButtonTokens {
    struct Size {
        qreal diameter = 0.0;
        qreal iconSize = 0.0;
    };
    static constexpr Size small{36, 18};
    static constexpr Size regular{44, 22};
    static constexpr Size large{56, 26};
    static constexpr qreal plainDisabledOpacity = 0.4;
    static constexpr qreal glassDisabledOpacity = 0.8;
    static constexpr qreal indicatorRadiusRatio = 0.45; // of the icon size
    static constexpr qreal badgeOutset = 2;
    static constexpr std::chrono::milliseconds tooltipWait{500};

    static constexpr const Size &of(AppButtonSize size)
    {
        return size == AppButtonSize::small ? small : size == AppButtonSize::large ? large : regular;
    }
};

// A round glass button (or a bare icon) with a required label that is its tooltip and
// what assistive technologies read; it can carry a count badge at its top end corner.
class AppIconButton : public KitButton {
    Q_OBJECT
public:
    AppIconButton(GlassGlyph glyph, const QString &label, QWidget *parent = nullptr);

    void setGlyph(GlassGlyph glyph);
    // Directional icons (back, forward) point the other way in right-to-left layouts.
    void setMirroredInRightToLeft(bool mirrored);
    void setLabel(const QString &label);
    void setStyle(AppIconButtonStyle style);
    void setSize(AppButtonSize size);
    // A smaller or larger icon than the size's own.
    void setIconSize(qreal iconSize);
    // The icon colour (e.g. the destructive red); the style decides without one.
    void setTint(const QColor &tint);
    // A count of 1 or more shows a badge; 0 hides it.
    void setBadgeCount(int count);

    AppIconButtonStyle style() const { return m_style; }
    int badgeCount() const { return m_badgeCount; }
    QColor iconColour() const;
    QRectF buttonRect() const;
    QRectF badgeRect() const;

    QString label() const override { return text(); }
    QString semanticsLabel() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void scopeChanged() override;

private:
    bool showsBadge() const { return m_badgeCount >= 1; }
    qreal iconSize() const;

    GlassGlyph m_glyph{};
    bool m_mirrored = false;
    AppIconButtonStyle m_style = AppIconButtonStyle::glass;
    AppButtonSize m_size = AppButtonSize::regular;
    std::optional<qreal> m_iconSize;
    QColor m_tint;
    int m_badgeCount = 0;
};

// The regular glass close (X) button, read as "Close".
class AppCloseButton : public AppIconButton {
    Q_OBJECT
public:
    explicit AppCloseButton(std::function<void()> onClose, QWidget *parent = nullptr);

protected:
    void scopeChanged() override;
};

}

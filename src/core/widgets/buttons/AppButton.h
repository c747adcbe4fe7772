#pragma once

#include "KitButton.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <optional>

namespace zel {

enum class AppButtonStyle { primary, secondary, plain, destructive };

struct AppButtonTokens {
    struct Size {
        qreal height = 0.0;
        qreal fontSize = 0.0;
        qreal iconSize = 0.0;
        qreal paddingHorizontal = 0.0;
    };
    static constexpr Size small{36, 13, 16, 14};
    static constexpr Size regular{44, 15, 18, 18};
    static constexpr Size large{52, 17, 20, 22};
    static constexpr qreal iconGap = 6;
    static constexpr qreal disabledOpacity = 0.8;
    static constexpr qreal minHeightScale = 1.0;
    static constexpr qreal maxHeightScale = 1.3;
    static constexpr qreal indicatorRadius = 9;

    static constexpr const Size &of(AppButtonSize size)
    {
        return size == AppButtonSize::small ? small : size == AppButtonSize::large ? large : regular;
    }
};

// The kit's text button: a capsule of glass with an optional leading icon and a label
// (or any custom content), in four styles and three sizes.
class AppButton : public KitButton {
    Q_OBJECT
public:
    explicit AppButton(const QString &label = QString(), QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setLeadingGlyph(GlassGlyph glyph);
    // Replaces the icon and label; the button owns it.
    void setCustomContent(QWidget *content);
    void setStyle(std::optional<AppButtonStyle> style);
    void setSize(AppButtonSize size);
    void setTint(const QColor &tint);
    void setExpand(bool expand);
    void setMinWidth(qreal minWidth);
    // A progress text drawn after the indicator while loading; none shows the indicator alone.
    void setLoadingLabel(const QString &label);
    const QString &loadingLabel() const { return m_loadingLabel; }

    // The style in effect: primary when tinted, secondary otherwise, unless given.
    AppButtonStyle effectiveStyle() const;
    QColor foregroundColour() const;
    // The glass capsule's height: the size's height times the text scale clamped to 1..1.3.
    qreal visualHeight() const;
    QRectF visualRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scopeChanged() override;

private:
    QFont labelFont() const;
    QSizeF visualSize() const;
    void placeCustomContent();

    GlassGlyph m_glyph = GlassGlyph::none;
    QWidget *m_custom = nullptr;
    std::optional<AppButtonStyle> m_style;
    AppButtonSize m_size = AppButtonSize::regular;
    QColor m_tint;
    bool m_expand = false;
    qreal m_minWidth = 0;
    QString m_loadingLabel;
};

// A secondary button with a refresh icon that reads "Retry".
class AppRetryButton : public AppButton {
    Q_OBJECT
public:
    explicit AppRetryButton(std::function<void()> onRetry, QWidget *parent = nullptr);

protected:
    void scopeChanged() override;
};

}

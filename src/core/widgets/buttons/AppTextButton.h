#pragma once

#include "KitButton.h"

namespace zel {

struct AppTextButtonTokens {
    static constexpr qreal paddingHorizontal = 12;
    static constexpr qreal paddingVertical = 10;
    static constexpr qreal indicatorRadiusRatio = 0.6; // of the font size
    static constexpr qreal disabledOpacity = 0.8;
    static constexpr qreal pressedOpacity = 0.6;
    static constexpr qreal focusRingRadius = 12;
};

// A text-only link button in the accent colour: one line with an ellipsis, at least
// the minimum tap target tall.
class AppTextButton : public KitButton {
    Q_OBJECT
public:
    explicit AppTextButton(const QString &label, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setSize(AppButtonSize size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal fontSize() const;
    QFont labelFont() const;

    AppButtonSize m_size = AppButtonSize::regular;
};

}

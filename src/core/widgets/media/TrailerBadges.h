#pragma once

#include <QWidget>

namespace zel {

struct TrailerBadgeTokens {
    static constexpr qreal labelSize = 12;
    static constexpr qreal backgroundAlpha = 0.55;
    static constexpr qreal radius = 6;
    static constexpr int paddingHorizontal = 8;
    static constexpr int paddingVertical = 3;
    static constexpr int playSide = 56;
    static constexpr qreal playIcon = 28;
};

// A trailer's length on its artwork: white on black at 55 %, corners of 6.
class TrailerDurationBadge : public QWidget {
    Q_OBJECT
public:
    explicit TrailerDurationBadge(const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString m_label;
};

// The play sign over a trailer's artwork: a 56 x 56 glass oval with a play icon. It is
// decoration only: assistive technologies skip it and clicks reach the card.
class TrailerPlayOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TrailerPlayOverlay(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}

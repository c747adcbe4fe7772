#pragma once

#include <QMargins>
#include <QWidget>

namespace zel {

struct TvDensityTokens {
    static constexpr int horizontalOverscan = 48;
    static constexpr int verticalOverscan = 27;
    static constexpr qreal textScale = 1.3;
};

// The text scaler of a television: the base factor times 1.3.
struct TvTextScaler {
    qreal base = 1.0;

    qreal textScaleFactor() const { return base * TvDensityTokens::textScale; }
    qreal scale(qreal size) const { return size * textScaleFactor(); }
    bool operator==(const TvTextScaler &) const = default;
};

// The application's density wrapper. On a television its child keeps clear of the
// overscan margins (48 left and right, 27 top and bottom) on the scaffold colour and
// reads text 1.3 times larger; elsewhere the child fills it unchanged.
class TvDensity : public QWidget {
    Q_OBJECT
public:
    explicit TvDensity(QWidget *child, QWidget *parent = nullptr);

    static QMargins overscanOf(const QWidget *context);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();

    bool m_tv = false;
    qreal m_baseScale = 1.0;
};

// Lets the player's surface spread into the overscan margins; the shell turns it off
// while the player overlay is fully hidden. Enabled without a gate.
struct TvOverscanBleedGate {
    static bool enabledOf(const QWidget *context);
    static void provide(QWidget *provider, bool enabled);
};

// Grows the box its parent gives it by the overscan insets (when the gate is enabled),
// so that on a television its child reaches back into the margins that the density
// wrapper keeps free. Like every widget it stays clipped to its parent, so the margins
// are reached as far as the parents leave room for them.
class TvOverscanBleed : public QWidget {
    Q_OBJECT
public:
    explicit TvOverscanBleed(QWidget *child, QWidget *parent = nullptr);

    QMargins insets() const;
    // The box the parent gave, before growing.
    QRect allotted() const { return m_allotted; }

protected:
    bool event(QEvent *event) override;

private:
    void grow();

    QWidget *m_child;
    QRect m_allotted;
    QRect m_grown;
    bool m_growing = false;
};

}

#pragma once

#include <QPointer>
#include <QWidget>

namespace zel {

struct GlassTheme;

struct FocusFrameTokens {
    static constexpr int outset = 4;
    static constexpr qreal borderWidth = 2;
    static constexpr qreal borderAlpha = 0.85;
    static constexpr qreal fillAlpha = 0.1;
};

// The focus ring of a control: a glass frame 4 outside the control on every side,
// under it, with a 2-wide border in the on-surface colour and a faint fill. It follows
// the control's geometry and shows only while the control has focus and the user is
// driving with keys; it never takes pointer events.
class FocusFrameOverlay : public QWidget {
    Q_OBJECT
public:
    static FocusFrameOverlay *track(QWidget *target, qreal radius);
    // Removes the ring of a target that draws its own focus frame from now on.
    static void untrack(QWidget *target);
    static FocusFrameOverlay *of(const QWidget *target);
    // A control shows a focus highlight while it has focus in key-driven modality.
    static bool showsHighlight(const QWidget *target);
    static void paintRing(QPainter &painter, const QRectF &ring, qreal radius, const GlassTheme &theme);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QWidget *target() const { return m_target; }
    // Where the ring is drawn, in the overlay's coordinates: inside every container.
    QRect ringRect() const;
    // Re-evaluates visibility and geometry.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusFrameOverlay(QWidget *target, qreal radius);

    QPointer<QWidget> m_target;
    qreal m_radius;
};

}

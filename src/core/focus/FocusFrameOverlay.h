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
// driving with keys; it never takes pointer events. Only a scroll view or the window
// cuts it: where the control's own container leaves no room around it (a button as
// wide as its column), the ring is placed in the nearest ancestor that has the room and
// drawn over the control as a border alone, which an opaque control would hide.
// The ring belongs to its control: hidden, it is the control's child, so it never
// outlives it nor goes with a container the control has left; shown, it stays beside
// the control only for as long as the control lives.
class FocusFrameOverlay : public QWidget {
    Q_OBJECT
public:
    ~FocusFrameOverlay() override;

    static FocusFrameOverlay *track(QWidget *target, qreal radius);
    // Removes the ring of a target that draws its own focus frame from now on.
    static void untrack(QWidget *target);
    static FocusFrameOverlay *of(const QWidget *target);
    // A control shows a focus highlight while it has focus in key-driven modality.
    static bool showsHighlight(const QWidget *target);
    // Without the fill when the ring is drawn over its control.
    static void paintRing(QPainter &painter, const QRectF &ring, qreal radius, const GlassTheme &theme,
                          bool filled = true);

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
    // The widget the ring lives in, and the containers between it and the target,
    // whose moves move the target within it.
    void placeIn(QWidget *host);
    // Hidden, back under the target.
    void goHome();
    bool overTarget() const { return m_target && parentWidget() != m_target->parentWidget(); }

    QPointer<QWidget> m_target;
    qreal m_radius = 0.0;
    QList<QPointer<QWidget>> m_between;
};

}

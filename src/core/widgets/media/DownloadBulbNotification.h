#pragma once

#include <QPointF>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class QAbstractButton;
class QVariantAnimation;

namespace zel {

struct DownloadBulbTokens {
    static constexpr std::chrono::milliseconds duration{500};
    static constexpr qreal diameter = 18;
    static constexpr qreal shadowBlur = 10;
    static constexpr qreal shadowAlpha = 0.6;
    static constexpr qreal iconSize = 9;
    static constexpr qreal endScale = 0.35;
    static constexpr qreal fadeFrom = 0.55; // the last 45 % of the flight fades out
};

// The dot that flies from a tapped download control to the floating downloads button,
// telling the user where the download went. It ignores the pointer and removes itself
// when it lands.
class DownloadBulbNotification : public QWidget {
    Q_OBJECT
public:
    // `from` and `to` are global points; the bulb covers `overlay` (a window) to fly.
    DownloadBulbNotification(QPointF from, QPointF to, QWidget *overlay, std::function<void()> onDone = {});

    // Where the dot is at a progress t in [0, 1]: its centre (global), scale and opacity.
    static QPointF pointAt(QPointF from, QPointF to, qreal t);
    static qreal scaleAt(qreal t);
    static qreal opacityAt(qreal t);

    // The centre of `control` becomes the origin of the next bulb.
    static void captureOrigin(const QWidget *control);
    // Makes a download control the origin of the next bulb whenever it is pressed, by
    // pointer or keys, before it acts on the press.
    static void markOrigin(QAbstractButton *control);
    static std::optional<QPointF> lastOrigin();
    // After a download has started: flies a bulb from the last origin (consuming it)
    // to the downloads button. Nothing when there is no origin, no button showing (the
    // downloads page) or no window. Answers whether a bulb flies.
    static bool fireFromLastOrigin(const QWidget *context);

    // Where the downloads button is for a widget (global centre), supplied by the shell.
    using TargetLocator = std::function<std::optional<QPoint>(const QWidget *)>;
    static void setTargetLocator(TargetLocator locator);

    QVariantAnimation *animation() const { return m_animation; }
    // Where the flight starts (global).
    QPointF origin() const { return m_from; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointF m_from;
    QPointF m_to;
    QVariantAnimation *m_animation = nullptr;
};

}

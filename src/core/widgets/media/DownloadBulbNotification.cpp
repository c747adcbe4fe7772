/*
 * Flies a short-lived dot from the last pressed download control to the downloads button. A press
 * stores the control's global centre in a shared slot; fireFromLastOrigin later takes it out, asks
 * the installed locator for the target and creates the overlay widget. One linear animation from 0
 * to 1 drives that widget: each value change repaints, and paintEvent works out position, scale
 * and opacity from the current progress.
 */
#include "DownloadBulbNotification.h"

#include "base/ProcessServices.h"
#include "core/activity/AppActivity.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace zel {
namespace {

std::optional<QPointF> &bulbOrigin()
{
    return ProcessServices::get([] { return std::make_unique<std::optional<QPointF>>(); });
}

DownloadBulbNotification::TargetLocator &bulbTargetLocator()
{
    return ProcessServices::get([] { return std::make_unique<DownloadBulbNotification::TargetLocator>(); });
}

// The usual cubic Bézier easing curves ("ease-out-cubic", "ease-in").
QEasingCurve bulbCurve(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment must end at (1, 1) for the spline to cover the whole progress range.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

qreal bulbEaseOutCubic(qreal t)
{
    static const QEasingCurve curve = bulbCurve(0.215, 0.61, 0.355, 1.0);
    return curve.valueForProgress(t);
}

qreal bulbEaseIn(qreal t)
{
    static const QEasingCurve curve = bulbCurve(0.42, 0.0, 1.0, 1.0);
    return curve.valueForProgress(t);
}

}

DownloadBulbNotification::DownloadBulbNotification(QPointF from, QPointF to, QWidget *overlay, std::function<void()> onDone)
    : QWidget(overlay), m_from(from), m_to(to), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("downloadBulb"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(overlay->rect());
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(int(DownloadBulbTokens::duration.count()));
    AppActivity::watch(m_animation);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The callback runs before the widget goes. Deletion is deferred because this slot runs inside
    // a signal of the animation, which is a child of the widget and dies with it.
    connect(m_animation, &QVariantAnimation::finished, this, [this, onDone = std::move(onDone)] {
        if (onDone)
            onDone();
        deleteLater();
    });
    raise();
    // A child added to a window that is already visible stays hidden until shown.
    show();
    m_animation->start();
}

QPointF DownloadBulbNotification::pointAt(QPointF from, QPointF to, qreal t)
{
    return from + (to - from) * bulbEaseOutCubic(t);
}

qreal DownloadBulbNotification::scaleAt(qreal t)
{
    // Shrinks from 1 to 0.35 on the same easing as the position: at an eased progress of 0.5 the
    // scale is 1 - 0.65 × 0.5 = 0.675.
    return 1.0 + (DownloadBulbTokens::endScale - 1.0) * bulbEaseOutCubic(t);
}

qreal DownloadBulbNotification::opacityAt(qreal t)
{
    constexpr qreal start = DownloadBulbTokens::fadeFrom;
    if (t <= start)
        return 1.0;
    // Stretches the rest of the flight back to 0..1: at t = 0.775 this is 0.225 / 0.45 = 0.5. The
    // minimum keeps rounding from pushing it past 1.
    const qreal fade = std::min(1.0, (t - start) / (1.0 - start));
    return 1.0 - bulbEaseIn(fade);
}

void DownloadBulbNotification::captureOrigin(const QWidget *control)
{
    // A hidden or empty control has no useful centre, so the earlier origin stays.
    if (control && control->isVisible() && !control->size().isEmpty())
        bulbOrigin() = QPointF(control->mapToGlobal(control->rect().center()));
}

namespace {

// A right click asks a control for its long press without pressing it as a button: any
// pointer press counts as well.
class BulbOriginMark : public QObject {
public:
    // Being a child of the control, the mark lives exactly as long as it and needs no other owner.
    // The pressed signal covers the keyboard, the event filter the other pointer buttons; a left
    // click may record the same centre twice, which is harmless.
    explicit BulbOriginMark(QAbstractButton *control) : QObject(control)
    {
        control->installEventFilter(this);
        connect(control, &QAbstractButton::pressed, this, [control] { DownloadBulbNotification::captureOrigin(control); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            DownloadBulbNotification::captureOrigin(static_cast<QWidget *>(watched));
        // The press must still reach the control, so it is not consumed.
        return false;
    }
};

}

void DownloadBulbNotification::markOrigin(QAbstractButton *control) { new BulbOriginMark(control); }

std::optional<QPointF> DownloadBulbNotification::lastOrigin() { return bulbOrigin(); }

bool DownloadBulbNotification::fireFromLastOrigin(const QWidget *context)
{
    // The origin is taken out before the checks, so a failed attempt also uses it up and a later
    // download cannot fly from a stale place.
    const std::optional<QPointF> from = std::exchange(bulbOrigin(), std::nullopt);
    if (!from || !context || !bulbTargetLocator())
        return false;
    const std::optional<QPoint> to = bulbTargetLocator()(context);
    QWidget *window = context->window();
    if (!to || !window)
        return false;
    new DownloadBulbNotification(*from, QPointF(*to), window);
    return true;
}

void DownloadBulbNotification::setTargetLocator(TargetLocator locator) { bulbTargetLocator() = std::move(locator); }

void DownloadBulbNotification::paintEvent(QPaintEvent *)
{
    using T = DownloadBulbTokens;
    const qreal t = m_animation->currentValue().toReal();
    // Both ends are global points, so the position is mapped into the overlay at each repaint.
    const QPointF centre = mapFromGlobal(pointAt(m_from, m_to, t));
    const qreal scale = scaleAt(t);
    const QColor primary = GlassTheme::of(this).accent;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacityAt(t));
    painter.translate(centre);
    painter.scale(scale, scale);

    // The glow: the primary colour at 60 % fading out over the blur distance.
    const qreal radius = T::diameter / 2;
    QRadialGradient glow(QPointF(0, 0), radius + T::shadowBlur);
    QColor inner = primary;
    inner.setAlphaF(T::shadowAlpha);
    QColor outer = primary;
    outer.setAlphaF(0);
    // The glow holds its inner colour up to the edge of the disc and fades only beyond it: radius
    // 9 and blur 10 put this stop at 9 / 19, about 0.47.
    glow.setColorAt(radius / (radius + T::shadowBlur), inner);
    glow.setColorAt(1.0, outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(0, 0), radius + T::shadowBlur, radius + T::shadowBlur);

    painter.setBrush(primary);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    const QRectF icon(-T::iconSize / 2, -T::iconSize / 2, T::iconSize, T::iconSize);
    GlassGlyphs::paint(painter, GlassGlyph::download, icon, Qt::white);
}

}

/*
 * Shows a text bubble below a widget once the pointer has stayed for a wait. GlassTooltip filters
 * its target's events: Enter starts the timer, its timeout runs showBubble, and Leave, a press or
 * Hide runs hideBubble, which also stops a pending timer. The bubble is the target's child and may
 * be deleted with it, so m_bubble is a QPointer.
 */
#include "GlassTooltip.h"

#include "base/Clock.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace zel {
namespace {

using Tokens = GlassTooltipTokens;

class Bubble final : public QWidget {
public:
    Bubble(QWidget *target, const QString &text)
        : QWidget(target, Qt::ToolTip | Qt::FramelessWindowHint), m_text(text)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The bubble must not catch the pointer, or the target could get a Leave and hide it
        // again.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        const QFont f = font();
        resize(qCeil(GlassText::width(f, text)) + 2 * Tokens::paddingHorizontal,
               qCeil(GlassText::lineHeight(f)) + 2 * Tokens::paddingVertical);
    }

    // Hides QWidget::font() to follow the target's text scale; the constructor measures with the
    // same font that paintEvent draws with.
    QFont font() const { return GlassText::font(parentWidget(), TextScale::scaled(parentWidget(), Tokens::textSize), QFont::Medium); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const GlassTheme theme = GlassTheme::of(parentWidget());
        GlassPainter::paintElevated(painter, rect(), GlassShape::superellipse(Tokens::radius), theme);
        GlassText::drawLine(painter, rect().adjusted(Tokens::paddingHorizontal, 0, -Tokens::paddingHorizontal, 0),
                            m_text, font(), theme.onSurface, Qt::AlignCenter, parentWidget()->layoutDirection());
    }

private:
    QString m_text;
};

}

GlassTooltip::GlassTooltip(QWidget *target, const QString &text, std::chrono::milliseconds wait)
    : QObject(target), m_target(target), m_text(text), m_wait(wait), m_timer(appClock().createTimer())
{
    setObjectName(QStringLiteral("glass-tooltip"));
    target->installEventFilter(this);
    connect(m_timer.get(), &ClockTimer::timeout, this, &GlassTooltip::showBubble);
}

GlassTooltip::~GlassTooltip()
{
    // The bubble belongs to the target, so deleting only the tooltip would leave it on screen.
    hideBubble();
}

GlassTooltip *GlassTooltip::attach(QWidget *target, const QString &text, std::chrono::milliseconds wait)
{
    if (GlassTooltip *existing = of(target)) {
        existing->setText(text);
        existing->m_wait = wait;
        return existing;
    }
    return new GlassTooltip(target, text, wait);
}

GlassTooltip *GlassTooltip::of(const QWidget *target)
{
    // Direct children only, or the tooltip of a control inside the target could be returned.
    return target->findChild<GlassTooltip *>(QStringLiteral("glass-tooltip"), Qt::FindDirectChildrenOnly);
}

void GlassTooltip::setText(const QString &text)
{
    m_text = text;
    // A bubble is sized once for its text, so new text needs a new bubble. Empty text just hides
    // the old one.
    if (isShowing()) {
        hideBubble();
        showBubble();
    }
}

bool GlassTooltip::isShowing() const
{
    return m_bubble && m_bubble->isVisible();
}

void GlassTooltip::showBubble()
{
    if (m_text.isEmpty() || !m_target->isVisible())
        return;
    auto *bubble = new Bubble(m_target, m_text);
    QPoint below = m_target->mapToGlobal(QPoint(m_target->width() / 2, m_target->height() + Tokens::gap));
    below.rx() -= bubble->width() / 2;
    if (QScreen *screen = m_target->screen()) {
        const QRect area = screen->availableGeometry();
        // With an area from 0 to 1919 and a bubble 100 wide, x stops at 1819. The inner max keeps
        // the bounds ordered when the bubble is wider than the screen.
        below.setX(std::clamp(below.x(), area.left(), std::max(area.left(), area.right() - bubble->width())));
    }
    bubble->move(below);
    bubble->show();
    m_bubble = bubble;
}

void GlassTooltip::hideBubble()
{
    m_timer->stop();
    if (m_bubble)
        m_bubble->deleteLater();
    // Cleared at once, since deleteLater leaves the old bubble alive for a while and setText may
    // show the next one immediately.
    m_bubble = nullptr;
}

bool GlassTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Enter:
            if (!isShowing())
                m_timer->start(m_wait);
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            hideBubble();
            break;
        case QEvent::ToolTip:
            return true; // ours replaces the platform tooltip
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}

/*
 * Shows the controller's current speed as text on a capsule-shaped glass surface. refresh() pulls
 * the speed, updates the label and decides visibility; nothing here subscribes to the controller,
 * so the owner has to call it after a speed change. The size follows the label: sizeHint() adds
 * padding around it and resizeEvent() takes the same padding off again.
 */
#include "PlaybackSpeedBadge.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/session/PlaybackSpeedMemory.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/painting/GlassShape.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <cmath>

namespace zel {

using Tokens = PlaybackSpeedBadgeTokens;

PlaybackSpeedBadge::PlaybackSpeedBadge(PlaybackController &playback, QWidget *parent)
    : QWidget(parent), m_playback(playback), m_text(new GlassLabel(QString(), Tokens::textSize, QFont::DemiBold, this))
{
    setObjectName(QStringLiteral("player-speed-badge"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_text->setAlignment(Qt::AlignCenter);
    refresh();
}

bool PlaybackSpeedBadge::refresh()
{
    const double rate = m_playback.speed();
    // Compared with a tolerance, so a rate that differs from normal by rounding alone doesn't show
    // the badge.
    const bool shows = std::abs(rate - PlaybackSpeedMemory::normalSpeed) > 1e-6;
    const AppLocalizations &l10n = appLocalizations();
    const QString value = l10n.speedMenuValue(rate);
    if (value != m_text->text()) {
        m_text->setText(value);
        setAccessibleName(l10n.playerPlaybackSpeed.toString() + u' ' + value);
        // Has to follow setText(), because the size hint that layouts ask for again is measured
        // from the new text.
        updateGeometry();
    }
    setVisible(shows);
    return shows;
}

QSize PlaybackSpeedBadge::sizeHint() const
{
    const QSize text = m_text->sizeHint();
    return {text.width() + 2 * Tokens::horizontalPadding, text.height() + 2 * Tokens::verticalPadding};
}

void PlaybackSpeedBadge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Mirrors sizeHint(): a 30 by 16 label asks for 50 by 22, and insetting that by 10 and 3
    // returns 30 by 16.
    m_text->setGeometry(rect().adjusted(Tokens::horizontalPadding, Tokens::verticalPadding, -Tokens::horizontalPadding,
                                        -Tokens::verticalPadding));
}

void PlaybackSpeedBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassPainter::paintSurface(painter, rect(), GlassShape::capsule(), GlassStyle::filled, GlassTheme::of(this));
}

}

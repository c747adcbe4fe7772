/*
 * Paints a dark layer over the whole widget with an activity indicator at its centre, and takes
 * neither clicks nor focus.
 */
#include "VideoBufferingScrim.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"

#include <QPainter>

namespace zel {

VideoBufferingScrim::VideoBufferingScrim(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("video-buffering"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The indicator is only painted, so this name is what a screen reader can go by.
    setAccessibleName(appLocalizations().playerBuffering);
}

void VideoBufferingScrim::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, VideoBufferingScrimTokens::scrimAlpha));
    // Drawn after the fill, so the scrim does not dim it.
    GlassActivityIndicator::paint(painter, QRectF(rect()).center(), VideoBufferingScrimTokens::indicatorRadius,
                                  QColor::fromRgbF(1, 1, 1, VideoBufferingScrimTokens::indicatorAlpha));
}

}

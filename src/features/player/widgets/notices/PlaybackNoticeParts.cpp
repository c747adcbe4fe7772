/*
 * Builds the pieces that playback notices share, a painted glyph, a padded glass card and a dimmed
 * wrapped message, sized by the tokens in PlaybackErrorBanner.h. It also runs a button's coroutine
 * between setting and clearing the button's loading state, which doubles as the guard against a
 * second press.
 */
#include "PlaybackNoticeParts.h"

#include "core/widgets/buttons/AppButton.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "PlaybackErrorBanner.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zel {

NoticeIcon::NoticeIcon(GlassGlyph glyph, QWidget *parent) : QWidget(parent), m_glyph(glyph)
{
    setFixedSize(int(PlaybackNoticeTokens::iconSize), int(PlaybackNoticeTokens::iconSize));
}

void NoticeIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassGlyphs::paint(painter, m_glyph, rect(), QColor::fromRgbF(1, 1, 1, PlaybackNoticeTokens::inkAlpha));
}

GlassSurface *playbackNoticeCard(QWidget *owner)
{
    auto *outer = new QHBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new GlassSurface(GlassShape::superellipse(PlaybackNoticeTokens::radius));
    card->setPadding(PlaybackNoticeTokens::padding);
    outer->addWidget(card);
    return card;
}

GlassLabel *playbackNoticeMessage(const QString &text)
{
    auto *message = new GlassLabel(text, PlaybackNoticeTokens::messageSize);
    message->setLines(GlassLabel::Lines::wrap);
    message->setAlpha(PlaybackNoticeTokens::inkAlpha);
    return message;
}

QCoro::Task<void> runNoticeAction(QPointer<AppButton> button, std::function<QCoro::Task<void>()> run)
{
    if (!button || button->isLoading() || !run)
        co_return;
    button->setLoading(true);
    // The exception is kept until the loading state is cleared, so a failed task leaves the button
    // pressable just as a finished one does.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = run();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // The button may have been destroyed during the await, hence the second null check.
    if (button)
        button->setLoading(false);
    if (failure)
        std::rethrow_exception(failure);
}

}

#include "ControllerDecodeNotices.h"

#include "core/playback/decode/DecodeNotices.h"
#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/PlaybackController.h"
#include "core/utils/UncaughtErrors.h"

namespace zel {

ControllerDecodeNotices::ControllerDecodeNotices(PlaybackController &playback, QObject *parent)
    : PlayerDecodeNotices(parent), m_playback(playback)
{
    connect(&playback.decodeStepDown(), &ChangeNotifier::changed, this, &ChangeNotifier::changed);
}

std::optional<QString> ControllerDecodeNotices::stepDownQuality() const
{
    const std::optional<DecodeStepDownNotice> notice = m_playback.decodeStepDownNotice();
    if (!notice)
        return std::nullopt;
    return notice->to.quality;
}

void ControllerDecodeNotices::undoStepDown()
{
    startReportingFailure(m_playback.undoDecodeStepDown(), QStringLiteral("undo decode step-down"));
}

void ControllerDecodeNotices::dismissStepDown()
{
    m_playback.dismissDecodeStepDown();
}

std::optional<MediaItem> ControllerDecodeNotices::struggleItem() const
{
    const std::optional<DecodeStruggleNotice> notice = m_playback.decodeStruggleNotice();
    if (!notice)
        return std::nullopt;
    // The notice concerns the item that was playing when it was raised; once another
    // item plays it no longer applies.
    const MediaItem current = m_playback.queue().current();
    if (current.id() != notice->itemId)
        return std::nullopt;
    return current;
}

bool ControllerDecodeNotices::canTryLowerQuality() const
{
    const std::optional<DecodeStruggleNotice> notice = m_playback.decodeStruggleNotice();
    return notice && notice->lighter.has_value();
}

void ControllerDecodeNotices::tryLowerQuality()
{
    startReportingFailure(m_playback.tryLowerQualityForDecode(), QStringLiteral("lower quality for decoding"));
}

void ControllerDecodeNotices::dismissStruggle()
{
    m_playback.dismissDecodeStruggle();
}

}

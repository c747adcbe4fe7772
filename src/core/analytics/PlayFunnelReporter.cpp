/*
 * Turns phase changes into funnel events. After attach has subscribed, a change only prompts a
 * fresh look at the phase, whose request id or error count is compared with the last one handled.
 */
#include "PlayFunnelReporter.h"

#include "AnalyticsService.h"
#include "PlaybackPhaseSource.h"

namespace zel {

PlayFunnelReporter::PlayFunnelReporter(PlaybackPhaseSource &controller, ServiceGetter service, QObject *parent)
    : QObject(parent), m_controller(controller), m_service(std::move(service))
{
}

void PlayFunnelReporter::attach()
{
    if (m_attached)
        return;
    m_attached = true;
    const PlaybackPhase phase = m_controller.playbackPhase();
    if (const auto *failed = std::get_if<PlaybackFailed>(&phase))
        m_lastErrorCount = failed->count;
    m_controller.listen(this, [this] { onChange(); });
}

void PlayFunnelReporter::onChange()
{
    const PlaybackPhase phase = m_controller.playbackPhase();
    AnalyticsService *service = m_service ? m_service() : nullptr;
    if (const auto *requested = std::get_if<PlaybackRequested>(&phase)) {
        if (requested->request.id <= m_lastRequest)
            return;
        // Marked as handled even without a service, so a request seen before analytics is
        // available is not reported late.
        m_lastRequest = requested->request.id;
        const MediaItem &item = requested->request.item;
        if (service)
            service->logPlayRequested(item.id(), mediaKindName(item.kind()));
    } else if (const auto *failed = std::get_if<PlaybackFailed>(&phase)) {
        // A failure without a code leaves the stored count alone, so the same error can still be
        // reported once its code is known.
        if (!failed->code || failed->count == m_lastErrorCount)
            return;
        m_lastErrorCount = failed->count;
        if (service)
            service->logPlaybackFailed(wireValue(*failed->code), failed->item.id(), mediaKindName(failed->item.kind()));
    }
}

}

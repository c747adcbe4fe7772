/*
 * Builds and serves the map of ready sources for the items around the current one. A refresh
 * gathers the window and restarts the timer, whose timeout leads through kickOff() to resolve().
 * That coroutine fills a local map from offline copies, entries still held and one batch request,
 * and replaces m_entries only at the end, so entryFor() keeps answering from the old map meanwhile
 * and items outside the new window drop out. The resolving flag, the waiting window and the forget
 * counter keep overlapping runs in order.
 */
#include "WarmWindowCoordinator.h"

#include "base/Clock.h"
#include "base/UrlScrubber.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/settings/SettingsService.h"

#include <QDebug>

namespace zel {

namespace {

// The address goes into the video slot for films and series and into the audio slot for other
// kinds; without a catalogued source the duration is zero.
MediaSource warmSourceFor(const MediaItem &item, const QUrl &url)
{
    const bool video = item.kind() == MediaKind::movie || item.kind() == MediaKind::series;
    const auto duration = item.source() ? item.source()->duration() : std::chrono::microseconds::zero();
    return video ? MediaSource(std::nullopt, url, duration) : MediaSource(url, std::nullopt, duration);
}

// Stands in when there is no offline port: the answer sends the item on to the streaming path in
// resolve().
QCoro::Task<OfflinePlaybackDecision> warmStreamsOnly() { co_return OfflineUnavailable{}; }

}

WarmWindowCoordinator::Hooks WarmWindowCoordinator::hooksFor(const PlaybackController &controller)
{
    const QPointer<const PlaybackController> player(&controller);
    Hooks hooks;
    hooks.upcoming = [player] { return player ? player->queue().upcoming() : QList<MediaItem>{}; };
    hooks.previous = [player]() -> std::optional<MediaItem> {
        if (!player || player->queue().history().isEmpty())
            return std::nullopt;
        return player->queue().history().last();
    };
    hooks.current = [player] { return player->queue().current(); };
    hooks.offlineDecision = [player](MediaItem item) {
        OfflineCopyPort *offline = player ? player->ports().offlineCopy : nullptr;
        return offline ? offline->offlineDecision(std::move(item)) : warmStreamsOnly();
    };
    return hooks;
}

WarmWindowCoordinator::WarmWindowCoordinator(RemotePlaybackService &service, const SettingsService &settings,
                                             Hooks hooks, QObject *parent)
    : QObject(parent), m_service(service), m_settings(settings), m_hooks(std::move(hooks)),
      m_debounce(appClock().createTimer())
{
    connect(m_debounce.get(), &ClockTimer::timeout, this, [this] { kickOff(m_window); });
}

WarmWindowCoordinator::~WarmWindowCoordinator() = default;

// The first occurrence of an id wins, with the current item first. With A current, B, A and C
// upcoming and B previous, only B and A are taken from upcoming, and the window is A, B.
void WarmWindowCoordinator::refresh()
{
    QList<MediaItem> window;
    const auto add = [&window](const MediaItem &item) {
        for (const MediaItem &held : std::as_const(window)) {
            if (held.id() == item.id())
                return;
        }
        window.append(item);
    };
    add(m_hooks.current());
    const QList<MediaItem> upcoming = m_hooks.upcoming();
    for (qsizetype i = 0; i < std::min<qsizetype>(2, upcoming.size()); ++i)
        add(upcoming.at(i));
    if (const std::optional<MediaItem> previous = m_hooks.previous())
        add(*previous);
    m_window = window;
    // Restarting the timer makes the delay count from the latest refresh, so a quick run of skips
    // resolves only the window where it ends.
    m_debounce->stop();
    m_debounce->start(debounce);
}

std::optional<WarmEntry> WarmWindowCoordinator::entryFor(const QString &itemId) const
{
    const auto found = m_entries.constFind(itemId);
    if (found == m_entries.cend())
        return std::nullopt;
    const QDateTime now = appClock().now();
    // With an expiry at 12:10 the entry is handed out until just before 12:05 and withheld from
    // then on. Downloaded files carry no expiry and skip this test.
    if (found->expiry && now.addSecs(expiryMargin.count()) >= *found->expiry)
        return std::nullopt;
    return *found;
}

// A running resolve is not cancelled. The raised counter makes it discard its result, and
// m_resolving stays set until its completion handler clears it.
void WarmWindowCoordinator::forget()
{
    m_debounce->stop();
    m_window.clear();
    m_pending.reset();
    m_entries.clear();
    ++m_forgotten;
}

void WarmWindowCoordinator::kickOff(QList<MediaItem> window)
{
    // A later window overwrites one already waiting, so windows in between are never resolved.
    if (m_resolving) {
        m_pending = std::move(window);
        return;
    }
    m_resolving = true;
    auto resolving = resolve(std::move(window));
    QCoro::connect(std::move(resolving), this, [this] {
        m_resolving = false;
        // The waiting window is taken out before the next run begins, otherwise it would be
        // resolved again and again. The signal is emitted only when no window waits.
        if (m_pending)
            kickOff(*std::exchange(m_pending, std::nullopt));
        else
            emit resolved();
    });
}

QCoro::Task<void> WarmWindowCoordinator::resolve(QList<MediaItem> window)
{
    // The coordinator can be destroyed while this coroutine is suspended, so the guarded pointer
    // is checked after each await before members are used again.
    QPointer<WarmWindowCoordinator> self(this);
    const quint64 forgotten = m_forgotten;
    QHash<QString, WarmEntry> entries;
    QList<MediaItem> wanted;
    try {
        for (const MediaItem &item : std::as_const(window)) {
            auto deciding = m_hooks.offlineDecision(item);
            const OfflinePlaybackDecision decision = co_await std::move(deciding);
            if (!self)
                co_return;
            if (const auto *playable = std::get_if<OfflinePlayable>(&decision)) {
                entries.insert(item.id(), WarmEntry{WarmTier::bytes, *playable->item.source(), playable->manifest, std::nullopt});
                continue;
            }
            // A blocked item gets no entry and is not requested as a stream either.
            if (std::holds_alternative<OfflineBlocked>(decision))
                continue;
            // An unexpired entry is carried over, so moving one step in the queue requests only
            // the items new to the window.
            const auto held = m_entries.constFind(item.id());
            if (held != m_entries.cend() && !held->isExpired(appClock().now()))
                entries.insert(item.id(), *held);
            else
                wanted.append(item);
        }
        if (!wanted.isEmpty()) {
            QStringList ids;
            for (const MediaItem &item : std::as_const(wanted))
                ids.append(item.id());
            auto fetching = m_service.batch(ids);
            const QHash<QString, PlaybackManifest> manifests = co_await std::move(fetching);
            if (!self)
                co_return;
            for (const MediaItem &item : std::as_const(wanted)) {
                const auto manifest = manifests.constFind(item.id());
                if (manifest == manifests.cend())
                    continue;
                const std::optional<PlaybackVariant> variant =
                    manifest->bestFor(m_settings.streamingQuality(), preferCellularAudio());
                if (!variant)
                    continue;
                entries.insert(item.id(), WarmEntry{WarmTier::url, warmSourceFor(item, variant->url), *manifest,
                                                    manifest->expiresAt()});
            }
        }
    } catch (const std::exception &error) {
        // The step then resolves the item on its own.
        qDebug().noquote() << "warm window: resolve failed:" << scrubUrls(QString::fromUtf8(error.what()));
    }
    // Also reached after an exception: the entries gathered before it are kept, unless the
    // coordinator is gone or forget() ran in the meantime.
    if (self && forgotten == m_forgotten)
        m_entries = entries;
}

}

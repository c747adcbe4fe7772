/*
 * Answers decode trouble by reloading the item in a lighter variant or, when none exists or the
 * user has opted out, by showing a notice. sync() ties the monitor's runs to the current item and
 * stream, and the monitor reports back through onStruggling, onHealthy and onInert. A step-down
 * only leaves a pending confirmation; the heavier decode class is remembered once the lighter
 * stream proves healthy. The reloads are awaited, so the coroutines watch through a QPointer
 * whether this object still exists.
 */
#include "DecodeStepDownCoordinator.h"

#include "base/Clock.h"
#include "base/UrlScrubber.h"
#include "core/playback/data/EmbeddedSource.h"
#include "DecodeCapability.h"
#include "DecodeClass.h"
#include "DecodeHealthMonitor.h"
#include "DecodeStruggleStore.h"

#include <QDebug>
#include <QPointer>

namespace zel {

namespace {

std::optional<QUrl> videoUrlOfItem(const MediaItem &item)
{
    return item.source() ? item.source()->videoUrl() : std::nullopt;
}

void printDecodeFailure(const char *what, const std::exception &error)
{
    // Error texts can contain stream URLs, so they are scrubbed before they reach the log.
    qWarning().noquote() << what << scrubUrls(QString::fromUtf8(error.what()));
}

}

DecodeStepDownCoordinator::DecodeStepDownCoordinator(Hooks hooks, std::optional<MpvDecodeStatsSource> source,
                                                     QObject *parent)
    : ChangeNotifier(parent), m_hooks(std::move(hooks)), m_noticeTimer(appClock().createTimer())
{
    // Expiry removes just the notice; a pending confirmation stays and can still be recorded.
    connect(m_noticeTimer.get(), &ClockTimer::timeout, this, [this] {
        if (m_stepDown) {
            m_stepDown.reset();
            emit changed();
        }
    });
    if (!source)
        return;
    DecodeHealthMonitor::Callbacks callbacks;
    callbacks.shouldSample = [this] { return m_hooks.shouldSample(); };
    callbacks.struggling = [this](const DecodeStatsSample &) { onStruggling(); };
    callbacks.healthy = [this] { onHealthy(); };
    callbacks.inert = [this] { onInert(); };
    m_monitor = std::make_unique<DecodeHealthMonitor>(std::move(*source), std::move(callbacks));
}

DecodeStepDownCoordinator::~DecodeStepDownCoordinator() = default;

bool DecodeStepDownCoordinator::isMonitoring() const { return m_monitor && m_monitor->isRunning(); }

void DecodeStepDownCoordinator::sync()
{
    if (!m_monitor)
        return;
    const MediaItem item = m_hooks.currentItem();
    const std::optional<QUrl> url = videoUrlOfItem(item);
    if (!m_hooks.isVideo() || !url) {
        // Forgetting the key makes a later return to the same stream start a new run instead of
        // waking a stopped one.
        if (m_runKey) {
            m_runKey.reset();
            m_monitor->stop();
        }
        return;
    }
    // The URL is part of the key, so another variant of the same item gets its own run.
    const QString key = item.id() + u'|' + url->toString();
    if (key == m_runKey) {
        // After a struggling report the key is still set but the monitor has stopped, so wake()
        // does nothing and this stream is not watched again until the key changes.
        m_monitor->wake(); // a resume after a pause continues the same run
        return;
    }
    if (key == m_inertKey) {
        // Each inert run adds one, so the first and second still allow a restart and the third
        // ends the attempts. Moving to another stream clears the count.
        if (m_inertCount > 2)
            return; // no statistics three times for this stream
    } else {
        m_inertKey.reset();
        m_inertCount = 0;
    }
    m_runKey = key;
    m_monitor->start();
}

void DecodeStepDownCoordinator::onSeek()
{
    if (m_monitor)
        m_monitor->resetWindow();
}

void DecodeStepDownCoordinator::onManualQualityChange()
{
    // One id is held, so the opt-out covers the latest such item and replaces an earlier one.
    m_optOutItemId = m_hooks.currentItem().id();
    m_pending.reset();
    // Read before both notices are cleared, so that changed() is emitted only if there was one.
    const bool shown = m_stepDown || m_struggle;
    clearStepDown();
    m_struggle.reset();
    if (shown)
        emit changed();
}

std::optional<DecodeStepDownNotice> DecodeStepDownCoordinator::stepDownNotice() const
{
    // Checked at each read, so a notice disappears when the item changes even though it is still
    // stored.
    if (m_stepDown && m_stepDown->itemId == m_hooks.currentItem().id())
        return m_stepDown;
    return std::nullopt;
}

std::optional<DecodeStruggleNotice> DecodeStepDownCoordinator::struggleNotice() const
{
    if (m_struggle && m_struggle->itemId == m_hooks.currentItem().id())
        return m_struggle;
    return std::nullopt;
}

void DecodeStepDownCoordinator::dismissStepDown()
{
    if (!m_stepDown)
        return;
    clearStepDown();
    emit changed();
}

void DecodeStepDownCoordinator::dismissStruggle()
{
    if (!m_struggle)
        return;
    m_struggle.reset();
    emit changed();
}

void DecodeStepDownCoordinator::showStepDown(DecodeStepDownNotice notice)
{
    m_stepDown = std::move(notice);
    // Each showing gets the full lifetime, including one put back after a failed undo.
    m_noticeTimer->start(stepDownNoticeLifetime);
}

void DecodeStepDownCoordinator::clearStepDown()
{
    m_stepDown.reset();
    m_noticeTimer->stop();
}

void DecodeStepDownCoordinator::onInert()
{
    if (!m_runKey)
        return;
    if (m_runKey != m_inertKey) {
        m_inertKey = m_runKey;
        m_inertCount = 0;
    }
    ++m_inertCount;
    // Without a run key the next sync() for this stream starts another attempt instead of trying
    // to wake the stopped monitor.
    m_runKey.reset();
}

void DecodeStepDownCoordinator::onStruggling()
{
    // If the lighter stream struggles as well, the earlier step-down did not help, so its class
    // must not be recorded.
    m_pending.reset();
    const MediaItem item = m_hooks.currentItem();
    const std::optional<PlaybackVariant> current = m_hooks.currentVariant();
    const std::optional<PlaybackManifest> manifest = m_hooks.currentManifest();
    const std::optional<QString> key = current ? decodeClassKeyOf(*current) : std::nullopt;
    std::optional<PlaybackVariant> lighter;
    if (manifest && current)
        lighter = manifest->lighterThan(*current, deviceDecodeCapability());
    // For an opted-out item the lighter variant is merely offered in the notice below, not
    // switched to.
    if (lighter && current && m_optOutItemId != item.id()) {
        stepDown(item.id(), *current, *lighter, key); // settles on its own; failures become a notice
        return;
    }
    clearStepDown();
    m_struggle = DecodeStruggleNotice{item.id(), lighter};
    emit changed();
}

// The arguments are taken by value so that they live in the coroutine across the await, after the
// caller's locals are gone. The notice appears before the reload finishes and is withdrawn if the
// reload fails.
QCoro::Task<void> DecodeStepDownCoordinator::stepDown(QString itemId, PlaybackVariant from, PlaybackVariant to,
                                                      std::optional<QString> key)
{
    QPointer<DecodeStepDownCoordinator> self(this);
    m_struggle.reset();
    const DecodeStepDownNotice notice{itemId, from, to, key};
    showStepDown(notice);
    emit changed();
    try {
        auto reloading = m_hooks.reload(to);
        co_await std::move(reloading);
        // Set only after a successful reload, and with the class of the heavier variant but the
        // URL of the lighter one, which onHealthy() compares with the playing stream.
        if (self && key)
            m_pending = PendingConfirmation{*key, itemId, to.url};
    } catch (const std::exception &error) {
        printDecodeFailure("decode step-down reload failed:", error);
        if (!self)
            co_return;
        // The user may have dismissed the notice, or another may have replaced it, during the
        // await; only this call's own notice is cleared.
        if (m_stepDown == notice)
            clearStepDown();
        m_struggle = DecodeStruggleNotice{itemId, std::nullopt};
        emit changed();
    }
}

void DecodeStepDownCoordinator::onHealthy()
{
    if (!m_pending)
        return;
    const MediaItem item = m_hooks.currentItem();
    // A healthy report from another item or stream proves nothing about the step-down; the
    // confirmation stays pending for a later report.
    if (m_pending->itemId != item.id() || std::optional(m_pending->url) != videoUrlOfItem(item))
        return;
    // Copied first, because the reset destroys the stored key.
    const QString key = m_pending->decodeClassKey;
    m_pending.reset();
    decodeStruggleStore().remember(key);
}

QCoro::Task<void> DecodeStepDownCoordinator::tryLowerQuality()
{
    const std::optional<DecodeStruggleNotice> notice = struggleNotice();
    if (!notice)
        co_return;
    QPointer<DecodeStepDownCoordinator> self(this);
    // The notice goes away even when it has no lighter variant to load. No confirmation is set on
    // this path, so a switch made here records no decode class.
    m_struggle.reset();
    emit changed();
    if (!notice->lighter)
        co_return;
    try {
        auto reloading = m_hooks.reload(*notice->lighter);
        co_await std::move(reloading);
    } catch (const std::exception &error) {
        printDecodeFailure("decode lower-quality reload failed:", error);
        if (!self)
            co_return;
        // Shown again without a lighter variant, so the reload that just failed is not offered a
        // second time.
        m_struggle = DecodeStruggleNotice{notice->itemId, std::nullopt};
        emit changed();
    }
}

QCoro::Task<void> DecodeStepDownCoordinator::undoStepDown()
{
    const std::optional<DecodeStepDownNotice> notice = stepDownNotice();
    if (!notice)
        co_return;
    QPointer<DecodeStepDownCoordinator> self(this);
    clearStepDown();
    // Opting out before the reload keeps a new struggle in the restored variant from switching it
    // down again.
    m_optOutItemId = notice->itemId;
    m_pending.reset();
    emit changed();
    try {
        auto reloading = m_hooks.reload(notice->from);
        co_await std::move(reloading);
        // Forgotten only once the reload has succeeded. This uses the local notice rather than a
        // member, so it works even if the coordinator was destroyed meanwhile.
        if (notice->decodeClassKey)
            decodeStruggleStore().forget(*notice->decodeClassKey);
    } catch (const std::exception &error) {
        printDecodeFailure("decode step-down undo reload failed:", error);
        if (!self)
            co_return;
        // Restores the notice so that the undo can be tried again; the opt-out remains in force.
        showStepDown(*notice);
        emit changed();
    }
}

}

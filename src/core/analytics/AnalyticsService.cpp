/*
 * Passes events and user data to the analytics backend while the user has opted in, and sees to it
 * that collection is switched off otherwise. Switching on and off are coroutines that run one at a
 * time on m_chain; a call made while a switch-on is pending waits there too, and one made with a
 * live sink goes straight to it. Each change of the opt-in raises m_generation, by which work
 * already underway notices that it is out of date. Since the service can be destroyed during a
 * wait, the coroutines hold it by QPointer and test that again after waiting.
 */
#include "AnalyticsService.h"

#include "base/Clock.h"
#include "core/platform/PlatformCapabilities.h"
#include "core/utils/Deadline.h"
#include "platform/analytics/AnalyticsGateway.h"

#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcAnalytics, "zel.analytics")

AnalyticsService *g_appAnalytics = nullptr;

QCoro::Task<void> switchCollection(AnalyticsSink &sink, bool enabled)
{
    // Bounded in time because the chain waits for each operation: a backend that never answered
    // would hold up all that follow.
    return withDeadline(sink.setCollectionEnabled(enabled), AnalyticsService::kBackendTimeout,
                        QStringLiteral("analytics collection switch"));
}

}

void AnalyticsService::DeleteLater::operator()(QObject *object) const
{
    // The opt-out timer can be dropped from inside its own timeout signal, when the recheck
    // finishes without waiting; deleting it on the spot would destroy the sender mid-signal.
    if (object)
        object->deleteLater();
}

std::unique_ptr<AnalyticsService> AnalyticsService::init(bool optIn, AnalyticsGateway &gateway)
{
    const bool supported = PlatformCapabilities::analyticsReportingSupported && gateway.isSupported();
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<AnalyticsService> service(new AnalyticsService(supported, optIn, gateway));
    if (supported && optIn)
        service->enableCollection(service->m_generation);
    return service;
}

AnalyticsService::AnalyticsService(bool supported, bool optIn, AnalyticsGateway &gateway)
    : m_gateway(gateway), m_supported(supported), m_optIn(optIn)
{
    if (m_supported && !m_optIn)
        armOptOutWatch();
}

AnalyticsService::~AnalyticsService() = default;

void AnalyticsService::setOptIn(bool optIn)
{
    if (optIn == m_optIn)
        return;
    m_optIn = optIn;
    // Makes a switch-on in flight and the calls queued behind it stale, even if the user opts in
    // again before they run.
    ++m_generation;
    if (!m_supported)
        return;
    if (optIn) {
        stopOptOutWatch();
        m_optOutApplied = false;
        enableCollection(m_generation);
        return;
    }
    // Events raised from now on are never sent, even those waiting for the switch-on.
    std::shared_ptr<AnalyticsSink> sink = std::exchange(m_sink, nullptr);
    m_optOutApplied = false;
    // The switch-off takes its turn on the chain, and the lambda keeps the sink alive until then.
    // Without a sink there is nothing to switch off yet, so the watch looks for one.
    if (sink)
        enqueue([self = QPointer(this), sink] { return switchOff(self, sink); });
    else
        armOptOutWatch();
}

void AnalyticsService::setUserId(const std::optional<QString> &id)
{
    emitToSink([id](AnalyticsSink &sink) { sink.setUserId(id); });
}

void AnalyticsService::setUserProperty(const QString &name, const std::optional<QString> &value)
{
    emitToSink([name, value](AnalyticsSink &sink) { sink.setUserProperty(name, value); });
}

void AnalyticsService::logEvent(const QString &name, const AnalyticsParameters &parameters,
                                const QList<AnalyticsItem> &items)
{
    if (!m_supported) {
        // Nothing leaves the machine; developers may still watch the events go by.
        qCDebug(lcAnalytics).noquote() << name << parameters;
        return;
    }
    emitToSink([name, parameters, items](AnalyticsSink &sink) { sink.logEvent(name, parameters, items); });
}

void AnalyticsService::emitToSink(SinkCall call)
{
    if (!m_supported)
        return;
    if (m_sink) {
        // Analytics never breaks its caller, whatever the backend throws.
        try {
            call(*m_sink);
        } catch (...) {
        }
        return;
    }
    // With neither a sink nor a switch-on pending, the call is dropped rather than stored.
    if (!m_optIn || m_pendingEnables == 0)
        return;
    // Held until the switch-on in flight has finished, then sent in order.
    enqueue([self = QPointer(this), generation = m_generation, call] { return runQueuedCall(self, generation, call); });
}

QCoro::Task<void> AnalyticsService::runQueuedCall(QPointer<AnalyticsService> self, int generation, SinkCall call)
{
    // A call queued at generation 0 is dropped after opting out and in again, as the generation is
    // then 2. It is also dropped when the switch-on failed and left no sink.
    if (self && self->m_generation == generation && self->m_sink)
        call(*self->m_sink);
    co_return;
}

void AnalyticsService::enqueue(Operation operation)
{
    m_chain.push_back(std::move(operation));
    // One drain at a time keeps the operations serial; one added while it runs is picked up by its
    // loop.
    if (!m_chainRunning)
        drain(this);
}

QCoro::Task<void> AnalyticsService::drain(QPointer<AnalyticsService> self)
{
    self->m_chainRunning = true;
    while (self && !self->m_chain.empty()) {
        // Taken off the queue before the wait, so that operations added meanwhile cannot disturb
        // it; the local copy lives until the operation ends.
        const Operation operation = std::move(self->m_chain.front());
        self->m_chain.pop_front();
        // A failing operation never stops the ones after it.
        try {
            co_await operation();
        } catch (...) {
        }
    }
    if (self)
        self->m_chainRunning = false;
}

void AnalyticsService::enableCollection(int generation)
{
    // Counted before queueing, since enqueue may run the switch-on at once and its end lowers the
    // count again.
    ++m_pendingEnables;
    enqueue([self = QPointer(this), generation] { return switchOn(self, generation); });
}

QCoro::Task<void> AnalyticsService::switchOn(QPointer<AnalyticsService> self, int generation)
{
    // Counts the switch-on as pending until it ends, however it ends.
    struct PendingEnable {
        QPointer<AnalyticsService> service;
        ~PendingEnable()
        {
            if (service)
                --service->m_pendingEnables;
        }
    } pending{self};

    if (!self || self->m_generation != generation)
        co_return;
    std::shared_ptr<AnalyticsSink> sink = self->m_sink;
    if (!sink) {
        QCoro::Task<std::shared_ptr<AnalyticsSink>> start =
            withDeadline(self->m_gateway.initAndGetSink(), kBackendTimeout, QStringLiteral("analytics start"));
        sink = co_await std::move(start);
        if (!sink || !self)
            co_return;
    }
    // The opt-in may have changed while the backend started, so the generation is compared again
    // here and once more after the next wait.
    if (self->m_generation != generation) {
        co_await disableSuperseded(self, sink);
        co_return;
    }
    // m_sink is set only after this succeeds; until then emitToSink queues calls instead of
    // sending them.
    co_await switchCollection(*sink, true);
    if (!self)
        co_return;
    if (self->m_generation != generation)
        co_await disableSuperseded(self, sink);
    else
        self->m_sink = sink;
}

QCoro::Task<void> AnalyticsService::disableSuperseded(QPointer<AnalyticsService> self, std::shared_ptr<AnalyticsSink> sink)
{
    // If the user has opted in again, a newer switch-on is already queued, so collection is left
    // alone.
    if (!self || self->m_optIn)
        co_return;
    co_await switchCollection(*sink, false);
    if (!self)
        co_return;
    self->m_optOutApplied = true;
    self->stopOptOutWatch();
}

QCoro::Task<void> AnalyticsService::switchOff(QPointer<AnalyticsService> self, std::shared_ptr<AnalyticsSink> sink)
{
    bool switchedOff = false;
    try {
        co_await switchCollection(*sink, false);
        switchedOff = true;
    } catch (...) {
    }
    if (!self)
        co_return;
    // After a failure the watch takes over and tries again through the gateway.
    if (switchedOff)
        self->m_optOutApplied = true;
    else if (!self->m_optOutApplied)
        self->armOptOutWatch();
}

void AnalyticsService::armOptOutWatch()
{
    if (m_optOutApplied)
        return;
    if (!m_optOutTimer) {
        m_optOutTimer.reset(appClock().createTimer().release());
        connect(m_optOutTimer.get(), &ClockTimer::timeout, this,
                [this] { enqueue([self = QPointer(this)] { return recheckOptOut(self); }); });
        m_optOutTimer->start(kOptOutRecheckInterval, true);
    }
    // Checks right away as well, instead of waiting for the first tick.
    enqueue([self = QPointer(this)] { return recheckOptOut(self); });
}

void AnalyticsService::stopOptOutWatch()
{
    if (m_optOutTimer)
        m_optOutTimer->stop();
    m_optOutTimer.reset();
}

// Someone else (the crash reporter on other platforms) may start the backend at any
// time: collection is switched off as soon as it exists.
QCoro::Task<void> AnalyticsService::recheckOptOut(QPointer<AnalyticsService> self)
{
    if (!self || self->m_optIn || self->m_optOutApplied || !self->m_gateway.appExists())
        co_return;
    // Reached only once the backend exists; the watch itself never calls initAndGetSink.
    const std::shared_ptr<AnalyticsSink> sink = self->m_gateway.sinkForExistingApp();
    if (!sink)
        co_return;
    co_await switchCollection(*sink, false);
    // An opt-in during the wait has cleared m_optOutApplied and queued its own switch-on, so the
    // flag must not be set again.
    if (self && !self->m_optIn) {
        self->m_optOutApplied = true;
        self->stopOptOutWatch();
    }
}

AnalyticsService *appAnalytics() { return g_appAnalytics; }

void setAppAnalytics(AnalyticsService *service) { g_appAnalytics = service; }

}

#pragma once

#include "AnalyticsEvents.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace zel {

class AnalyticsGateway;
class AnalyticsSink;
class ClockTimer;

// The process's analytics. Collection runs only while the user has opted in, and is
// switched off explicitly otherwise, also when the backend is started later by someone
// else. Backend calls run one after another on a serial chain; no logging call blocks
// or throws into its caller. On a platform without a backend it does nothing at all.
class AnalyticsService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kOptOutRecheckInterval{5};
    static constexpr std::chrono::seconds kBackendTimeout{5};

    // A supported service starts switching collection on at once when opted in.
    static std::unique_ptr<AnalyticsService> init(bool optIn, AnalyticsGateway &gateway);
    ~AnalyticsService() override;

    bool supported() const { return m_supported; }
    bool optIn() const { return m_optIn; }
    void setOptIn(bool optIn);

    void setUserId(const std::optional<QString> &id);
    void setUserProperty(const QString &name, const std::optional<QString> &value);

    // The event catalogue.
    void logSearch(const QString &tab, int termLength);
    void logSearchResultSelected(const QString &contentType, int position, const QString &tab);
    void logViewItem(const QString &itemId, const QString &contentType);
    void logLibraryChange(bool added, const QString &itemId, const QString &contentType, LibraryList list);
    void logScreenView(const QString &routeTemplate);
    void logNavigationError(const QString &routeTemplate);
    void logDownload(DownloadAnalyticsAction action, const QString &contentType,
                     const std::optional<QString> &code = std::nullopt);
    void logPlayRequested(const QString &itemId, const QString &contentType);
    void logPlaybackFailed(const QString &code, const QString &itemId, const QString &contentType);
    void logPlaybackStarted(bool cold, const QString &itemId, const QString &contentType, qint64 latencyMs);
    void logAppReady(bool cold, qint64 milliseconds);
    void logMediaImpression(const QString &contentType, int position, const QString &railId);
    void logLogin(const QString &method);
    void logSignUp(const QString &method);
    void logBeginCheckout(const CheckoutAnalytics &checkout);
    void logPurchase(const CheckoutAnalytics &checkout);
    // Forwards a start-up event as it is.
    void logBootstrapEvent(const QString &name, const AnalyticsParameters &parameters);

private:
    using Operation = std::function<QCoro::Task<void>()>;
    using SinkCall = std::function<void(AnalyticsSink &)>;

    AnalyticsService(bool supported, bool optIn, AnalyticsGateway &gateway);

    void logEvent(const QString &name, const AnalyticsParameters &parameters, const QList<AnalyticsItem> &items = {});
    void emitToSink(SinkCall call);
    static QCoro::Task<void> runQueuedCall(QPointer<AnalyticsService> self, int generation, SinkCall call);
    void enqueue(Operation operation);
    static QCoro::Task<void> drain(QPointer<AnalyticsService> self);
    void enableCollection(int generation);
    static QCoro::Task<void> switchOn(QPointer<AnalyticsService> self, int generation);
    static QCoro::Task<void> disableSuperseded(QPointer<AnalyticsService> self, std::shared_ptr<AnalyticsSink> sink);
    static QCoro::Task<void> switchOff(QPointer<AnalyticsService> self, std::shared_ptr<AnalyticsSink> sink);
    static QCoro::Task<void> recheckOptOut(QPointer<AnalyticsService> self);
    void armOptOutWatch();
    void stopOptOutWatch();

    AnalyticsGateway &m_gateway;
    const bool m_supported = false;
    std::shared_ptr<AnalyticsSink> m_sink;
    bool m_optIn = false;
    int m_generation = 0;
    bool m_optOutApplied = false;
    struct DeleteLater {
        void operator()(QObject *object) const;
    };
    std::unique_ptr<ClockTimer, DeleteLater> m_optOutTimer;
    std::deque<Operation> m_chain;
    bool m_chainRunning = false;
    int m_pendingEnables = 0;
};

// The process's analytics service: absent until start-up created it, and every caller
// does nothing then. Start-up (or a test) installs it; nullptr removes it.
AnalyticsService *appAnalytics();
void setAppAnalytics(AnalyticsService *service);

}

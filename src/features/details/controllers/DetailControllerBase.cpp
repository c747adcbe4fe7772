/*
 * Runs the load sequence shared by the detail pages: cache first, then a downloaded copy, then the
 * subclass's loadInternal(). Each load that passes the cache gets a ticket with a new generation
 * number, and results are kept only while that ticket is current. A downloaded page opened offline
 * stops early and loads again when the connection returns.
 */
#include "DetailControllerBase.h"

#include "base/AppException.h"
#include "core/analytics/AnalyticsService.h"
#include "core/models/MediaItem.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/utils/UncaughtErrors.h"

namespace zel {

QString DetailControllerBase::errorText() const
{
    if (!m_error)
        return {};
    try {
        // Rethrowing is how the type behind an exception_ptr is recovered; whatever matches
        // neither handler gets the fixed text below.
        std::rethrow_exception(m_error);
    } catch (const AppException &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

DetailControllerBase::DetailControllerBase(QObject *parent) : ChangeNotifier(parent)
{
    connect(&demoConnectivity(), &ChangeNotifier::changed, this, [this] {
        if (m_loadWaitsForNetwork && !m_disposed && demoConnectivity().online())
            startReportingFailure(load(), QStringLiteral("detail load"));
    });
}

QCoro::Task<void> DetailControllerBase::load()
{
    m_loadWaitsForNetwork = false;
    // After an error the cache is skipped, so a retry really loads again.
    if (!m_error && primeFromCache()) {
        m_isLoading = false;
        reportView();
        notify();
        co_return;
    }
    const LoadTicket ticket(this, ++m_generation);
    const bool downloaded = primeFromDownload();
    // A downloaded copy can be shown at once, so the refresh behind it runs without a loading
    // state.
    m_isLoading = !downloaded;
    m_error = nullptr;
    m_loadWaitsForNetwork = downloaded && !demoConnectivity().online();
    if (m_loadWaitsForNetwork) {
        reportView();
        notify();
        co_return;
    }
    notify();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> internal = loadInternal(ticket);
        co_await std::move(internal);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket.current())
        co_return;
    // The downloaded copy stays on screen when its refresh fails, and m_error stays null.
    if (downloaded && failure) {
        reportView();
        co_return;
    }
    m_error = failure;
    m_isLoading = false;
    reportView();
    notify();
}

void DetailControllerBase::dispose()
{
    m_disposed = true;
}

void DetailControllerBase::notify()
{
    if (!m_disposed)
        emit changed();
}

void DetailControllerBase::reportView()
{
    // One view is reported per controller. A load that ends with an error or without an item
    // leaves the flag unset, so a later one can still report.
    if (m_viewReported || m_disposed || m_error)
        return;
    const std::optional<MediaItem> item = mainItem();
    if (!item)
        return;
    m_viewReported = true;
    if (AnalyticsService *analytics = appAnalytics())
        analytics->logViewItem(item->id(), mediaKindName(item->kind()));
}

std::function<void(QList<MediaItem>)> DetailControllerBase::storeWhileCurrent(LoadTicket ticket, QList<MediaItem> &target)
{
    return [this, ticket, &target](QList<MediaItem> items) {
        // The target is a member of the controller, so the ticket must be tested before it is
        // written.
        if (ticket.current()) {
            target = std::move(items);
            notify();
        }
    };
}

}

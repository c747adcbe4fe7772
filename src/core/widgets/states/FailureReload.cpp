/*
 * Picks the moment to retry a failed load: straight away for a refused session, on the next online
 * report for a connection failure, and not at all for other failures.
 */
#include "FailureReload.h"

#include "core/network/ApiException.h"
#include "core/network/ConnectionFailure.h"
#include "core/sync/ConnectivityStatus.h"

#include <QMetaObject>
#include <QWidget>
#include <memory>

namespace zel {
namespace {

bool endedTheSession(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SessionRefusedException &) {
        return true;
    } catch (...) {
        return false;
    }
}

}

void reloadWhenItCanSucceed(QWidget *failureState, std::function<void()> reload, std::exception_ptr failure)
{
    if (!reload)
        return;
    // Queued on the state: a reload replaces the page that shows it, and a state gone
    // by then reloads nothing.
    if (failure && endedTheSession(failure)) {
        QMetaObject::invokeMethod(failureState, std::move(reload), Qt::QueuedConnection);
        return;
    }
    ConnectivityStatus &status = demoConnectivity();
    // Without an exception to inspect, being offline now stands in for a connection failure.
    if (failure ? !isConnectionFailure(failure) : status.online())
        return;
    // The handler needs its own connection to end it, but that exists only once connect() returns,
    // hence the shared holder filled afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&status, &ChangeNotifier::changed, failureState,
                                   [failureState, reload = std::move(reload), connection, &status] {
                                       if (!status.online())
                                           return;
                                       // Disconnecting before queueing keeps a later change from
                                       // queueing a second reload.
                                       QObject::disconnect(*connection);
                                       QMetaObject::invokeMethod(failureState, reload, Qt::QueuedConnection);
                                   });
}

}

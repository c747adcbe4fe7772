#pragma once

#include "base/PendingWaits.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QPointer>

namespace zel {

// Awaits the end of the reply (at once when it has ended). Throws TaskCancelled when the
// reply is destroyed first (with its manager), and at tear-down, which aborts it.
inline QCoro::Task<void> untilFinished(QNetworkReply *reply)
{
    if (reply->isFinished())
        co_return;
    // Built before the co_await: g++ 12 destroys a temporary std::function argument
    // inside a co_await expression twice.
    SignalWait finished(reply, &QNetworkReply::finished, nullptr, [guard = QPointer(reply)] {
        if (guard)
            guard->abort();
    });
    co_await std::move(finished);
}

}

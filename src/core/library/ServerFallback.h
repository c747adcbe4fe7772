#pragma once

#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"

#include <QCoroTask>
#include <optional>

namespace zel {

// Whether the service took one mirrored change of the device's library: false on any
// failure, which is logged and not retried.
QCoro::Task<bool> mirrorAccepted(QCoro::Task<void> change);

// Logs that a library read goes on with the data on this device.
void reportServerFallback(const AppException &failure);

// The answer of a library read from the service, or nothing when the service refused
// or could not be reached; the caller then reads this device's data. Any other failure
// (a malformed answer included) reaches the caller.
template<typename T>
QCoro::Task<std::optional<T>> serverAnswerOrNothing(QCoro::Task<T> request)
{
    try {
        co_return co_await std::move(request);
    } catch (const ApiException &failure) {
        reportServerFallback(failure);
    } catch (const NetworkException &failure) {
        reportServerFallback(failure);
    }
    co_return std::nullopt;
}

}

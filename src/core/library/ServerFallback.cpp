/*
 * Awaits one mirrored change and reduces its outcome to true or false, and logs the reads that go
 * on with device data, both under one logging category.
 */
#include "ServerFallback.h"

#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcLibraryFallback, "zel.library")

}

QCoro::Task<bool> mirrorAccepted(QCoro::Task<void> change)
{
    // The await belongs inside the try, because a failed task rethrows there.
    try {
        co_await std::move(change);
        co_return true;
    } catch (const std::exception &failure) {
        qCDebug(lcLibraryFallback) << "a library change did not reach the service:" << failure.what();
        co_return false;
    }
}

void reportServerFallback(const AppException &failure)
{
    qCDebug(lcLibraryFallback) << "the service's library is out of reach, reading this device's:" << failure.text();
}

}

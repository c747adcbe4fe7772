/*
 * Answers for a desktop without push: initializing succeeds, so a caller can go on to the support
 * check, which says no; permission, token and launch message are refused or empty.
 */
#include "PushMessagingGateway.h"

namespace zel {

QCoro::Task<bool> UnsupportedPushMessagingGateway::ensureInitialized() { co_return true; }

QCoro::Task<bool> UnsupportedPushMessagingGateway::isSupported() { co_return false; }

QCoro::Task<bool> UnsupportedPushMessagingGateway::requestPermission() { co_return false; }

QCoro::Task<std::optional<QString>> UnsupportedPushMessagingGateway::getToken() { co_return std::nullopt; }

QCoro::Task<std::optional<PushMessage>> UnsupportedPushMessagingGateway::getInitialMessage() { co_return std::nullopt; }

}

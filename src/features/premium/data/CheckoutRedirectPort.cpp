/*
 * Opens an acceptable payment address through the external link port; refused addresses and
 * standard exceptions both come back as false, which runFlow reports as redirectUnavailable.
 */
#include "CheckoutRedirectPort.h"

#include "core/platform/ExternalLinkPort.h"

namespace zel {

QCoro::Task<bool> LauncherCheckoutRedirectPort::open(QUrl url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        co_return false;
    try {
        auto opening = externalLinkPort().openExternal(url.toString(QUrl::FullyEncoded));
        co_return co_await std::move(opening);
    } catch (const std::exception &) {
        co_return false;
    }
}

}

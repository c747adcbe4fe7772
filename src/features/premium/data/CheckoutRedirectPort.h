#pragma once

#include <QCoroTask>
#include <QUrl>

namespace zel {

// Sends the user's browser to the payment page.
class CheckoutRedirectPort {
public:
    virtual ~CheckoutRedirectPort() = default;
    // True when the page could be opened.
    virtual QCoro::Task<bool> open(QUrl url) = 0;
};

// Opens the page through the external link port. Only https pages are opened: the
// address comes from the server, and a payment page must never travel in the clear or
// start another program.
class LauncherCheckoutRedirectPort final : public CheckoutRedirectPort {
public:
    QCoro::Task<bool> open(QUrl url) override;
};

}

#pragma once

#include "base/AppException.h"
#include "core/network/ApiException.h"

#include <optional>

namespace zel {

// Every failed account request: the server's code ("NETWORK" for a transport failure
// or time-out), its per-field messages in the server's order, the reason of a refused
// picture and the server's message.
class AccountException : public AppException {
public:
    explicit AccountException(QString code, ApiErrorDetails fieldErrors = {}, std::optional<QString> reason = std::nullopt,
                              std::optional<QString> message = std::nullopt);

    static AccountException fromApi(const ApiException &failure);

    const QString &code() const { return m_code; }
    const ApiErrorDetails &fieldErrors() const { return m_fieldErrors; }
    const std::optional<QString> &reason() const { return m_reason; }
    const std::optional<QString> &message() const { return m_message; }

private:
    QString m_code;
    ApiErrorDetails m_fieldErrors;
    std::optional<QString> m_reason;
    std::optional<QString> m_message;
};

}

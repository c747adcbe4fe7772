/*
 * Carries a failed account request as one exception, and converts the API client's exception into
 * it by copying the code and field errors and taking the reason out of the raw body.
 */
#include "AccountException.h"

namespace zel {

// The base is built before the members, so it reads the code before m_code moves it away.
AccountException::AccountException(QString code, ApiErrorDetails fieldErrors, std::optional<QString> reason,
                                   std::optional<QString> message)
    : AppException(QStringLiteral("AccountException(%1)").arg(code)), m_code(std::move(code)),
      m_fieldErrors(std::move(fieldErrors)), m_reason(std::move(reason)), m_message(std::move(message))
{
}

AccountException AccountException::fromApi(const ApiException &failure)
{
    std::optional<QString> reason;
    if (failure.rawBody()) {
        const QJsonValue details = failure.rawBody()->value(QStringLiteral("details"));
        const QJsonValue value = details.toObject().value(QStringLiteral("reason"));
        if (details.isObject() && value.isString())
            reason = value.toString();
    }
    std::optional<QString> message = failure.message();
    // An empty message becomes absent, so presence alone tells there is text.
    if (message && message->isEmpty())
        message.reset();
    return AccountException(failure.code(), failure.details().value_or(ApiErrorDetails()), reason, message);
}

}

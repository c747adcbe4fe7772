/*
 * Builds the message texts of the bootstrap exceptions and keeps the value behind each message for
 * later classification. The base class is initialised before m_field, so the message reads field
 * before it is moved away.
 */
#include "BootstrapExceptions.h"

namespace zel {

ConfigValidationException::ConfigValidationException(BootstrapFailureType type, QString field)
    : AppException(QStringLiteral("ConfigValidationException(%1, field: %2)").arg(bootstrapFailureTypeName(type), field)),
      m_type(type), m_field(std::move(field))
{
}

ConfigHttpStatusException::ConfigHttpStatusException(int status)
    : AppException(QStringLiteral("configuration host answered HTTP %1").arg(status)), m_status(status)
{
}

ConfigTransportException::ConfigTransportException(QNetworkReply::NetworkError error, const QString &message)
    : AppException(message), m_error(error)
{
}

}

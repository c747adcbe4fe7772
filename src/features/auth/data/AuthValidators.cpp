/*
 * Checks trimmed form text and answers with a message key or nothing.
 */
#include "AuthValidators.h"

#include <QRegularExpression>

namespace zel {

std::optional<QString> validateAuthEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString email = text.trimmed();
    if (email.isEmpty())
        return QStringLiteral("auth.validation.emailRequired");
    if (!pattern.match(email).hasMatch())
        return QStringLiteral("auth.validation.emailInvalid");
    return std::nullopt;
}

std::optional<QString> validateDisplayName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("auth.validation.nameRequired");
    return std::nullopt;
}

}

/*
 * Creates the widgets for choosing a new password and checks what was typed. Typing updates the
 * length hint straight away through a signal, while the two errors change only when validate runs.
 * groupFields hands the same widgets to a form for layout.
 */
#include "NewPasswordFields.h"

#include "AuthFields.h"
#include "AuthFormParts.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"

namespace zel {

std::optional<QString> validateNewPassword(const QString &password)
{
    // Tested before the length, or an empty password would be reported as too short. Seven
    // characters give the too short key, eight pass; size() counts UTF-16 units, so many emoji
    // count as two.
    if (password.isEmpty())
        return QStringLiteral("auth.validation.passwordRequired");
    if (password.size() < AuthFormPartsTokens::requirementLength)
        return QStringLiteral("auth.validation.passwordTooShort");
    return std::nullopt;
}

NewPasswordFields::NewPasswordFields(const QString &namePrefix, const QString &passwordLabel,
                                     const QString &confirmationLabel, QObject *parent)
    : QObject(parent), m_password(new ObscuredGlassTextField(passwordLabel)),
      m_confirmation(new ObscuredGlassTextField(confirmationLabel)), m_requirement(new AuthPasswordRequirementRow),
      m_passwordError(new AuthFieldError), m_confirmationError(new AuthFieldError)
{
    m_password->setObjectName(namePrefix + QStringLiteral("-password"));
    m_confirmation->setObjectName(namePrefix + QStringLiteral("-confirm"));
    m_requirement->setObjectName(namePrefix + QStringLiteral("-requirement"));
    m_passwordError->setObjectName(namePrefix + QStringLiteral("-password-error"));
    m_confirmationError->setObjectName(namePrefix + QStringLiteral("-confirm-error"));
    AuthFieldGlyph::attach(m_password, GlassGlyph::lock);
    AuthFieldGlyph::attach(m_confirmation, GlassGlyph::lock);
    connect(m_password, &QLineEdit::textChanged, m_requirement, &AuthPasswordRequirementRow::setPassword);
}

QList<AuthGroupField> NewPasswordFields::groupFields() const
{
    return {{m_password, {m_requirement, m_passwordError}}, {m_confirmation, {m_confirmationError}}};
}

bool NewPasswordFields::validate()
{
    // Both checks run before either result is shown, so one call refreshes both errors. Two empty
    // fields match each other, so only the password error is set, and the result is still false.
    const std::optional<QString> passwordError = validateNewPassword(m_password->text());
    const bool matches = m_confirmation->text() == m_password->text();
    m_passwordError->setKey(passwordError);
    m_confirmationError->setMessage(matches ? QString() : QString(appLocalizations().authPasswordsMismatch));
    return !passwordError && matches;
}

}

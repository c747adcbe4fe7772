/*
 * Translates auth message keys through a fixed table that maps each key to a member of
 * AppLocalizations. The table holds member pointers, not text, and the pointer is applied to the
 * result of appLocalizations() at each call, so no wording is cached here.
 */
#include "AuthErrorText.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"

#include <QHash>

namespace zel {

QString authErrorText(const QString &key)
{
    using Entry = Text AppLocalizations::*;
    // Built once, on the first call. Keys, those from the form validators included, are matched as
    // exact, case-sensitive text, so a renamed or new key needs its entry here too, or the user
    // sees only the general failure.
    static const QHash<QString, Entry> entries{
        {QStringLiteral("auth.error.invalidCredentials"), &AppLocalizations::authErrorInvalidCredentials},
        {QStringLiteral("auth.error.invalidRegistration"), &AppLocalizations::authErrorInvalidRegistration},
        {QStringLiteral("auth.error.wrongCredentials"), &AppLocalizations::authErrorWrongCredentials},
        {QStringLiteral("auth.error.wrongPassword"), &AppLocalizations::authErrorWrongPassword},
        {QStringLiteral("auth.error.accountDeactivated"), &AppLocalizations::authErrorAccountDeactivated},
        {QStringLiteral("auth.error.loginFailed"), &AppLocalizations::authErrorLoginFailed},
        {QStringLiteral("auth.error.noKeyring"), &AppLocalizations::authErrorNoKeyring},
        {QStringLiteral("auth.error.registerFailed"), &AppLocalizations::authErrorRegisterFailed},
        {QStringLiteral("auth.error.socialFailed"), &AppLocalizations::authErrorSocialFailed},
        {QStringLiteral("auth.error.googleUnavailable"), &AppLocalizations::authErrorGoogleUnavailable},
        {QStringLiteral("auth.error.forgotPasswordFailed"), &AppLocalizations::authErrorForgotPasswordFailed},
        {QStringLiteral("auth.error.resetPasswordFailed"), &AppLocalizations::authErrorResetPasswordFailed},
        {QStringLiteral("auth.validation.emailRequired"), &AppLocalizations::authValidationEmailRequired},
        {QStringLiteral("auth.validation.emailInvalid"), &AppLocalizations::authValidationEmailInvalid},
        {QStringLiteral("auth.validation.passwordRequired"), &AppLocalizations::authValidationPasswordRequired},
        {QStringLiteral("auth.validation.passwordTooShort"), &AppLocalizations::authValidationPasswordTooShort},
        {QStringLiteral("auth.validation.nameRequired"), &AppLocalizations::authValidationNameRequired},
    };
    // "auth.error.noKeyring" finds the pointer to authErrorNoKeyring and reads that member;
    // "auth.error.other" has no entry and reads authErrorGeneric.
    return appLocalizations().*entries.value(key, &AppLocalizations::authErrorGeneric);
}

}

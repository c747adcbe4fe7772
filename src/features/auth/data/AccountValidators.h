#pragma once

#include <QString>
#include <optional>

namespace zel {

enum class AccountFieldError {
    nameRequired,
    nameTooLong,
    usernameRequired,
    usernameTooShort,
    usernameTooLong,
    usernameInvalid,
    mobileCountryInvalid,
    mobileNumberInvalid,
    usernameTaken,
};

// Lower-case letters and digits, with "." and "_" inside: 3 to 30 characters.
inline constexpr char kUsernamePattern[] = "^[a-z0-9](?:[a-z0-9._]{1,28}[a-z0-9])$";

// Persian (U+06F0…) and Arabic-Indic (U+0660…) digits as ASCII digits.
QString toAsciiDigits(const QString &text);
// ASCII digits without spaces, "-", "(", ")" and leading zeros.
QString normalizeMobileNumber(const QString &text);
QString normalizeUsername(const QString &text);
// The calling code typed (digits in any script, "+" ignored), when it reads as a number.
std::optional<int> parseCountryCode(const QString &text);

std::optional<AccountFieldError> validateAccountName(const QString &text);
std::optional<AccountFieldError> validateUsername(const QString &text, bool required);
// An empty number means no mobile and is valid.
std::optional<AccountFieldError> validateMobile(const QString &countryText, const QString &numberText);

}

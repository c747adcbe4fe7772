/*
 * Cleans and checks typed account fields. Cleaning runs first inside each validator, so the rules
 * judge the cleaned text, not the raw input, and the first failing rule is the one returned. A
 * value to be saved must go through the same cleaning to match what was checked.
 */
#include "AccountValidators.h"

#include <QRegularExpression>
#include <algorithm>

namespace zel {

QString toAsciiDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Each digit block is contiguous, so the offset is the digit: U+06F5 minus U+06F0 is 5,
        // giving "5".
        if (unit >= 0x06F0 && unit <= 0x06F9)
            out.append(QChar(u'0' + (unit - 0x06F0)));
        else if (unit >= 0x0660 && unit <= 0x0669)
            out.append(QChar(u'0' + (unit - 0x0660)));
        else
            out.append(c);
    }
    return out;
}

QString normalizeMobileNumber(const QString &text)
{
    QString digits;
    for (const QChar c : toAsciiDigits(text)) {
        if (!c.isSpace() && c != u'-' && c != u'(' && c != u')')
            digits.append(c);
    }
    // "(0912) 345-678" ends as "912345678"; all zeros end as empty text, which validateMobile
    // takes as no mobile.
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    return digits.mid(zeros);
}

QString normalizeUsername(const QString &text) { return text.trimmed().toLower(); }

std::optional<int> parseCountryCode(const QString &text)
{
    bool isNumber = false;
    const int code = toAsciiDigits(text).remove(QLatin1Char('+')).trimmed().toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return code;
}

std::optional<AccountFieldError> validateAccountName(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return AccountFieldError::nameRequired;
    if (name.size() > 60)
        return AccountFieldError::nameTooLong;
    return std::nullopt;
}

std::optional<AccountFieldError> validateUsername(const QString &text, bool required)
{
    static const QRegularExpression pattern(QString::fromLatin1(kUsernamePattern));
    const QString handle = normalizeUsername(text);
    if (handle.isEmpty())
        return required ? std::optional(AccountFieldError::usernameRequired) : std::optional<AccountFieldError>();
    // Length is tested before the pattern, which also demands 3 to 30 characters, so a wrong
    // length gets its own error.
    if (handle.size() < 3)
        return AccountFieldError::usernameTooShort;
    if (handle.size() > 30)
        return AccountFieldError::usernameTooLong;
    if (!pattern.match(handle).hasMatch())
        return AccountFieldError::usernameInvalid;
    return std::nullopt;
}

std::optional<AccountFieldError> validateMobile(const QString &countryText, const QString &numberText)
{
    // Without a number the country is not looked at, so a leftover code passes.
    const QString number = normalizeMobileNumber(numberText);
    if (number.isEmpty())
        return std::nullopt;
    const std::optional<int> country = parseCountryCode(countryText);
    if (!country || *country < 1 || *country > 999)
        return AccountFieldError::mobileCountryInvalid;
    // normalizeMobileNumber keeps letters and other signs, so they are caught here.
    const bool asciiDigits = std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!asciiDigits || number.size() < 6 || number.size() > 14)
        return AccountFieldError::mobileNumberInvalid;
    return std::nullopt;
}

}

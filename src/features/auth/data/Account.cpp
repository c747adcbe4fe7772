/*
 * Turns account JSON into values and a save's changes back into JSON. Reading goes through
 * accountText, which levels strings, numbers and bools to trimmed text or nothing; the mobile and
 * avatar readers build on it and give up as a whole when a required part is missing, and
 * accountFromJson joins the results. Writing leaves out what did not change.
 */
#include "Account.h"

#include "core/models/JsonFields.h"

#include <QHash>
#include <cmath>

namespace zel {

// Hashes the same two fields that equality compares, so equal mobiles get equal hashes.
size_t qHash(const AccountMobile &mobile, size_t seed) { return qHashMulti(seed, mobile.country, mobile.number); }

QJsonObject AccountUpdate::toJson() const
{
    QJsonObject json;
    if (displayName)
        json.insert(QStringLiteral("display_name"), *displayName);
    if (username)
        json.insert(QStringLiteral("username"), *username);
    // A new mobile wins over clearMobile. Clearing sends explicit nulls, because an omitted key
    // means unchanged.
    if (mobile) {
        json.insert(QStringLiteral("mobile_country"), mobile->country);
        json.insert(QStringLiteral("mobile_number"), mobile->number);
    } else if (clearMobile) {
        json.insert(QStringLiteral("mobile_country"), QJsonValue::Null);
        json.insert(QStringLiteral("mobile_number"), QJsonValue::Null);
    }
    if (avatarId) {
        // For example "42" goes out as the number 42, while "a42" fails the parse and stays a
        // string.
        bool isNumber = false;
        const qlonglong number = avatarId->toLongLong(&isNumber);
        // Beyond 2^53 a JSON number would no longer hold the id exactly.
        if (isNumber && std::llabs(number) <= (1LL << 53))
            json.insert(QStringLiteral("avatar_id"), number);
        else
            json.insert(QStringLiteral("avatar_id"), *avatarId);
    }
    return json;
}

QJsonObject unwrapData(const QJsonObject &object)
{
    const QJsonValue data = object.value(QStringLiteral("data"));
    return data.isObject() ? data.toObject() : object;
}

std::optional<QString> accountText(const QJsonValue &value)
{
    QString text;
    if (value.isString()) {
        text = value.toString();
    } else if (value.isDouble()) {
        const double number = value.toDouble();
        // 42.0 reads as "42" and 1.5 as "1.5"; the size limit keeps the cast to qint64 in range.
        text = std::trunc(number) == number && std::abs(number) < 1e15 ? QString::number(qint64(number))
                                                                         : QString::number(number);
    } else if (value.isBool()) {
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    // Null, arrays and objects arrive here with empty text, so they end as nothing, like a blank
    // string.
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<AccountMobile> accountMobileFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject mobile = value.toObject();
    const std::optional<QString> country = accountText(mobile.value(QStringLiteral("country")));
    const std::optional<QString> number = accountText(mobile.value(QStringLiteral("number")));
    if (!country || !number)
        return std::nullopt;
    // A calling code written with its "+" is not read as one.
    bool isNumber = false;
    // toInt would take "+98" as 98, so the sign is tested separately; front() has a character to
    // read because accountText gives no empty text.
    const int code = country->toInt(&isNumber);
    if (!isNumber || country->front() == u'+')
        return std::nullopt;
    return AccountMobile{code, *number};
}

std::optional<AccountAvatar> accountAvatarFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject avatar = value.toObject();
    const std::optional<QString> id = accountText(avatar.value(QStringLiteral("id")));
    if (!id)
        return std::nullopt;
    return AccountAvatar{*id, accountText(avatar.value(QStringLiteral("url"))),
                         accountText(avatar.value(QStringLiteral("pack_id")))};
}

Account accountFromJson(const QJsonObject &json)
{
    // Not kept, but a value of another type marks a response that is not an account.
    static_cast<void>(json::optionalBool(json, QLatin1StringView("has_premium")));
    return Account{accountText(json.value(QStringLiteral("display_name"))).value_or(QString()),
                   accountText(json.value(QStringLiteral("username"))),
                   accountMobileFromJson(json.value(QStringLiteral("mobile"))),
                   accountAvatarFromJson(json.value(QStringLiteral("avatar")))};
}

}

/*
 * Converts a session to and from JSON and answers whether its premium is running. The same reader
 * serves fresh answers from the service and the stored copy, so sessionToJson() has to write the
 * keys and forms that sessionFromJson() reads. Required texts raise when they are missing, while
 * optional texts and dates become empty.
 */
#include "Session.h"

#include "base/Clock.h"
#include "base/NumberRange.h"
#include "core/models/JsonFields.h"
#include "core/utils/StableHash.h"

#include <QJsonValue>
#include <cmath>

namespace zel {
namespace {

std::optional<QString> optionalSessionText(const QJsonValue &value)
{
    // A non-string, an empty text and one of blanks all count as absent, and " anna " becomes
    // "anna".
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QJsonValue sessionDateValue(const std::optional<QDateTime> &date)
{
    // Written in UTC with milliseconds, which readSessionDate() parses back to the same instant. A
    // missing date becomes null and reads back as missing.
    return date ? QJsonValue(date->toUTC().toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

QJsonValue sessionTextValue(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); }

}

bool Session::isPremiumActiveAt(const QDateTime &instant) const
{
    if (!hasPremium)
        return false;
    // Premium without an expiry has no end. With one, the expiry instant itself no longer counts
    // as active.
    return !premiumExpiry || instant < *premiumExpiry;
}

bool Session::premiumActive() const { return isPremiumActiveAt(appClock().now()); }

Session Session::copyWith(const Changes &changes) const
{
    Session copy = *this;
    // An empty optional in the changes means "leave as is", so it cannot be used to remove a
    // value.
    if (changes.avatarUrl)
        copy.avatarUrl = changes.avatarUrl;
    if (changes.displayName)
        copy.displayName = *changes.displayName;
    if (changes.username)
        copy.username = changes.username;
    // Applied after the new value, so when both are given the clearing wins. The premium expiry
    // below follows the same order.
    if (changes.clearUsername)
        copy.username.reset();
    if (changes.hasPremium)
        copy.hasPremium = *changes.hasPremium;
    if (changes.premiumExpiry)
        copy.premiumExpiry = changes.premiumExpiry;
    if (changes.clearPremiumExpiry)
        copy.premiumExpiry.reset();
    if (changes.onTrial)
        copy.onTrial = *changes.onTrial;
    if (changes.trialEnd)
        copy.trialEnd = changes.trialEnd;
    if (changes.trialEligible)
        copy.trialEligible = *changes.trialEligible;
    return copy;
}

std::optional<QDateTime> readSessionDate(const QJsonValue &value)
{
    if (value.isString()) {
        // Text is tried with milliseconds first and then as plain ISO. Text that fits neither
        // gives no date instead of an error.
        QDateTime parsed = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
        if (!parsed.isValid())
            parsed = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
        if (parsed.isValid())
            return parsed;
        return std::nullopt;
    }
    // A number counts as milliseconds since the epoch, so 1500 is one and a half seconds after it.
    if (value.isDouble())
        return utcFromEpochMs(value.toDouble());
    return std::nullopt;
}

Session sessionFromJson(const QJsonObject &json)
{
    Session session;
    // Without either token the whole object is refused, which is how restore() recognises a stored
    // entry to delete.
    session.accessToken = json::requireString(json, QLatin1StringView("access_token"));
    session.refreshToken = json::requireString(json, QLatin1StringView("refresh_token"));
    session.expiresAt = readSessionDate(json.value(QStringLiteral("expires_at")));
    session.userId = json::requireString(json, QLatin1StringView("user_id"));
    session.displayName = json::requireString(json, QLatin1StringView("display_name"));
    session.email = json::requireString(json, QLatin1StringView("email"));
    session.username = optionalSessionText(json.value(QStringLiteral("username")));
    // Computed from the email on each read and not written by sessionToJson(), so the same address
    // gives the same seed.
    session.artSeed = stableStringHash(session.email);
    session.avatarUrl = optionalSessionText(json.value(QStringLiteral("avatar_url")));
    session.hasPremium = json::boolOr(json, QLatin1StringView("has_premium"), false);
    session.premiumExpiry = readSessionDate(json.value(QStringLiteral("premium_expires_at")));
    session.onTrial = json::boolOr(json, QLatin1StringView("is_trial"), false);
    session.trialEnd = readSessionDate(json.value(QStringLiteral("trial_ends_at")));
    // Defaults to true, unlike the two flags above, so an answer without this field leaves the
    // trial open.
    session.trialEligible = json::boolOr(json, QLatin1StringView("trial_eligible"), true);
    return session;
}

QJsonObject sessionToJson(const Session &session)
{
    // QJsonObject keeps its keys sorted, so the written order is alphabetical.
    return QJsonObject{
        {QStringLiteral("access_token"), session.accessToken},
        {QStringLiteral("refresh_token"), session.refreshToken},
        {QStringLiteral("expires_at"), sessionDateValue(session.expiresAt)},
        {QStringLiteral("user_id"), session.userId},
        {QStringLiteral("display_name"), session.displayName},
        {QStringLiteral("email"), session.email},
        {QStringLiteral("username"), sessionTextValue(session.username)},
        {QStringLiteral("avatar_url"), sessionTextValue(session.avatarUrl)},
        {QStringLiteral("has_premium"), session.hasPremium},
        {QStringLiteral("premium_expires_at"), sessionDateValue(session.premiumExpiry)},
        {QStringLiteral("is_trial"), session.onTrial},
        {QStringLiteral("trial_ends_at"), sessionDateValue(session.trialEnd)},
        {QStringLiteral("trial_eligible"), session.trialEligible},
    };
}

}

#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace zel {

// The signed-in session: the tokens and what the interface shows of the account.
// Immutable; copyWith makes changed copies.
struct Session {
    QString accessToken;
    QString refreshToken;
    // Kept and written back; never used to refresh early.
    std::optional<QDateTime> expiresAt;
    QString userId;
    QString displayName;
    QString email;
    std::optional<QString> username;
    // Picks the avatar's fallback gradient; derived from the e-mail on every read.
    qint64 artSeed = 0;
    std::optional<QString> avatarUrl;
    bool hasPremium = false;
    // Absent means open-ended.
    std::optional<QDateTime> premiumExpiry;
    bool onTrial = false;
    std::optional<QDateTime> trialEnd;
    bool trialEligible = true;

    // The replacements copyWith accepts; an absent member keeps the old value. The two
    // clear flags make their member absent whatever the other argument says.
    struct Changes {
        std::optional<QString> avatarUrl;
        std::optional<QString> displayName;
        std::optional<QString> username;
        std::optional<bool> hasPremium;
        std::optional<QDateTime> premiumExpiry;
        std::optional<bool> onTrial;
        std::optional<QDateTime> trialEnd;
        std::optional<bool> trialEligible;
        bool clearUsername = false;
        bool clearPremiumExpiry = false;
    };

    // Premium holds strictly before its expiry; an equal instant counts as expired.
    bool isPremiumActiveAt(const QDateTime &instant) const;
    // At the app clock's now.
    bool premiumActive() const;
    Session copyWith(const Changes &changes) const;

    bool operator==(const Session &) const = default;
};

// Reads the server's session object (no "data" wrapper). Throws FormatException when
// a required text is missing or of another type, or a flag is present but not a bool.
Session sessionFromJson(const QJsonObject &json);
// The thirteen keys, absent values as null; artSeed is not written.
QJsonObject sessionToJson(const Session &session);
// A date-time from ISO-8601 text or milliseconds since the epoch; anything else, or
// text that does not parse, is nothing.
std::optional<QDateTime> readSessionDate(const QJsonValue &value);

}

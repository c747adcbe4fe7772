#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace zel {

struct AccountMobile {
    // The calling code without "+".
    int country = 0;
    // The national number.
    QString number;

    bool operator==(const AccountMobile &) const = default;
};

size_t qHash(const AccountMobile &mobile, size_t seed = 0);

struct AccountAvatar {
    QString id;
    std::optional<QString> url;
    std::optional<QString> packId;

    bool operator==(const AccountAvatar &) const = default;
};

// The signed-in user's editable identity.
struct Account {
    // Empty when the server sends none.
    QString displayName;
    std::optional<QString> username;
    std::optional<AccountMobile> mobile;
    std::optional<AccountAvatar> avatar;

    bool operator==(const Account &) const = default;
};

// One save's changes; an absent member is left as it is on the server.
struct AccountUpdate {
    std::optional<QString> displayName;
    std::optional<QString> username;
    std::optional<AccountMobile> mobile;
    bool clearMobile = false;
    std::optional<QString> avatarId;

    // Only the changed members; an all-digit picture id goes as a number.
    QJsonObject toJson() const;
};

struct AccountUpdateResult {
    Account account;
    // A fresh session object when the server sent one.
    std::optional<QJsonObject> session;
};

// Tolerant readers: a missing or malformed member reads as nothing, except that a
// "has_premium" that is present and not a bool fails the read (FormatException).
QJsonObject unwrapData(const QJsonObject &object);
// The trimmed text form of a text or number; nothing for anything else or empty text.
std::optional<QString> accountText(const QJsonValue &value);
Account accountFromJson(const QJsonObject &json);
std::optional<AccountMobile> accountMobileFromJson(const QJsonValue &value);
std::optional<AccountAvatar> accountAvatarFromJson(const QJsonValue &value);

}

#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <variant>

namespace zel {

enum class AvatarPackAccess { free, premium, purchasable };

// One picture of a pack.
struct AvatarOption {
    QString id;
    std::optional<QString> url;

    bool operator==(const AvatarOption &) const = default;
};

// What the picture picker hands back: a picture, or a locked picture of a premium pack,
// for which the caller shows the premium offer.
struct AvatarPicked {
    AvatarOption option;
};
struct AvatarPaywallRequested {};
using AvatarPickResult = std::variant<AvatarPicked, AvatarPaywallRequested>;

struct AvatarPack {
    QString id;
    QString slug;
    // Language code → display name.
    QMap<QString, QString> names;
    AvatarPackAccess access = AvatarPackAccess::free;
    // As the server writes it, e.g. "2.99".
    std::optional<QString> price;
    QString currency = QStringLiteral("USD");
    bool unlocked = false;
    bool owned = false;
    QList<AvatarOption> avatars;

    // The name in the language, else in English, else the slug when there are no
    // names, else the first name.
    QString nameFor(const QString &languageCode) const;

    bool operator==(const AvatarPack &) const = default;
};

// Throws FormatException when "unlocked" or "owned" is present and not a bool.
AvatarPack avatarPackFromJson(const QJsonObject &json);
// The packs under "items", else under "data"; an element that is no object, or no
// readable pack, is left out on its own.
QList<AvatarPack> avatarPacksFromJson(const QJsonObject &json);

// The fallback artwork seed of a picture.
qint64 avatarFallbackSeed(const QString &pictureId);

}

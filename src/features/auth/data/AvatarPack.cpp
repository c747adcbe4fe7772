/*
 * Reads avatar packs from JSON and picks the name to show. avatarPacksFromJson finds the list and
 * has its entries read by avatarPackFromJson, which fills missing texts with defaults instead of
 * rejecting the pack; the id backs up the slug, and the slug backs up the name.
 */
#include "AvatarPack.h"

#include "Account.h"
#include "core/models/JsonFields.h"

#include <QHash>
#include <QJsonArray>

namespace zel {
namespace {

QMap<QString, QString> packNames(const QJsonValue &value, const QString &slug)
{
    QMap<QString, QString> names;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // Entries without usable text are dropped, so the map may end up empty; nameFor then falls
        // back to the slug.
        for (auto entry = object.begin(); entry != object.end(); ++entry) {
            if (const std::optional<QString> name = accountText(entry.value()))
                names.insert(entry.key(), *name);
        }
    } else if (value.isString()) {
        names.insert(QStringLiteral("en"), value.toString());
    } else {
        names.insert(QStringLiteral("en"), slug);
    }
    return names;
}

AvatarPackAccess packAccess(const QJsonValue &value)
{
    const QString access = accountText(value).value_or(QString());
    if (access == QLatin1String("premium"))
        return AvatarPackAccess::premium;
    if (access == QLatin1String("purchasable"))
        return AvatarPackAccess::purchasable;
    return AvatarPackAccess::free;
}

}

QString AvatarPack::nameFor(const QString &languageCode) const
{
    if (const auto found = names.constFind(languageCode); found != names.constEnd())
        return *found;
    if (const auto english = names.constFind(QStringLiteral("en")); english != names.constEnd())
        return *english;
    if (names.isEmpty())
        return slug;
    // QMap is sorted by key, so with only "fr" and "de" present the "de" name is chosen.
    return names.first();
}

AvatarPack avatarPackFromJson(const QJsonObject &json)
{
    AvatarPack pack;
    pack.id = accountText(json.value(QStringLiteral("id"))).value_or(QString());
    // Must follow the id, its own fallback, and precede the names, which fall back to it.
    pack.slug = accountText(json.value(QStringLiteral("slug"))).value_or(pack.id);
    pack.names = packNames(json.value(QStringLiteral("name")), pack.slug);
    pack.access = packAccess(json.value(QStringLiteral("access")));
    pack.price = accountText(json.value(QStringLiteral("price")));
    pack.currency = accountText(json.value(QStringLiteral("currency"))).value_or(QStringLiteral("USD"));
    pack.unlocked = json::boolOr(json, QLatin1StringView("unlocked"), false);
    pack.owned = json::boolOr(json, QLatin1StringView("owned"), false);
    for (const QJsonValue &element : json.value(QStringLiteral("avatars")).toArray()) {
        const QJsonObject avatar = element.toObject();
        // An element that is not an object, or has no id, is skipped.
        if (const std::optional<QString> id = accountText(avatar.value(QStringLiteral("id"))))
            pack.avatars.append(AvatarOption{*id, accountText(avatar.value(QStringLiteral("url")))});
    }
    return pack;
}

QList<AvatarPack> avatarPacksFromJson(const QJsonObject &json)
{
    // A present "items" wins even when it is not a list; toArray() then gives an empty one.
    const QJsonValue list =
        json.contains(QStringLiteral("items")) ? json.value(QStringLiteral("items")) : json.value(QStringLiteral("data"));
    return json::decodeRecords(list.toArray(), QLatin1StringView("avatar packs"), avatarPackFromJson);
}

// The same id gives the same seed within a run, but Qt may change its hash between versions, so
// the value is not fit for storing.
qint64 avatarFallbackSeed(const QString &pictureId) { return qint64(qHash(pictureId)); }

}

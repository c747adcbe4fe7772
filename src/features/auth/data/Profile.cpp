/*
 * Reads profiles from JSON, hashes them and decides which ones are restricted.
 */
#include "Profile.h"

#include "core/models/JsonFields.h"
#include "core/utils/StableHash.h"

#include <QHash>

namespace zel {

qint64 Profile::artSeed() const { return stableStringHash(id); }

size_t qHash(const Profile &profile, size_t seed)
{
    // Covers the same five members as operator==, so equal profiles hash alike. A new member
    // belongs in both or in equality alone.
    return qHashMulti(seed, profile.id, profile.name, profile.avatarIndex, profile.maturityLevel, profile.isKids);
}

Profile profileFromJson(const QJsonObject &json)
{
    return Profile{json::requireString(json, QLatin1StringView("id")), json::requireString(json, QLatin1StringView("name")),
                   json::requireInt(json, QLatin1StringView("avatar_index")),
                   json::requireString(json, QLatin1StringView("maturity_level")),
                   json::boolOr(json, QLatin1StringView("is_kids"), false)};
}

bool isRestrictedProfile(const Profile &profile)
{
    // The match is exact: "Adult" is restricted, and so is a kids profile whose level is "adult".
    return profile.isKids || profile.maturityLevel != QLatin1String("adult");
}

}

#pragma once

#include "base/AppException.h"
#include "core/models/ProfileGateVerdict.h"

#include <QJsonObject>
#include <QString>

namespace zel {

// A viewing profile of the account, with its maturity level.
struct Profile {
    QString id;
    QString name;
    int avatarIndex = 0;
    // "kids", "teen" or "adult" in use; anything else counts as restricted.
    QString maturityLevel;
    bool isKids = false;

    // Picks the fallback artwork of the profile's avatar.
    qint64 artSeed() const;

    bool operator==(const Profile &) const = default;
};

size_t qHash(const Profile &profile, size_t seed = 0);

// Throws FormatException for a missing required member or one of another type.
Profile profileFromJson(const QJsonObject &json);

// Kids, or any level other than exactly "adult".
bool isRestrictedProfile(const Profile &profile);

// Raised by the built-in profile list: "profile.error.notFound" or
// "profile.error.lastProfile".
class ProfileException : public AppException {
public:
    explicit ProfileException(QString key) : AppException(QStringLiteral("ProfileException(%1)").arg(key)), m_key(std::move(key)) {}
    const QString &key() const { return m_key; }

private:
    QString m_key;
};

}

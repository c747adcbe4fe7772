/*
 * Reduces session, profile and language to a small snapshot and passes its changes on to the
 * analytics service. analyticsIdentitySnapshot is a pure function of the facts; AnalyticsIdentity
 * remembers what it last handed over and compares each new snapshot with that. The account id is
 * hashed on the way, so the service receives only the hash. After forget() the next sync hands
 * over everything again.
 */
#include "AnalyticsIdentity.h"

#include "AnalyticsService.h"

#include <BrandConfig.h>
#include <QCryptographicHash>

namespace zel {

AnalyticsIdentitySnapshot analyticsIdentitySnapshot(const AnalyticsIdentityFacts &facts)
{
    AnalyticsIdentitySnapshot snapshot;
    snapshot.locale = facts.languageCode;
    if (!facts.session) {
        snapshot.tier = QStringLiteral("guest");
        snapshot.profileKind = QStringLiteral("guest");
        return snapshot;
    }
    snapshot.userId = facts.session->userId;
    // A trial wins over premium: a session with both flags set is reported as "trial".
    if (facts.session->inTrial)
        snapshot.tier = QStringLiteral("trial");
    else
        snapshot.tier = facts.session->premiumActive ? QStringLiteral("premium") : QStringLiteral("free");
    // The kids flag is tested before the level, and a level outside this list is reported as
    // "unknown" instead of being passed through.
    static const QStringList knownLevels{QStringLiteral("kids"), QStringLiteral("teen"), QStringLiteral("adult")};
    if (!facts.profile)
        snapshot.profileKind = QStringLiteral("unknown");
    else if (facts.profile->isKids)
        snapshot.profileKind = QStringLiteral("kids");
    else if (knownLevels.contains(facts.profile->maturityLevel))
        snapshot.profileKind = facts.profile->maturityLevel;
    else
        snapshot.profileKind = QStringLiteral("unknown");
    return snapshot;
}

QString hashAnalyticsUserId(const QString &accountId)
{
    // Salt and separator are part of the result: changing either gives every account a new
    // analytics id.
    const QByteArray salted = QByteArray(brand::kAnalyticsUserIdSalt) + ':' + accountId.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(salted, QCryptographicHash::Sha256).toHex());
}

AnalyticsIdentity::AnalyticsIdentity(ServiceGetter service) : m_service(std::move(service)) {}

void AnalyticsIdentity::sync(const AnalyticsIdentitySnapshot &snapshot)
{
    // Without a service nothing is recorded as sent, so a later sync still hands over the full
    // identity.
    AnalyticsService *service = m_service ? m_service() : nullptr;
    if (!service)
        return;
    std::optional<QString> hashed;
    if (snapshot.userId && !snapshot.userId->isEmpty())
        hashed = hashAnalyticsUserId(*snapshot.userId);
    // The flag tells "never sent" from "sent as absent": the first sync of a signed-out user has
    // to pass on an absent id although m_lastUserId is already empty.
    if (!m_userIdSent || hashed != m_lastUserId) {
        m_userIdSent = true;
        m_lastUserId = hashed;
        service->setUserId(hashed);
    }
    const std::pair<QString, QString> properties[] = {{QStringLiteral("tier"), snapshot.tier},
                                                      {QStringLiteral("app_locale"), snapshot.locale},
                                                      {QStringLiteral("profile_kind"), snapshot.profileKind}};
    for (const auto &[name, value] : properties) {
        // A property not sent yet reads as nullopt, which differs from any string, even an empty
        // one, so its first value goes out.
        if (m_sentProperties.value(name) == std::optional(value))
            continue;
        m_sentProperties.insert(name, value);
        service->setUserProperty(name, value);
    }
}

void AnalyticsIdentity::forget()
{
    m_userIdSent = false;
    m_lastUserId.reset();
    m_sentProperties.clear();
}

}

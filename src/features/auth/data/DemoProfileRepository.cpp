#include "DemoProfileRepository.h"

#include "base/Clock.h"
#include "core/data/DemoProfile.h"

#include <algorithm>

namespace zel {
namespace {

QString demoProfileName(const QString &id) { return demoProfileById(id).value_or(DemoProfile{id, id}).name; }

}

DemoProfileRepository::DemoProfileRepository()
    : m_profiles{{QStringLiteral("p1"), demoProfileName(QStringLiteral("p1")), 7, QStringLiteral("adult"), false},
                 {QStringLiteral("p2"), demoProfileName(QStringLiteral("p2")), 3, QStringLiteral("adult"), false},
                 {QStringLiteral("p3"), QStringLiteral("Kids"), 1, QStringLiteral("kids"), true}}
{
}

// co_return moves from what it is given, so the stored list is handed out as a copy.
QCoro::Task<QList<Profile>> DemoProfileRepository::list() { co_return QList<Profile>(m_profiles); }

QCoro::Task<Profile> DemoProfileRepository::create(QString name, int avatarIndex, QString maturityLevel, bool isKids)
{
    const Profile profile{QStringLiteral("p-") + QString::number(appClock().nowMs() * 1000), name, avatarIndex,
                          maturityLevel, isKids};
    m_profiles.append(profile);
    co_return profile;
}

QCoro::Task<Profile> DemoProfileRepository::update(QString id, QString name, int avatarIndex, QString maturityLevel,
                                                   bool isKids)
{
    const auto found = std::find_if(m_profiles.begin(), m_profiles.end(), [&id](const Profile &p) { return p.id == id; });
    if (found == m_profiles.end())
        throw ProfileException(QStringLiteral("profile.error.notFound"));
    *found = Profile{id, name, avatarIndex, maturityLevel, isKids};
    co_return Profile(*found);
}

QCoro::Task<void> DemoProfileRepository::deleteProfile(QString id)
{
    const auto found = std::find_if(m_profiles.begin(), m_profiles.end(), [&id](const Profile &p) { return p.id == id; });
    if (found == m_profiles.end())
        throw ProfileException(QStringLiteral("profile.error.notFound"));
    if (m_profiles.size() == 1)
        throw ProfileException(QStringLiteral("profile.error.lastProfile"));
    m_profiles.erase(found);
    co_return;
}

}

/*
 * Keeps a list of profiles in memory, starting from three samples, and edits it by id. Once
 * keepProfilesIn has been given a store, create, update and deleteProfile each rewrite the whole
 * list there through save(). The list never becomes empty: a stored list without usable profiles
 * is ignored and the last profile cannot be deleted.
 */
#include "DemoProfileRepository.h"

#include "base/Clock.h"
#include "core/data/DemoProfile.h"
#include "core/storage/KeyValueStore.h"

#include <QDebug>
#include <QJsonArray>
#include <algorithm>

namespace zel {
namespace {

// An id without a sample profile serves as its own name.
QString demoProfileName(const QString &id) { return demoProfileById(id).value_or(DemoProfile{id, id}).name; }

// Writes the same keys that profileFromJson reads; a key renamed on one side only would make
// stored profiles unreadable or lose their values.
QJsonObject storedDemoProfile(const Profile &profile)
{
    return {{QStringLiteral("id"), profile.id},
            {QStringLiteral("name"), profile.name},
            {QStringLiteral("avatar_index"), profile.avatarIndex},
            {QStringLiteral("maturity_level"), profile.maturityLevel},
            {QStringLiteral("is_kids"), profile.isKids}};
}

}

DemoProfileRepository::DemoProfileRepository()
    : m_profiles{{QStringLiteral("p1"), demoProfileName(QStringLiteral("p1")), 7, QStringLiteral("adult"), false},
                 {QStringLiteral("p2"), demoProfileName(QStringLiteral("p2")), 3, QStringLiteral("adult"), false},
                 {QStringLiteral("p3"), QStringLiteral("Kids"), 1, QStringLiteral("kids"), true}}
{
}

void DemoProfileRepository::keepProfilesIn(KeyValueStore &preferences)
{
    m_preferences = &preferences;
    // A missing value, or one that is no array, becomes an empty array, which leaves the current
    // list in place.
    const QJsonArray stored = preferences.value(QString::fromLatin1(kProfilesKey)).value_or(QJsonValue()).toArray();
    QList<Profile> profiles;
    for (const QJsonValue &entry : stored) {
        try {
            // An entry that is no object turns into an empty one, whose missing id raises
            // FormatException, so it is skipped like other unreadable records.
            const Profile profile = profileFromJson(entry.toObject());
            // Update and delete act on the first profile with a given id, so a repeated id would
            // leave a profile out of their reach. The first one read is kept.
            if (!profile.id.isEmpty()
                && std::none_of(profiles.cbegin(), profiles.cend(), [&](const Profile &p) { return p.id == profile.id; }))
                profiles.append(profile);
        } catch (const FormatException &) {
            qWarning() << "sample profiles: skipping an unreadable profile";
        }
    }
    // Nothing is written back here; skipped records stay in the store until the next save().
    if (!profiles.isEmpty())
        m_profiles = profiles;
}

void DemoProfileRepository::save()
{
    // Without a store the edits live in memory only.
    if (!m_preferences)
        return;
    QJsonArray stored;
    for (const Profile &profile : m_profiles)
        stored.append(storedDemoProfile(profile));
    m_preferences->setValue(QString::fromLatin1(kProfilesKey), stored);
}

// co_return moves from what it is given, so the stored list is handed out as a copy.
QCoro::Task<QList<Profile>> DemoProfileRepository::list() { co_return QList<Profile>(m_profiles); }

QCoro::Task<Profile> DemoProfileRepository::create(QString name, int avatarIndex, QString maturityLevel, bool isKids)
{
    // The id comes from the clock: 1700000000000 ms gives "p-1700000000000000".
    const Profile profile{QStringLiteral("p-") + QString::number(appClock().nowMs() * 1000), name, avatarIndex,
                          maturityLevel, isKids};
    m_profiles.append(profile);
    save();
    co_return profile;
}

QCoro::Task<Profile> DemoProfileRepository::update(QString id, QString name, int avatarIndex, QString maturityLevel,
                                                   bool isKids)
{
    // The profile is replaced where it stands, so the order of the list does not change.
    const auto found = std::find_if(m_profiles.begin(), m_profiles.end(), [&id](const Profile &p) { return p.id == id; });
    if (found == m_profiles.end())
        throw ProfileException(QStringLiteral("profile.error.notFound"));
    *found = Profile{id, name, avatarIndex, maturityLevel, isKids};
    save();
    co_return Profile(*found);
}

QCoro::Task<void> DemoProfileRepository::deleteProfile(QString id)
{
    const auto found = std::find_if(m_profiles.begin(), m_profiles.end(), [&id](const Profile &p) { return p.id == id; });
    if (found == m_profiles.end())
        throw ProfileException(QStringLiteral("profile.error.notFound"));
    // Checked after the search, so an unknown id reports notFound even when one profile is left.
    if (m_profiles.size() == 1)
        throw ProfileException(QStringLiteral("profile.error.lastProfile"));
    m_profiles.erase(found);
    save();
    co_return;
}

}

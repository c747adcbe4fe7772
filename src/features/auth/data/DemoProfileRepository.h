#pragma once

#include "ProfileRepository.h"

namespace zel {

class KeyValueStore;

// The sample list used while start-up has not installed the service's: "p1" and "p2"
// (adult) and "p3" Kids, in memory, optionally mirrored under "auth.demo.profiles" in a
// preferences store so that the profiles made on this machine stay on it.
class DemoProfileRepository final : public ProfileRepository {
public:
    static constexpr auto kProfilesKey = "auth.demo.profiles";

    DemoProfileRepository();

    // From now on the list is mirrored in preferences; a list stored there by an earlier
    // run replaces the sample one (a record that cannot be read is skipped).
    void keepProfilesIn(KeyValueStore &preferences);

    bool isDemo() const override { return true; }
    QCoro::Task<QList<Profile>> list() override;
    QCoro::Task<Profile> create(QString name, int avatarIndex, QString maturityLevel, bool isKids) override;
    QCoro::Task<Profile> update(QString id, QString name, int avatarIndex, QString maturityLevel, bool isKids) override;
    QCoro::Task<void> deleteProfile(QString id) override;

private:
    void save();

    QList<Profile> m_profiles;
    KeyValueStore *m_preferences = nullptr;
};

}

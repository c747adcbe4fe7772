#pragma once

#include "ProfileRepository.h"

namespace zel {

// The sample list used while start-up has not installed the service's: "p1" and "p2"
// (adult) and "p3" Kids, in memory.
class DemoProfileRepository final : public ProfileRepository {
public:
    DemoProfileRepository();

    bool isDemo() const override { return true; }
    QCoro::Task<QList<Profile>> list() override;
    QCoro::Task<Profile> create(QString name, int avatarIndex, QString maturityLevel, bool isKids) override;
    QCoro::Task<Profile> update(QString id, QString name, int avatarIndex, QString maturityLevel, bool isKids) override;
    QCoro::Task<void> deleteProfile(QString id) override;

private:
    QList<Profile> m_profiles;
};

}

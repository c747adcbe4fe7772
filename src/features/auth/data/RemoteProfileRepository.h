#pragma once

#include "ProfileDirectChannel.h"
#include "ProfileRepository.h"

namespace zel {

class ApiClient;

// The account's profiles on the service. Listing and creating go through the REST
// client; updating and deleting through the direct channel.
class RemoteProfileRepository final : public ProfileRepository {
public:
    RemoteProfileRepository(ApiClient &api, QString baseUrl, ProfileDirectChannel::TokenReader readToken);

    bool isDemo() const override { return false; }
    // A listed element that is not a readable profile is left out on its own.
    QCoro::Task<QList<Profile>> list() override;
    QCoro::Task<Profile> create(QString name, int avatarIndex, QString maturityLevel, bool isKids) override;
    QCoro::Task<Profile> update(QString id, QString name, int avatarIndex, QString maturityLevel, bool isKids) override;
    QCoro::Task<void> deleteProfile(QString id) override;

private:
    ApiClient &m_api;
    ProfileDirectChannel m_direct;
};

}

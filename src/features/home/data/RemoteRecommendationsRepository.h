#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace zel {

class ApiClient;

// Named recommendation buckets of the service ("more_like_this", "fans_also_like").
class RemoteRecommendationsRepository {
public:
    explicit RemoteRecommendationsRepository(ApiClient &client) : m_client(client) {}

    // GET "/recommendations/<bucket>", the bucket name as one path segment.
    QCoro::Task<QList<MediaItem>> fetchBucket(const QString &bucket) const;

private:
    ApiClient &m_client;
};

// Empty until start-up installs the service's repository.
RemoteRecommendationsRepository *appRecommendationsRepository();
void initAppRecommendationsRepository();
// Tests install their own (not owned); nullptr empties the slot.
void setAppRecommendationsRepository(RemoteRecommendationsRepository *repository);

}

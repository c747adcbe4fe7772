#pragma once

#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace zel {

class ApiClient;

// The service's related items of a title (GET "/media/<id>/related").
class RemoteRelatedRepository {
public:
    static constexpr int kDefaultLimit = 12;

    explicit RemoteRelatedRepository(ApiClient &client) : m_client(client) {}

    // In server order, the title itself included. A failed request (status, network,
    // a body that is not JSON) gives an empty list; "items" of a wrong type throws
    // FormatException.
    QCoro::Task<QList<MediaItem>> relatedTo(QString id, int limit = kDefaultLimit,
                                            QString strategy = QStringLiteral("related")) const;
    // As relatedTo, but every failure propagates, so a caller can tell an empty answer
    // from a failed one.
    QCoro::Task<QList<MediaItem>> fetchRelated(QString id, int limit, QString strategy) const;

private:
    ApiClient &m_client;
};

// Empty until start-up installs the service's repository.
RemoteRelatedRepository *appRelatedRepository();
void initAppRelatedRepository();
// Tests install their own (not owned); nullptr empties the slot.
void setAppRelatedRepository(RemoteRelatedRepository *repository);

}

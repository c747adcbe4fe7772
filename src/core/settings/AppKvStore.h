#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace zel {

// Named stores of records (JSON objects) under text keys. The operations are
// asynchronous so that a durable implementation can stand in for the memory one.
class AppKvStore {
public:
    virtual ~AppKvStore() = default;

    // The records of the named store, in the order their keys were first put.
    virtual QCoro::Task<QList<QJsonObject>> all(QString storeName) = 0;
    // Stores a copy of the record under the key, replacing an earlier one in place.
    virtual QCoro::Task<void> put(QString storeName, QString key, QJsonObject record) = 0;
    // Removes the key; nothing happens when it is absent.
    virtual QCoro::Task<void> remove(QString storeName, QString key) = 0;
};

}

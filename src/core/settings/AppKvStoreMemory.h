#pragma once

#include "AppKvStore.h"

#include <QHash>
#include <QPair>

namespace zel {

// Keeps every store in memory; nothing survives a restart. Stores come into being
// empty on first use.
class AppKvStoreMemory final : public AppKvStore {
public:
    QCoro::Task<QList<QJsonObject>> all(QString storeName) override;
    QCoro::Task<void> put(QString storeName, QString key, QJsonObject record) override;
    QCoro::Task<void> remove(QString storeName, QString key) override;

private:
    using Store = QList<QPair<QString, QJsonObject>>;
    QHash<QString, Store> m_stores;
};

}

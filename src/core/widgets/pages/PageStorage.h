#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>

class QWidget;

namespace zel {

// Values a page keeps while it is away (scroll offsets of its lists), by key.
class PageStorageBucket {
public:
    QVariant read(const QString &key) const { return m_values.value(key); }
    void write(const QString &key, const QVariant &value) { m_values.insert(key, value); }
    void clear() { m_values.clear(); }

private:
    QHash<QString, QVariant> m_values;
};

// The bucket of a subtree: the page's own when its frame provides one, else the
// application's global bucket.
struct PageStorage {
    static PageStorageBucket &bucketOf(const QWidget *context);
    static void provide(QWidget *provider, PageStorageBucket *bucket);
};

PageStorageBucket &appPageStorageBucket();

}

Q_DECLARE_METATYPE(zel::PageStorageBucket *)

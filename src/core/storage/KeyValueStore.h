#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace zel {

// The preferences key-value store. Values keep their JSON type (a stored int reads back
// as an int, not as text). Reads are served from memory; writes are durable and atomic.
// A typed getter whose stored value has another type answers nothing.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<QJsonValue> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QJsonValue &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;

    // Several keys in one durable write: each value is stored, an undefined value
    // removes its key. Either every change lands or, after a crash, none does.
    virtual void writeMany(const QList<std::pair<QString, QJsonValue>> &changes);

    bool contains(const QString &key) const { return value(key).has_value(); }

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    void setString(const QString &key, const QString &value) { setValue(key, value); }
    void setBool(const QString &key, bool value) { setValue(key, value); }
    void setInt(const QString &key, qint64 value) { setValue(key, value); }
    void setDouble(const QString &key, double value) { setValue(key, value); }
    void setStringList(const QString &key, const QStringList &value);
};

// Lives only in memory; the store of tests and of data that must not survive a restart.
class MemoryKeyValueStore : public KeyValueStore {
public:
    std::optional<QJsonValue> value(const QString &key) const override;
    void setValue(const QString &key, const QJsonValue &value) override;
    void remove(const QString &key) override;
    QStringList keys() const override;

protected:
    QJsonObject &values() { return m_values; }

private:
    QJsonObject m_values;
};

// The process preferences store. Tests install a MemoryKeyValueStore through
// setAppPreferences and pass nullptr to restore the default.
KeyValueStore &appPreferences();
void setAppPreferences(KeyValueStore *store);

}

/*
 * Builds the typed getters on the virtual value(), implements the in-memory store and hands out
 * the process-wide preferences. A getter fetches the JSON value once, checks its type and answers
 * nothing on a mismatch, so a caller cannot tell a wrong type from a missing key. appPreferences()
 * prefers the store installed by setAppPreferences() and otherwise creates the file-backed one on
 * first use.
 */
#include "KeyValueStore.h"

#include "JsonFileKeyValueStore.h"
#include "base/ProcessServices.h"

#include <QJsonArray>
#include <memory>

namespace zel {

std::optional<QString> KeyValueStore::getString(const QString &key) const
{
    auto v = value(key);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

std::optional<bool> KeyValueStore::getBool(const QString &key) const
{
    auto v = value(key);
    if (!v || !v->isBool())
        return std::nullopt;
    return v->toBool();
}

std::optional<qint64> KeyValueStore::getInt(const QString &key) const
{
    auto v = value(key);
    if (!v || !v->isDouble())
        return std::nullopt;
    const double d = v->toDouble();
    // Outside this range the cast below would be undefined.
    constexpr double kLimit = 9007199254740992.0; // 2^53: every integer up to here is exact
    // JSON has one number type, so whole numbers are told from fractions here: 3.0 casts to 3 and
    // is accepted, 3.5 casts to 3, differs and gives nothing. The negated range test also turns
    // away NaN, for which both comparisons are false.
    if (!(d >= -kLimit && d <= kLimit) || d != static_cast<double>(static_cast<qint64>(d)))
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<double> KeyValueStore::getDouble(const QString &key) const
{
    auto v = value(key);
    if (!v || !v->isDouble())
        return std::nullopt;
    return v->toDouble();
}

std::optional<QStringList> KeyValueStore::getStringList(const QString &key) const
{
    auto v = value(key);
    if (!v || !v->isArray())
        return std::nullopt;
    QStringList out;
    for (const auto &element : v->toArray()) {
        // One element of another type rejects the whole list, so a caller never takes a shortened
        // list for the stored one.
        if (!element.isString())
            return std::nullopt;
        out << element.toString();
    }
    return out;
}

// Changes go one by one, in list order, through the store's own setValue() and remove(), so the
// last entry for a repeated key wins.
void KeyValueStore::writeMany(const QList<std::pair<QString, QJsonValue>> &changes)
{
    for (const auto &[key, value] : changes) {
        if (value.isUndefined())
            remove(key);
        else
            setValue(key, value);
    }
}

void KeyValueStore::setStringList(const QString &key, const QStringList &value)
{
    setValue(key, QJsonArray::fromStringList(value));
}

std::optional<QJsonValue> MemoryKeyValueStore::value(const QString &key) const
{
    auto it = m_values.constFind(key);
    // A stored JSON null is still a value: it is returned as null, and contains() answers true for
    // it.
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void MemoryKeyValueStore::setValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        m_values.remove(key);
    else
        m_values.insert(key, value);
}

void MemoryKeyValueStore::remove(const QString &key) { m_values.remove(key); }

QStringList MemoryKeyValueStore::keys() const { return m_values.keys(); }

namespace {
KeyValueStore *g_override = nullptr;
}

KeyValueStore &appPreferences()
{
    // Looked up on every call, so an installed store takes effect at once, while references handed
    // out earlier keep pointing to the previous store.
    if (g_override)
        return *g_override;
    return ProcessServices::get(
        [] { return std::make_unique<JsonFileKeyValueStore>(JsonFileKeyValueStore::defaultPath()); });
}

// The pointer is only borrowed: the store must stay alive until another one or nullptr is set.
void setAppPreferences(KeyValueStore *store) { g_override = store; }

}

/*
 * Remembers decode class keys with the time each was noted and answers whether a key should still
 * be avoided. The public methods first call ensureLoaded(), which fills the map from the
 * preferences text once; after that the map is what gets read, and remember() and forget() write
 * it back whole through save(). Age is judged by the app clock on load, on lookup and on save.
 */
#include "DecodeStruggleStore.h"

#include "base/AppException.h"
#include "base/Clock.h"
#include "base/NumberRange.h"
#include "base/ProcessServices.h"
#include "core/storage/KeyValueStore.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace zel {
namespace {

// Borrowed, not owned: whoever installs a store keeps it alive until another pointer or nullptr
// takes its place.
DecodeStruggleStore *g_store = nullptr;

// Far beyond any real time, and well inside what a double holds exactly.
constexpr double maxStoredMs = 1e15;

// A whole number of milliseconds since the epoch, or nothing.
std::optional<QDateTime> timeOf(const QJsonValue &value)
{
    // NaN, the default for a value that is no number, differs from its own floor and fails below,
    // as does 1500.5, whose floor is 1500.
    const double ms = value.toDouble(std::nan(""));
    if (!value.isDouble() || ms != std::floor(ms) || std::abs(ms) > maxStoredMs)
        return std::nullopt;
    return utcFromEpochMs(ms);
}

// The entries of the stored record, oldest first; an entry whose time is not a whole
// number of milliseconds is skipped on its own.
QList<std::pair<QString, QDateTime>> readRecord(const QJsonValue &stored)
{
    if (!stored.isString())
        throw FormatException(QStringLiteral("the stored value is not text"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw FormatException(error.errorString());
    QList<std::pair<QString, QDateTime>> entries;
    // Valid JSON of another shape, such as [], counts as an empty record, while text that does not
    // parse throws.
    if (!document.isObject())
        return entries;
    const QJsonObject record = document.object();
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (const auto rememberedAt = timeOf(it.value()))
            entries.append({it.key(), *rememberedAt});
        else
            qDebug().noquote() << "decode struggle store: skipped the malformed entry" << it.key();
    }
    // JSON objects come back sorted by key; each key was remembered when it became the
    // newest, so ordering by time restores the order of insertion.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.second < b.second; });
    return entries;
}

}

void DecodeStruggleStore::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before the read, so a missing or malformed record is not tried again; the store goes on
    // empty and the next save() replaces the text.
    m_loaded = true;
    const auto stored = appPreferences().value(QLatin1String(preferenceKey));
    if (!stored)
        return;
    try {
        for (const auto &[key, rememberedAt] : readRecord(*stored)) {
            if (!isExpired(rememberedAt))
                m_entries.insertNewest(key, rememberedAt);
        }
    } catch (const FormatException &e) {
        qWarning().noquote() << "decode struggle store load failed: " + e.text();
    }
}

bool DecodeStruggleStore::isAvoided(const QString &key)
{
    ensureLoaded();
    const QDateTime *rememberedAt = m_entries.find(key);
    if (!rememberedAt)
        return false;
    if (isExpired(*rememberedAt)) {
        // Dropped from memory only; the stored text keeps the key until the next save(), and a
        // load before then filters it out.
        m_entries.remove(key);
        return false;
    }
    return true;
}

void DecodeStruggleStore::remember(const QString &key)
{
    // Loading must come first: save() writes the whole map, so an unloaded one would replace the
    // stored record with this key alone.
    ensureLoaded();
    m_entries.insertNewest(key, appClock().now());
    // Loading does not apply the capacity, hence a loop: 20 live stored keys and a new one make
    // 21, and the 5 oldest go.
    while (m_entries.size() > capacity)
        m_entries.removeOldest();
    save();
}

void DecodeStruggleStore::forget(const QString &key)
{
    ensureLoaded();
    m_entries.remove(key);
    save();
}

bool DecodeStruggleStore::isExpired(const QDateTime &rememberedAt) const
{
    return rememberedAt.addDays(lifetime.count()) <= appClock().now();
}

void DecodeStruggleStore::dropExpired()
{
    // Collected first, so that the map does not change while it is iterated.
    QStringList expired;
    for (const auto &[key, rememberedAt] : m_entries) {
        if (isExpired(rememberedAt))
            expired.append(key);
    }
    for (const QString &key : expired)
        m_entries.remove(key);
}

void DecodeStruggleStore::save()
{
    dropExpired();
    QJsonObject record;
    for (const auto &[key, rememberedAt] : m_entries)
        record.insert(key, rememberedAt.toMSecsSinceEpoch());
    appPreferences().setString(QLatin1String(preferenceKey),
                               QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

DecodeStruggleStore &decodeStruggleStore()
{
    if (g_store)
        return *g_store;
    return ProcessServices::get([] { return std::make_unique<DecodeStruggleStore>(); });
}

void setDecodeStruggleStore(DecodeStruggleStore *store) { g_store = store; }

}

/*
 * Copies cache entries to the preferences store as they are put and loads them back at start. Two
 * kinds of record have to agree: one JSON object per entry, and the manifest, whose order decides
 * which entries go first when there are too many. Saving writes the object and then its manifest
 * pair; hydrating walks the manifest, decodes the listed objects into the matching cache and
 * rewrites the manifest if some pairs were not restored. Entries missing from the manifest are not
 * looked for, so a change to one record must keep the other in step.
 */
#include "PersistentCacheStore.h"

#include "base/AppException.h"
#include "base/NumberRange.h"
#include "core/models/JsonFields.h"
#include "PersistentCacheCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zel {
namespace {

using Pair = QPair<QString, QString>; // cache name, entry key

// The cache names and the short field names below are part of the stored format: changing one
// makes entries already on disk unreadable or unreachable.
const QLatin1StringView kHome("home");
const QLatin1StringView kDetails("details");
const QLatin1StringView kExplore("explore");
const QLatin1StringView kSavedAt("t");
const QLatin1StringView kVersion("ver");
const QLatin1StringView kValue("v");
const QLatin1StringView kLanguage("lang");

QString compactText(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// The flag records that the stored text held something the list does not show, so that hydrate
// rewrites the manifest even when every listed pair was restored.
struct Manifest {
    QList<Pair> pairs;
    bool hadUnreadablePairs = false;
};

// Absent or unreadable text is an empty manifest; a malformed pair is skipped alone.
Manifest readManifest(const KeyValueStore &preferences)
{
    Manifest manifest;
    const auto text = preferences.getString(PersistentCacheStore::kManifestKey);
    if (!text)
        return manifest;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // Text that fails to parse gives a null document, which is not an array either, so both cases
    // end here.
    if (!document.isArray()) {
        manifest.hadUnreadablePairs = true;
        return manifest;
    }
    for (const QJsonValue &element : document.array()) {
        // An element that is not an array turns into an empty one and fails the size check below.
        const QJsonArray pair = element.toArray();
        if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) {
            manifest.hadUnreadablePairs = true;
            continue;
        }
        manifest.pairs.append({pair[0].toString(), pair[1].toString()});
    }
    return manifest;
}

void writeManifest(KeyValueStore &preferences, const QList<Pair> &pairs)
{
    QJsonArray array;
    for (const auto &[cacheName, key] : pairs)
        array.append(QJsonArray{cacheName, key});
    preferences.setString(PersistentCacheStore::kManifestKey, compactText(QJsonDocument(array)));
}

// Runs inside the cache's put listener, hence the catch around the whole body: a failure here must
// not reach the code that put the value.
void save(KeyValueStore &preferences, const QString &cacheName, const QString &key, const CacheEntry<std::any> &entry,
          const QString &languageCode)
{
    try {
        const auto encoded = persistent_cache_codec::encode(cacheName, key, entry.value);
        if (!encoded)
            return;
        const QJsonObject stored{
            {kSavedAt, entry.savedAt.toMSecsSinceEpoch()},
            {kVersion, entry.version},
            {kValue, *encoded},
            {kLanguage, languageCode},
        };
        // The entry is written before the pair that lists it, so the manifest does not name an
        // entry whose text was never stored.
        preferences.setString(PersistentCacheStore::entryKey(cacheName, key), compactText(QJsonDocument(stored)));

        QList<Pair> pairs = readManifest(preferences).pairs;
        const Pair saved{cacheName, key};
        // Removing the pair before appending it keeps it unique and moves it to the newest end.
        // Saving a listed key again leaves the count alone; a new key on a full manifest makes 49
        // pairs, and the first one goes together with its stored text.
        pairs.removeAll(saved);
        pairs.append(saved);
        while (pairs.size() > PersistentCacheStore::kMaxEntries) {
            const Pair oldest = pairs.takeFirst();
            preferences.remove(PersistentCacheStore::entryKey(oldest.first, oldest.second));
        }
        writeManifest(preferences, pairs);
    } catch (const std::exception &e) {
        // The in-memory cache has the value; losing its copy on disk only costs a fetch.
        qDebug() << "cache save failed:" << cacheName << key << e.what();
    }
}

AppCache::Cache *cacheNamed(AppCache &cache, const QString &name)
{
    if (name == kHome)
        return &cache.home();
    if (name == kDetails)
        return &cache.details();
    if (name == kExplore)
        return &cache.explore();
    return nullptr;
}

}

PersistentCacheStore::PersistentCacheStore(KeyValueStore &preferences, AppCache &cache, LanguageSource language)
    : m_preferences(preferences), m_cache(cache), m_language(std::move(language))
{
}

QString PersistentCacheStore::entryKey(const QString &cacheName, const QString &key)
{
    // Both save and hydrate build their storage keys here, so entries are found again only while
    // this format stays the same.
    return QStringLiteral("cache.") + cacheName + QLatin1Char('.') + key;
}

void PersistentCacheStore::hydrate()
{
    const Manifest manifest = readManifest(m_preferences);
    QList<Pair> kept;
    for (const Pair &pair : manifest.pairs) {
        const auto &[cacheName, key] = pair;
        const QString storedKey = entryKey(cacheName, key);
        const auto text = m_preferences.getString(storedKey);
        AppCache::Cache *cache = cacheNamed(m_cache, cacheName);
        // The pair is left out of the kept list, so it also leaves the manifest below.
        if (!text || !cache)
            continue;
        // Bad data is signalled by throwing FormatException, the one type caught below: it costs
        // this entry alone and the loop goes on.
        try {
            const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
            if (!document.isObject())
                throw FormatException(QStringLiteral("not a JSON object"));
            const QJsonObject stored = document.object();
            if (!stored.contains(kValue))
                throw FormatException(QStringLiteral("no value"));
            // Worded in another language than the interface's now: of no use, and it
            // would show until the next fetch. Entries of older builds carry none.
            if (const QString language = stored.value(kLanguage).toString();
                !language.isEmpty() && language != m_language()) {
                m_preferences.remove(storedKey);
                continue;
            }
            // The save time is mandatory, while a missing version reads as 0.
            const qint64 savedAtMs = json::requireInteger(stored, kSavedAt);
            const int version = int(json::optionalInteger(stored, kVersion).value_or(0));
            auto value = persistent_cache_codec::decode(cacheName, key, stored.value(kValue));
            if (!value)
                continue; // a rule this build does not have: leave the entry for one that does
            // The time is checked before restore, so an entry with an impossible date is deleted
            // without having touched the cache.
            const std::optional<QDateTime> savedAt = utcFromEpochMs(double(savedAtMs));
            if (!savedAt)
                throw FormatException(QStringLiteral("saved time out of range"));
            cache->restore(key, std::move(*value), *savedAt, version);
            kept.append(pair);
        } catch (const FormatException &e) {
            qDebug() << "dropping unreadable cache entry" << storedKey << e.text();
            m_preferences.remove(storedKey);
        }
    }
    // The kept pairs are a subset of the manifest in the same order, so equal sizes mean that
    // nothing was dropped and the write can be spared.
    if (kept.size() != manifest.pairs.size() || manifest.hadUnreadablePairs)
        writeManifest(m_preferences, kept);
}

void PersistentCacheStore::attach()
{
    KeyValueStore &preferences = m_preferences;
    for (const QString &name : {QString(kHome), QString(kDetails), QString(kExplore)}) {
        // The names are the three that cacheNamed knows, so its result is not null here. The
        // lambda copies the name and the language source and does not capture this; the language
        // is asked for at each put, so a later switch shows in the entries saved after it.
        cacheNamed(m_cache, name)->setPutListener(
            [&preferences, name, language = m_language](const QString &key, const CacheEntry<std::any> &entry) {
                save(preferences, name, key, entry, language());
            });
    }
}

}

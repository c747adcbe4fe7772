/*
 * Keeps preferences in memory and mirrors them to a JSON file, with a second copy to fall back on
 * when the first cannot be read. Construction loads the file, or restores it from that copy. Later
 * changes go to the in-memory base class, set m_dirty and start a timer, whose timeout calls
 * flush; flush replaces the file and then brings the last good copy and the keys kept apart up to
 * date. The free functions at the end act on the process preferences only if these are such a file
 * store.
 */
#include "JsonFileKeyValueStore.h"

#include "base/StoreFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace zel {

JsonFileKeyValueStore::JsonFileKeyValueStore(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path))
{
    // An interval of 0 fires once control returns to the event loop, so ten changes in one handler
    // lead to one write.
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(0);
    connect(&m_writeTimer, &QTimer::timeout, this, &JsonFileKeyValueStore::flush);
    load();
}

JsonFileKeyValueStore::~JsonFileKeyValueStore() { flush(); }

QString JsonFileKeyValueStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

std::optional<QJsonObject> JsonFileKeyValueStore::readRepairing(const QString &path, bool *found)
{
    const StoreFileRead read = readStoreFile(path, maxFileBytes);
    if (found)
        *found = read.outcome != StoreFileRead::Outcome::missing;
    if (read.outcome == StoreFileRead::Outcome::missing)
        return std::nullopt;
    QJsonParseError error{};
    // When the bytes could not be read, error still says NoError, so isRead is tested again below.
    // Valid JSON that is not an object, such as [1,2], is set aside too.
    const auto document = read.isRead() ? QJsonDocument::fromJson(read.bytes, &error) : QJsonDocument();
    if (read.isRead() && error.error == QJsonParseError::NoError && document.isObject())
        return document.object();
    // Kept for a look, never overwritten: what replaces it starts from a good copy.
    const QString aside = setStoreFileAside(path, path + QStringLiteral(".corrupt"));
    qWarning() << "preferences: unreadable" << path << (read.isRead() ? error.errorString() : read.problem)
               << "moved to" << aside;
    return std::nullopt;
}

void JsonFileKeyValueStore::load()
{
    if (const auto stored = readRepairing(m_path, &m_foundFile)) {
        values() = *stored;
        keepLastGoodCopy();
        return;
    }
    // A missing or damaged file falls back to the last good copy, whatever else is there.
    bool foundCopy = false;
    // The copy is read by the same rules, so a damaged one is itself moved aside.
    if (const auto lastGood = readRepairing(lastGoodPath(), &foundCopy)) {
        values() = *lastGood;
        m_loadOutcome = LoadOutcome::restoredFromLastGood;
        qWarning() << "preferences: restored from" << lastGoodPath();
    } else if (m_foundFile || foundCopy) {
        // Something was there but nothing could be used. With neither file present the outcome
        // stays "loaded", which is why keepApart also looks at m_foundFile.
        m_loadOutcome = LoadOutcome::reset;
        qWarning() << "preferences: no good copy to restore";
    } else {
        return; // a first start
    }
    // The restored (or empty) values replace the damaged file at once.
    m_dirty = true;
    flush();
}

void JsonFileKeyValueStore::keepLastGoodCopy()
{
    // The copy a damaged file falls back to; one that already holds these values stays.
    const QByteArray text = QJsonDocument(values()).toJson(QJsonDocument::Compact);
    const StoreFileRead kept = readStoreFile(lastGoodPath(), maxFileBytes);
    if (kept.isRead() && kept.bytes == text)
        return;
    // A failure here is only logged: the main file already holds these values, so flush still
    // answers true.
    QString problem;
    if (!replaceStoreFile(lastGoodPath(), text, &problem))
        qWarning() << "preferences: cannot keep a copy in" << lastGoodPath() << problem;
}

void JsonFileKeyValueStore::keepApart(const QStringList &keys, const QString &path, const KeptCopyIsNewer &isNewer)
{
    m_apart = std::make_unique<KeptApartKeys>(path, keys);
    // Read also when not needed: reading sets aside a folder or a link there, which would
    // refuse every later write.
    const std::optional<QJsonObject> kept = m_apart->read();
    // The store's own values stand if its file loaded normally, if nothing was kept apart, or if
    // isNewer rejects the kept copy. In each case the second file is brought in line with them.
    if ((m_foundFile && m_loadOutcome == LoadOutcome::loaded) || !kept || kept->isEmpty()
        || (isNewer && !isNewer(*kept, values()))) {
        m_apart->follow(values());
        return;
    }
    qWarning() << "preferences:" << kept->keys() << "restored from" << path;
    for (auto it = kept->constBegin(); it != kept->constEnd(); ++it)
        MemoryKeyValueStore::setValue(it.key(), *it);
    m_dirty = true;
    flush();
}

void JsonFileKeyValueStore::setValue(const QString &key, const QJsonValue &value)
{
    // A value set again as it is leaves the file alone.
    if (values().value(key) == value)
        return;
    // The base class changes memory only; the file follows when the timer fires.
    MemoryKeyValueStore::setValue(key, value);
    scheduleWrite();
}

void JsonFileKeyValueStore::remove(const QString &key)
{
    if (!values().contains(key))
        return;
    MemoryKeyValueStore::remove(key);
    scheduleWrite();
}

void JsonFileKeyValueStore::writeMany(const QList<std::pair<QString, QJsonValue>> &changes)
{
    // Going through the base class avoids scheduling a write per change. The flush below also
    // carries any earlier changes still pending.
    for (const auto &[key, value] : changes)
        MemoryKeyValueStore::setValue(key, value);
    m_dirty = true;
    flush();
}

void JsonFileKeyValueStore::scheduleWrite()
{
    m_dirty = true;
    if (!m_writeTimer.isActive())
        m_writeTimer.start();
}

bool JsonFileKeyValueStore::flush()
{
    m_writeTimer.stop();
    if (!m_dirty)
        return true;
    const QByteArray text = QJsonDocument(values()).toJson(QJsonDocument::Compact);
    // A file that could not be read back would lose everything at the next start.
    if (text.size() > maxFileBytes) {
        qWarning() << "preferences: not written, over" << maxFileBytes << "bytes";
        emit writeFailed();
        return false;
    }
    QString problem;
    if (!replaceStoreFile(m_path, text, &problem)) {
        qWarning() << "preferences: cannot write" << m_path << problem;
        emit writeFailed();
        return false;
    }
    // Cleared only after the replacement succeeded; on the failure paths above it stays set, so a
    // later flush tries again.
    m_dirty = false;
    keepLastGoodCopy();
    if (m_apart)
        m_apart->follow(values());
    return true;
}

void whenAppPreferencesWriteFails(QObject *context, std::function<void()> told)
{
    // Failures from before this connection, such as one while the store was being constructed, are
    // not reported afterwards.
    if (auto *file = dynamic_cast<JsonFileKeyValueStore *>(&appPreferences()))
        QObject::connect(file, &JsonFileKeyValueStore::writeFailed, context, std::move(told));
}

JsonFileKeyValueStore::LoadOutcome appPreferencesLoadOutcome()
{
    if (auto *file = dynamic_cast<JsonFileKeyValueStore *>(&appPreferences()))
        return file->loadOutcome();
    return JsonFileKeyValueStore::LoadOutcome::loaded;
}

void keepAppPreferencesApart(const QStringList &keys, const JsonFileKeyValueStore::KeptCopyIsNewer &isNewer)
{
    if (auto *file = dynamic_cast<JsonFileKeyValueStore *>(&appPreferences()))
        file->keepApart(keys, QFileInfo(file->path()).absoluteDir().filePath(QStringLiteral("kept-apart.json")), isNewer);
}

bool flushAppPreferences()
{
    if (auto *file = dynamic_cast<JsonFileKeyValueStore *>(&appPreferences()))
        return file->flush();
    return true;
}

}

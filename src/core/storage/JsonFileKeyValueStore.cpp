#include "JsonFileKeyValueStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace zel {

JsonFileKeyValueStore::JsonFileKeyValueStore(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path))
{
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

std::optional<QJsonObject> JsonFileKeyValueStore::readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "preferences: cannot read" << path << file.errorString();
        return std::nullopt;
    }
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void JsonFileKeyValueStore::load()
{
    m_foundFile = QFile::exists(m_path);
    if (!m_foundFile)
        return;
    if (const auto stored = readObject(m_path)) {
        values() = *stored;
        keepLastGoodCopy();
        return;
    }
    const QString aside = m_path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    QFile::rename(m_path, aside);
    if (const auto lastGood = QFile::exists(lastGoodPath()) ? readObject(lastGoodPath()) : std::nullopt) {
        values() = *lastGood;
        m_loadOutcome = LoadOutcome::restoredFromLastGood;
        qWarning() << "preferences: unreadable file moved to" << aside << "; restored from" << lastGoodPath();
    } else {
        m_loadOutcome = LoadOutcome::reset;
        qWarning() << "preferences: unreadable file moved to" << aside << "; no good copy to restore";
    }
    // The restored (or empty) values replace the damaged file at once.
    m_dirty = true;
    flush();
}

void JsonFileKeyValueStore::keepLastGoodCopy()
{
    // The copy a damaged file falls back to.
    QSaveFile copy(lastGoodPath());
    if (!copy.open(QIODevice::WriteOnly) || copy.write(QJsonDocument(values()).toJson(QJsonDocument::Compact)) < 0
        || !copy.commit()) {
        qWarning() << "preferences: cannot keep a copy in" << lastGoodPath() << copy.errorString();
    }
}

void JsonFileKeyValueStore::keepApart(const QStringList &keys, const QString &path)
{
    m_apart = std::make_unique<KeptApartKeys>(path, keys);
    if (m_foundFile && m_loadOutcome == LoadOutcome::loaded) {
        m_apart->follow(values());
        return;
    }
    const std::optional<QJsonObject> kept = m_apart->read();
    if (!kept || kept->isEmpty()) {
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
    MemoryKeyValueStore::setValue(key, value);
    scheduleWrite();
}

void JsonFileKeyValueStore::remove(const QString &key)
{
    MemoryKeyValueStore::remove(key);
    scheduleWrite();
}

void JsonFileKeyValueStore::writeMany(const QList<std::pair<QString, QJsonValue>> &changes)
{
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
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "preferences: cannot write" << m_path << file.errorString();
        return false;
    }
    file.write(QJsonDocument(values()).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        qWarning() << "preferences: cannot write" << m_path << file.errorString();
        return false;
    }
    m_dirty = false;
    keepLastGoodCopy();
    if (m_apart)
        m_apart->follow(values());
    return true;
}

JsonFileKeyValueStore::LoadOutcome appPreferencesLoadOutcome()
{
    if (auto *file = dynamic_cast<JsonFileKeyValueStore *>(&appPreferences()))
        return file->loadOutcome();
    return JsonFileKeyValueStore::LoadOutcome::loaded;
}

void keepAppPreferencesApart(const QStringList &keys)
{
    if (auto *file = dynamic_cast<JsonFileKeyValueStore *>(&appPreferences()))
        file->keepApart(keys, QFileInfo(file->path()).absoluteDir().filePath(QStringLiteral("kept-apart.json")));
}

bool flushAppPreferences()
{
    if (auto *file = dynamic_cast<JsonFileKeyValueStore *>(&appPreferences()))
        return file->flush();
    return true;
}

}

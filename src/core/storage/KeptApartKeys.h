#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace zel {

// A few preferences that must outlive damage to (or deletion of) the preferences file,
// kept in a second file of their own. The file holds their values and a SHA-256 of them:
// a copy that does not match its digest is not believed. Written atomically, and only
// when one of the keys changed.
class KeptApartKeys {
public:
    KeptApartKeys(QString path, QStringList keys);

    const QString &path() const { return m_path; }
    const QStringList &keys() const { return m_keys; }

    // The kept values, or nothing when the file is missing, damaged or does not match
    // its digest. What it read is not written again.
    std::optional<QJsonObject> read();
    // Keeps the kept keys of these preferences; answers false when the file could not
    // be written.
    bool follow(const QJsonObject &preferences);

private:
    QJsonObject subsetOf(const QJsonObject &preferences) const;

    QString m_path;
    QStringList m_keys;
    std::optional<QJsonObject> m_written;
};

}

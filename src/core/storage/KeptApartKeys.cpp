#include "KeptApartKeys.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace zel {

namespace {

const QLatin1String kKeptValuesMember("values");
const QLatin1String kKeptDigestMember("sha256");

// A QJsonObject writes its members sorted: the same values always give the same digest.
QString keptValuesDigest(const QJsonObject &values)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(values).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
            .toHex());
}

}

KeptApartKeys::KeptApartKeys(QString path, QStringList keys) : m_path(std::move(path)), m_keys(std::move(keys)) {}

QJsonObject KeptApartKeys::subsetOf(const QJsonObject &preferences) const
{
    QJsonObject subset;
    for (const QString &key : m_keys) {
        if (const auto found = preferences.constFind(key); found != preferences.constEnd())
            subset.insert(key, *found);
    }
    return subset;
}

std::optional<QJsonObject> KeptApartKeys::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject values = document.object().value(kKeptValuesMember).toObject();
    if (!document.isObject() || document.object().value(kKeptDigestMember).toString() != keptValuesDigest(values)) {
        qWarning() << "preferences: the copy in" << m_path << "is damaged and not used";
        return std::nullopt;
    }
    return subsetOf(values);
}

bool KeptApartKeys::follow(const QJsonObject &preferences)
{
    const QJsonObject subset = subsetOf(preferences);
    if (m_written == subset)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QJsonObject document{{kKeptValuesMember, subset}, {kKeptDigestMember, keptValuesDigest(subset)}};
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Compact);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qWarning() << "preferences: cannot write" << m_path << file.errorString();
        return false;
    }
    m_written = subset;
    return true;
}

}

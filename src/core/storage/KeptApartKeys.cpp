/*
 * Keeps chosen preference values in a second file next to a digest of them, so that a damaged copy
 * is noticed. Both read() and follow() narrow values to the configured keys through subsetOf().
 * They share m_written, the subset known to be on disk: follow() writes only when the new subset
 * differs from it, and a read() that matched fills it.
 */
#include "KeptApartKeys.h"

#include "base/StoreFile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonDocument>

namespace zel {

namespace {

const QLatin1String kKeptValuesMember("values");
const QLatin1String kKeptDigestMember("sha256");
// A few keys' values: a larger file is damage, never read whole.
constexpr qint64 kMaxKeptApartBytes = 1024 * 1024;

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
        // A key the preferences lack is left out, not stored as null, so removing a preference
        // also changes the subset.
        if (const auto found = preferences.constFind(key); found != preferences.constEnd())
            subset.insert(key, *found);
    }
    return subset;
}

std::optional<QJsonObject> KeptApartKeys::read()
{
    const StoreFileRead file = readStoreFile(m_path, kMaxKeptApartBytes);
    if (file.isDamaged()) {
        // Anything but a plain file of sane size would also stop the next write.
        qWarning() << "preferences:" << m_path << "is" << file.problem << "; moved to"
                   << setStoreFileAside(m_path, m_path + QStringLiteral(".corrupt"));
        return std::nullopt;
    }
    if (!file.isRead())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    const QJsonObject values = document.object().value(kKeptValuesMember).toObject();
    // The digest is taken over the parsed values written out again, not over the file's bytes, so
    // spacing or member order in the file does not matter.
    if (!document.isObject() || document.object().value(kKeptDigestMember).toString() != keptValuesDigest(values)) {
        qWarning() << "preferences: the copy in" << m_path << "is damaged and not used";
        return std::nullopt;
    }
    // With keys {a} and a file holding {a, b}, the two differ and m_written is not set from it, so
    // the next follow() can rewrite the file without b.
    if (values == subsetOf(values))
        m_written = values;
    return subsetOf(values);
}

bool KeptApartKeys::follow(const QJsonObject &preferences)
{
    const QJsonObject subset = subsetOf(preferences);
    // An unset m_written equals no subset, not even an empty one, so without an earlier read or
    // write this goes on to write.
    if (m_written == subset)
        return true;
    const QJsonObject document{{kKeptValuesMember, subset}, {kKeptDigestMember, keptValuesDigest(subset)}};
    QString problem;
    if (!replaceStoreFile(m_path, QJsonDocument(document).toJson(QJsonDocument::Compact), &problem)) {
        qWarning() << "preferences: cannot write" << m_path << problem;
        return false;
    }
    // Set only after the write succeeded: a failed one is tried again by the next follow().
    m_written = subset;
    return true;
}

}

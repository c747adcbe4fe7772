#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace zel {

// One web link of an artist. Only absolute http(s) addresses with a host are admitted,
// so the artist page never offers to open any other kind of address.
class ArtistLink {
public:
    // The link from a stored or served type and address, or nothing when the address
    // is not text or not safe. The type is trimmed and lower-cased; empty means "website".
    static std::optional<ArtistLink> tryParse(const QJsonValue &type, const QJsonValue &url);
    static bool isSafeUrl(const QString &text);

    QJsonObject toJson() const;

    const QString &type() const { return m_type; }
    const QString &url() const { return m_url; }

    bool operator==(const ArtistLink &) const = default;

private:
    ArtistLink(QString type, QString url) : m_type(std::move(type)), m_url(std::move(url)) {}

    QString m_type;
    QString m_url;
};

size_t qHash(const ArtistLink &link, size_t seed = 0);

}

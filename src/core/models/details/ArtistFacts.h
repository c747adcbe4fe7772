#pragma once

#include "ArtistLink.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace zel {

enum class ArtistKind { person, group };

// Structured facts about an artist: outside catalogue ids, links, other names, origin,
// life or activity dates, genres and an English biography. The default value is the
// empty facts, used when nothing is known.
struct ArtistFacts {
    QMap<QString, QString> externalIds; // by catalogue name
    QList<ArtistLink> links;
    QStringList aliases;
    std::optional<QString> country; // two-letter code
    std::optional<QString> realName;
    std::optional<ArtistKind> kind;
    std::optional<QString> born; // partial dates, year first
    std::optional<QString> died;
    std::optional<QString> formed;
    std::optional<QString> disbanded;
    std::optional<QString> placeOfBirth;
    bool bioGenerated = false;
    QStringList genres;
    std::optional<QString> bioEn;

    bool isEmpty() const { return *this == ArtistFacts{}; }

    // Writes only the keys that carry something.
    QJsonObject toJson() const;
    // Never fails: values of an unexpected type are skipped.
    static ArtistFacts fromJson(const QJsonObject &json);

    bool operator==(const ArtistFacts &) const = default;
};

size_t qHash(const ArtistFacts &facts, size_t seed = 0);

}

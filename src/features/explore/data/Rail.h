#pragma once

#include "core/models/MediaItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace zel {

enum class RailLayout { rail, ranked, chips, list };

// One chip of a chips rail (a mood or a genre).
struct RailChipItem {
    QString slug;
    QString title;
    int count = 0;

    bool operator==(const RailChipItem &) const = default;
};

// One row of the explore landing page. A chips rail holds chips, every other layout
// catalogue items; the other list stays empty.
struct Rail {
    QString key;
    QString title;
    RailLayout layout = RailLayout::rail;
    QList<MediaItem> items;
    QList<RailChipItem> chips;

    // An unknown or absent layout is a plain rail. Throws FormatException for a key of
    // the wrong type; an item or chip that does not read is dropped on its own.
    static Rail fromJson(const QJsonObject &json);
    // The "rails" of a GET "/explore/rails" answer; a rail that does not read is
    // dropped on its own. Throws FormatException when "rails" is not a list.
    static QList<Rail> listFromResponse(const QJsonObject &json);

    bool operator==(const Rail &) const = default;
};

// A genre of the catalogue with the number of its items.
struct GenreCategory {
    QString name;
    QString slug;
    int count = 0;

    // "GenreCategory(<name>, slug: <slug>, count: <count>)".
    QString toString() const;

    bool operator==(const GenreCategory &) const = default;
};

}

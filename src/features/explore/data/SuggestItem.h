#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace zel {

enum class SuggestType { history, media, person, genre };

// One type-ahead suggestion.
struct SuggestItem {
    QString id;
    QString kind;
    QString title;
    QString subtitle;
    std::optional<QString> image;
    SuggestType type = SuggestType::media;
    std::optional<QString> slug;

    // An unknown or absent "suggest_type" is a media suggestion. Throws FormatException
    // for a key of the wrong type.
    static SuggestItem fromJson(const QJsonObject &json);
    // The "suggestions" of a GET "/search/suggest" answer; one that does not read is
    // dropped on its own. Throws FormatException when "suggestions" is not a list.
    static QList<SuggestItem> listFromResponse(const QJsonObject &json);

    bool operator==(const SuggestItem &) const = default;
};

}

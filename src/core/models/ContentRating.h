#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace zel {

// The server's content rating of an item. The JSON keys are the server's own.
class ContentRating {
public:
    ContentRating(bool isForKids = false, bool isAdultOnly = false, std::optional<int> ageRating = std::nullopt,
                  std::optional<QString> ratingLabel = std::nullopt,
                  std::optional<QStringList> contentAdvisory = std::nullopt)
        : m_isForKids(isForKids), m_isAdultOnly(isAdultOnly), m_ageRating(ageRating),
          m_ratingLabel(std::move(ratingLabel)), m_contentAdvisory(std::move(contentAdvisory))
    {
    }

    // "content_advisory" is taken leniently: a list gives each element as text, anything
    // else gives nothing. The other keys throw FormatException when of the wrong type.
    static ContentRating fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool isForKids() const { return m_isForKids; }
    bool isAdultOnly() const { return m_isAdultOnly; }
    // The minimum age.
    const std::optional<int> &ageRating() const { return m_ageRating; }
    const std::optional<QString> &ratingLabel() const { return m_ratingLabel; }
    const std::optional<QStringList> &contentAdvisory() const { return m_contentAdvisory; }

    bool operator==(const ContentRating &) const = default;

private:
    bool m_isForKids = false;
    bool m_isAdultOnly = false;
    std::optional<int> m_ageRating;
    std::optional<QString> m_ratingLabel;
    std::optional<QStringList> m_contentAdvisory;
};

size_t qHash(const ContentRating &rating, size_t seed = 0);

}

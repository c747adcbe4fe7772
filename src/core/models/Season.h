#pragma once

#include "Episode.h"

#include <QJsonObject>
#include <QList>

namespace zel {

// One season of a series, its episodes in order.
class Season {
public:
    Season(int number, QList<Episode> episodes) : m_number(number), m_episodes(std::move(episodes)) {}

    // Both keys are required; an episode that does not decode is dropped on its own.
    static Season fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    int number() const { return m_number; }
    const QList<Episode> &episodes() const { return m_episodes; }

    bool operator==(const Season &) const = default;

private:
    int m_number = 0;
    QList<Episode> m_episodes;
};

}

#pragma once

#include "Season.h"

#include <QList>
#include <QString>

namespace zel {

// A series and its seasons. It travels inside the detail cache's series bundle, which
// owns the JSON form.
class SeriesDetail {
public:
    SeriesDetail(QString seriesId, QList<Season> seasons)
        : m_seriesId(std::move(seriesId)), m_seasons(std::move(seasons))
    {
    }

    // The id of the series' catalogue item.
    const QString &seriesId() const { return m_seriesId; }
    const QList<Season> &seasons() const { return m_seasons; }

    bool operator==(const SeriesDetail &) const = default;

private:
    QString m_seriesId;
    QList<Season> m_seasons;
};

}

#pragma once

#include "core/models/MediaItem.h"

#include <QList>

class QWidget;

namespace zel {

// The two recommendation rails of the album and track pages, "Related" and "Users also
// liked" (the fans-also-like list without what Related already shows): as card rails
// in one column, or as tile lists in the side column. Empty lists give nothing.
class AudioRecommendationRails {
public:
    AudioRecommendationRails(QString keyPrefix, QList<MediaItem> related, const QList<MediaItem> &fansAlsoLike);

    QList<QWidget *> buildMobile() const;
    QList<QWidget *> buildDesktopSide() const;
    const QList<MediaItem> &usersAlsoLiked() const { return m_fans; }

private:
    QString m_prefix;
    QList<MediaItem> m_related;
    QList<MediaItem> m_fans;
};

}

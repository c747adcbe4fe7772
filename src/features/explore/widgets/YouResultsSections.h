#pragma once

#include "core/settings/SettingsEnums.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

class MediaItem;

struct YouResultsSectionsTokens {
    static constexpr int chipGap = 8;
    static constexpr int chipsBelow = 20;
    static constexpr int sectionGap = 24;
};

// The "You" tab without a query: the viewer's items in four sections (recent, saved,
// played, recommended) under a chip row that narrows the tab to one of them; a second
// tap on the selected chip widens it again.
class YouResultsSections : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const MediaItem &)>;
    using Recency = std::function<void(const std::optional<QString> &)>;

    struct Options {
        QList<MediaItem> items;
        QHash<QString, QString> sectionOf; // item id → section key
        std::optional<QString> recency;
        Recency onRecency;
        Open onOpen;
        ExploreLayout layout = ExploreLayout::cards;
        qreal pageWidth = 1024;
    };

    explicit YouResultsSections(Options options, QWidget *parent = nullptr);

    static const QStringList &sectionKeys();
    static QString sectionLabel(const QString &key);
    // The items of each section key in item order; an item whose id has no section or an
    // unknown one is in none.
    static QHash<QString, QList<MediaItem>> buckets(const QList<MediaItem> &items,
                                                    const QHash<QString, QString> &sectionOf);
};

}

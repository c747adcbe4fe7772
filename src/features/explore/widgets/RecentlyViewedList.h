#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class MediaItem;

struct RecentlyViewedListTokens {
    static constexpr int headerGap = 12;
    static constexpr int rowGap = 8;
};

// A titled vertical list of item rows (title over subtitle), one focus section; only
// the header when there are no items.
class RecentlyViewedList : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const MediaItem &)>;

    RecentlyViewedList(const QString &sectionId, const QString &title, const QList<MediaItem> &items, Open onOpen,
                       const QString &actionLabel = QString(), std::function<void()> onAction = nullptr,
                       QWidget *parent = nullptr);

    // Only the rows, without a header: the rows layout of the results.
    static QWidget *rows(const QString &sectionId, const QList<MediaItem> &items, Open onOpen);
};

}

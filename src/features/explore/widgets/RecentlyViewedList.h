#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class MediaItem;

struct RecentlyViewedListTokens {
    static constexpr int headerGap = 12;
    static constexpr int rowGap = 8;
};

// A titled vertical list of item rows (artwork, title over subtitle), one focus
// section; only the header when there are no items.
class RecentlyViewedList : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const MediaItem &)>;

    RecentlyViewedList(const QString &sectionId, const QString &title, const QList<MediaItem> &items, Open onOpen,
                       const QString &actionLabel = QString(), std::function<void()> onAction = nullptr,
                       QWidget *parent = nullptr);

protected:
    enum class Numbering { none, ranked };
    RecentlyViewedList(Numbering numbering, const QString &sectionId, const QString &title,
                       const QList<MediaItem> &items, Open onOpen, const QString &actionLabel,
                       std::function<void()> onAction, QWidget *parent);
};

// The numbered list of the charts: the same rows with the rank (from 1, in the
// language's digits) before the artwork.
class RankedMediaList : public RecentlyViewedList {
    Q_OBJECT
public:
    RankedMediaList(const QString &sectionId, const QString &title, const QList<MediaItem> &items, Open onOpen,
                    const QString &actionLabel = QString(), std::function<void()> onAction = nullptr,
                    QWidget *parent = nullptr);
};

}

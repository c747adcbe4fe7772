#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class MediaItem;

struct ContentRailTokens {
    static constexpr int headerGap = 12;
};

// A titled horizontal rail of media cards, one focus section; the header's action is
// a link ("See all") when given. The cards take the first item's shape, at the card
// width of the page's width.
class ContentRail : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const MediaItem &)>;

    ContentRail(const QString &sectionId, const QString &title, const QList<MediaItem> &items, qreal pageWidth, Open onOpen,
                const QString &actionLabel = QString(), std::function<void()> onAction = nullptr,
                QWidget *parent = nullptr);
};

}

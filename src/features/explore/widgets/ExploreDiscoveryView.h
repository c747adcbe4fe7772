#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class ExploreController;
class MediaItem;
struct Rail;
struct RailChipItem;

struct ExploreDiscoveryTokens {
    static constexpr int railGap = 24;
    // The skeleton: three rows of a title line over a strip of blocks.
    static constexpr int skeletonRowGap = 24;
    static constexpr QSize skeletonTitle{140, 18};
    static constexpr qreal skeletonTitleRadius = 6;
    static constexpr int skeletonTitleGap = 12;
    static constexpr QSize skeletonBlock{110, 160};
    static constexpr qreal skeletonBlockRadius = 14;
    static constexpr int skeletonBlockGap = 12;
    static constexpr int skeletonBlocks[3] = {4, 3, 5};
};

// The landing of the explore page: the server's rails in its order, each drawn by its
// layout (cards, ranked list, chips, item list), then the recent searches. While the
// landing loads it shows a skeleton; a failed load shows the error panel whose retry
// refreshes. Rebuilt from the landing controller each time.
class ExploreDiscoveryView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const RailChipItem &)> onGenre;
        std::function<void(const RailChipItem &)> onMood;
        std::function<void()> onTrendingSeeAll;
        std::function<void()> onPopularSeeAll;
        std::function<void()> onRecentlyViewedSeeAll;
        std::function<void(const QString &)> onSearch;
        std::function<void(const MediaItem &)> onOpen;
    };

    ExploreDiscoveryView(ExploreController &controller, Actions actions, qreal pageWidth, QWidget *parent = nullptr);

private:
    QWidget *buildSection(const Rail &rail);
    static QWidget *buildSkeleton(int sidePadding);

    ExploreController &m_controller;
    Actions m_actions;
    qreal m_pageWidth = 0.0;
    int m_sidePadding = 0;
};

}

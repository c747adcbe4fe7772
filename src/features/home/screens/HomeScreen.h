#pragma once

#include "features/home/controllers/HomeLoadController.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zel {

class DemoCatalogRepository;
class HomeHeroSlider;
class MediaSection;
class PageTitle;
class SliderItem;

struct HomeScreenTokens {
    static constexpr int sectionGap = 28;
    static constexpr int gapAfterHeader = 12;
    static constexpr int bottomClearance = 96;
};

// The home page ("/"): the header, the hero of featured slides and one rail per
// section that has something to show, over the home load; a skeleton while the first
// feed loads, an error with retry, and an empty state that leads to explore. F5
// reloads. Its texts follow a change of language at once.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(DemoCatalogRepository &repository, HomeLoadServices services = {}, QWidget *parent = nullptr);

    HomeLoadController *controller() const { return m_controller; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The widget standing for the current state: skeleton, error panel, empty state or
    // the content column.
    QWidget *body() const { return m_body; }
    HomeHeroSlider *hero() const { return m_hero; }

    // What a slide opens: its item, else the built-in catalogue's item of its id.
    static std::optional<MediaItem> itemForSlide(const SliderItem &slide);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void followLanguage();
    QWidget *buildContent(const HomeFeed &feed);
    // The note over the skeleton that says the load is still trying, once its first
    // request has run out of time, with a Retry.
    QWidget *stillTryingNote();
    QWidget *buildSection(const MediaSection &section, qreal screenWidth);
    void openSlide(const SliderItem &slide);
    void seeAll(const MediaSection &section);
    int widthBand() const;

    HomeLoadController *m_controller = nullptr;
    PageTitle *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_stillTrying = nullptr;
    HomeHeroSlider *m_hero = nullptr;
    // What the body shows, so that a notification that changed nothing rebuilds nothing.
    enum class Shown { none, skeleton, offline, error, empty, content };
    Shown m_shown = Shown::none;
    std::optional<HomeFeed> m_shownFeed;
    int m_shownBand = -1;
};

}

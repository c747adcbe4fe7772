#pragma once

#include "features/home/controllers/HomeLoadController.h"

#include <QWidget>

class QVBoxLayout;

namespace zel {

class DemoCatalogRepository;
class PageTitle;

struct HomeSectionScreenTokens {
    static constexpr int backPadding = 8;
    static constexpr int sidePadding = 16;
    static constexpr int gapAfterHeader = 12;
    static constexpr int bottomSpace = 24;
};

// The page of a home rail's "See All" ("/home/section/<id>"): under the rail's title,
// every item of that rail of the viewer's home feed as a grid of cards. A rail the feed
// does not hold (or holds empty) shows the empty state.
class HomeSectionScreen : public QWidget {
    Q_OBJECT
public:
    HomeSectionScreen(const QString &sectionId, DemoCatalogRepository &repository, HomeLoadServices services = {},
                      QWidget *parent = nullptr);

    // Where a section's See All leads.
    static QString locationFor(const QString &sectionId);

private:
    void rebuild();

    QString m_sectionId;
    HomeLoadController *m_controller = nullptr;
    PageTitle *m_title = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
};

}

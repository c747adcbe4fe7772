#pragma once

#include "core/navigation/ExploreResultsFilter.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zel {

class ExploreController;
class ExploreResultsController;
class GlassTextField;
class MediaItem;
class SuggestController;
class SuggestOverlayHost;

struct ExploreScreenTokens {
    static constexpr int headerTop = 24;
    static constexpr qreal headingSize = 28;
    static constexpr int gap = 16;
    static constexpr int searchHeight = 44;
    static constexpr int railGap = 24;
    static constexpr int toolbarTop = 12;
    static constexpr int facetBarTop = 10;
    static constexpr int rowGap = 4;
    static constexpr int pagerTop = 24;
    static constexpr int pagerSides = 16;
    static constexpr int bottomSpace = 96;
    static constexpr int scrollEdgeHeight = 1;
    static constexpr qreal scrollEdgeAlpha = 0.1;
};

// The page of "/explore": its whole state is the location (each location builds its own
// page). The header holds the title, the search field with its suggestions, the tab row
// and the toolbar (filters, sort, cards or rows); the body is the discovery landing (no
// tab, no query), the grouped "You" search, or the results of one tab, paged. Every
// action navigates to a new location, which comes back as a new filter.
class ExploreScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExploreScreen(const ExploreResultsFilter &filter, QWidget *parent = nullptr);
    ~ExploreScreen() override;

    bool isLanding() const;

    ExploreResultsController *results() const { return m_results; }
    ExploreController *landing() const { return m_landing; }
    QWidget *body() const { return m_body; }
    GlassTextField *searchField() const { return m_search; }
    SuggestOverlayHost *suggestions() const { return m_suggestHost; }
    bool isYouSearch() const;
    // Whether the body is scrolled away from its top, which shows the line under the
    // header.
    bool isScrolled() const { return m_scrolled; }
    // The key under which the body keeps its scroll offset in the page's storage.
    QString scrollStorageKey() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    // Each builder makes its part as a child of the given parent.
    QWidget *buildTabRow(QWidget *parent);
    QWidget *buildToolbar(QWidget *parent);
    QWidget *buildLanding(QWidget *parent);
    QWidget *buildResults(QWidget *parent);
    QWidget *buildTabContent(const QList<MediaItem> &items, QWidget *parent);
    QWidget *buildResultRows(const QString &section, const QList<MediaItem> &items, QWidget *parent);
    QWidget *buildResultGrid(const QString &section, const QList<MediaItem> &items, QWidget *parent);
    QWidget *buildYouSearch(QWidget *parent);
    void setScrolled(bool scrolled);
    static QCoro::Task<void> openFilterSheet(QPointer<ExploreScreen> self);
    qreal pageWidth() const;
    void selectTab(const QString &tab);
    // On the tab given, else where the results choose.
    void submitSearch(const QString &q, const std::optional<QString> &tab = std::nullopt);
    void openItem(const MediaItem &item);
    void navigate(const QString &location, bool replace);

    ExploreResultsFilter m_filter;
    ExploreController *m_landing = nullptr;
    ExploreResultsController *m_results = nullptr;
    GlassTextField *m_search = nullptr;
    SuggestController *m_suggest = nullptr;
    SuggestOverlayHost *m_suggestHost = nullptr;
    QVBoxLayout *m_tabSlot = nullptr;
    QWidget *m_tabRow = nullptr;
    QVBoxLayout *m_toolbarSlot = nullptr;
    QWidget *m_toolbar = nullptr;
    QWidget *m_scrollEdge = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    // The band of widths the body was built for (its card sizes and paddings).
    int m_bodyBand = -1;
    bool m_scrolled = false;
};

}

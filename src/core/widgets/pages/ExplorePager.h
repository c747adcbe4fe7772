#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

struct ExplorePagerTokens {
    static constexpr int itemGap = 6;
    static constexpr int gapBeforeSummary = 8;
    static constexpr qreal summarySize = 13;
    static constexpr qreal summaryAlpha = 0.54;
    static constexpr int wideFromWidth = 480;
};

// Numbered pages (from 1) between a previous and a next arrow, with gaps where pages
// are left out, and "Page n of m" below; nothing for a single page. The focus section
// "explore-results:pager".
class ExplorePager : public QWidget {
    Q_OBJECT
public:
    ExplorePager(int page, int pageCount, std::function<void(int page)> onPage, QWidget *parent = nullptr);

    // The pages shown around the current one: the first, the last and those within the
    // window; a single missing page between two shown ones is shown too, longer runs
    // become a gap (nothing).
    static QList<std::optional<int>> visiblePages(int page, int pageCount, int window);

private:
    void build(int window);

    int m_page = 0;
    int m_pageCount = 0;
    std::function<void(int)> m_onPage;
    int m_window = -1;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

}

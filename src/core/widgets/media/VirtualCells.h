#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;

namespace zel {

struct VirtualCellsTokens {
    // Cells are built this far beyond what shows, so that the next card is there for
    // focus to move to before it scrolls in.
    static constexpr int cacheExtent = 250;
};

// Builds the cells of a long list or grid only near what is visible, and drops the
// others: the content widget is as large as the whole list, but holds widgets only for
// the cells in view (plus the cache extent). Works whether the content scrolls itself
// or sits in a scrolling page. A cell that holds focus is kept.
class VirtualCells : public QObject {
    Q_OBJECT
public:
    using Geometry = std::function<QRect(int index)>; // left-to-right rectangle in the content
    using Builder = std::function<QWidget *(int index)>;

    VirtualCells(QWidget *content, int count, Geometry geometry, Builder builder);

    void setCount(int count);
    // Re-places every built cell and builds or drops cells for what is in view now.
    void refresh();

    int count() const { return m_count; }
    QWidget *cell(int index) const { return m_cells.value(index); }
    QList<int> builtIndexes() const;

signals:
    void cellBuilt(int index, QWidget *cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect placed(int index) const;
    QRect inView() const;
    void watchAncestors();

    QWidget *m_content = nullptr;
    int m_count = 0;
    Geometry m_geometry;
    Builder m_builder;
    QHash<int, QWidget *> m_cells;
    QList<QPointer<QObject>> m_watched;
    bool m_refreshing = false;
};

}

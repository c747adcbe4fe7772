#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractScrollArea;

namespace zel {

// A column of rows of which only those in or near the view of the scroll area around it
// exist as widgets: a row is made when it comes within a view's height of the view or of
// the focused row, and let go again when it is more than two views away from both. A
// row never made takes the height last measured of a made one, so the column's height
// and the rows' places stay close to what making them all would give, at the cost of the
// rows in view. For rows whose height is known only once made (VirtualCells places cells
// whose rectangles are known beforehand).
class LazyRowColumn final : public QWidget {
    Q_OBJECT
public:
    using RowFactory = std::function<QWidget *(int index)>;

    LazyRowColumn(int count, RowFactory makeRow, int spacing, QWidget *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    // The row's widget while it exists, else nullptr.
    QWidget *row(int index) const { return m_rows.at(size_t(index)).widget; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The row's widget is going: it was far from the view. Not sent when the column goes.
    void rowLetGo(int index);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row {
        QPointer<QWidget> widget;
        // Measured at the column's width; -1 while never made.
        int height = -1;
    };

    // A stretch of the column, top and bottom inclusive.
    struct Span {
        int top = 0;
        int bottom = 0;
    };

    void watchScrollArea();
    QRect viewRect() const;
    void sync();
    void askForHeight();
    bool measureMadeRows();
    void placeRows();
    bool makeRowsWithin(int top, int bottom);
    std::vector<Span> wantedSpans(const QRect &view) const;
    void letGoOutside(const std::vector<Span> &kept, int margin);
    int measure(QWidget *widget) const;
    int firstRowBelow(int y) const;

    RowFactory m_makeRow;
    int m_spacing = 0;
    std::vector<Row> m_rows;
    // The top of each row, and past the last the column's height.
    std::vector<int> m_tops;
    int m_estimate = 0;
    int m_widthHint = 0;
    QPointer<QAbstractScrollArea> m_area;
    bool m_syncing = false;
    bool m_heightAsked = false;
};

}

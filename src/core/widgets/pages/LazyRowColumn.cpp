#include "LazyRowColumn.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

namespace zel {
namespace {

// What a row is taken to need before any has been measured.
constexpr int kFirstRowEstimate = 72;
// Passes of making rows whose measured heights moved the rows after them; a handful
// settles any real list, the bound only guards against rows that never agree.
constexpr int kMakePasses = 6;

}

LazyRowColumn::LazyRowColumn(int count, RowFactory makeRow, int spacing, QWidget *parent)
    : QWidget(parent), m_makeRow(std::move(makeRow)), m_spacing(spacing), m_rows(size_t(std::max(count, 0))),
      m_estimate(kFirstRowEstimate)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placeRows();
}

QSize LazyRowColumn::sizeHint() const { return QSize(m_widthHint, m_tops.back()); }

bool LazyRowColumn::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        watchScrollArea();
        sync();
        break;
    case QEvent::Resize:
    case QEvent::Move:
    // A made row asks for another height.
    case QEvent::LayoutRequest:
        if (isVisible())
            sync();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool LazyRowColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && isVisible())
        sync();
    return QWidget::eventFilter(watched, event);
}

void LazyRowColumn::watchScrollArea()
{
    if (m_area)
        return;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            m_area = area;
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyRowColumn::sync);
            area->viewport()->installEventFilter(this);
            return;
        }
    }
}

QRect LazyRowColumn::viewRect() const
{
    if (m_area)
        return QRect(mapFrom(m_area->viewport(), QPoint(0, 0)), m_area->viewport()->size());
    // Outside a scroll area: what a screen shows from the column's top.
    const QScreen *shown = screen() ? screen() : QApplication::primaryScreen();
    return QRect(0, 0, width(), shown ? shown->availableGeometry().height() : 0);
}

void LazyRowColumn::sync()
{
    // Making and placing rows resizes the column, which comes back here.
    if (m_syncing)
        return;
    m_syncing = true;
    const int oldHeight = m_tops.back();
    measureMadeRows();
    const QRect view = viewRect();
    const int reach = std::max(view.height(), m_estimate);
    for (int pass = 0; pass < kMakePasses; ++pass) {
        placeRows();
        bool moved = false;
        for (const Span &span : wantedSpans(view))
            moved = makeRowsWithin(span.top - reach, span.bottom + reach) || moved;
        if (!moved)
            break;
    }
    letGoOutside(wantedSpans(view), 2 * reach);
    placeRows();
    m_syncing = false;
    if (m_tops.back() != oldHeight)
        askForHeight();
}

std::vector<LazyRowColumn::Span> LazyRowColumn::wantedSpans(const QRect &view) const
{
    // Around the view, and around the focused row: the arrows find its neighbours even
    // when the view was moved away from it.
    std::vector<Span> spans{{view.top(), view.bottom()}};
    const QWidget *focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        return spans;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const QWidget *row = m_rows[i].widget;
        if (row && (row == focused || row->isAncestorOf(focused))) {
            spans.push_back({m_tops[i], m_tops[i] + m_rows[i].height});
            break;
        }
    }
    return spans;
}

void LazyRowColumn::askForHeight()
{
    // Asked from inside the layout pass that placed the column, the new height would be
    // lost when that pass ends: it is asked for once the pass is over.
    if (m_heightAsked)
        return;
    m_heightAsked = true;
    QMetaObject::invokeMethod(this, [this] {
        m_heightAsked = false;
        updateGeometry();
    }, Qt::QueuedConnection);
}

int LazyRowColumn::measure(QWidget *widget) const
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(width()) : widget->sizeHint().height();
}

bool LazyRowColumn::measureMadeRows()
{
    bool moved = false;
    for (Row &row : m_rows) {
        if (!row.widget)
            continue;
        const int height = measure(row.widget);
        moved = moved || height != row.height;
        row.height = height;
    }
    return moved;
}

void LazyRowColumn::placeRows()
{
    m_tops.resize(m_rows.size() + 1);
    int y = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        const int height = m_rows[i].height >= 0 ? m_rows[i].height : m_estimate;
        if (m_rows[i].widget)
            m_rows[i].widget->setGeometry(0, y, width(), height);
        y += height + m_spacing;
    }
    m_tops.back() = m_rows.empty() ? 0 : y - m_spacing;
}

int LazyRowColumn::firstRowBelow(int y) const
{
    // The first row whose bottom lies past y.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::max(0, int(after - m_tops.begin()) - 1);
}

bool LazyRowColumn::makeRowsWithin(int top, int bottom)
{
    bool moved = false;
    // Walked from the end, so the next made row is known when one is made before it.
    QWidget *next = nullptr;
    for (int i = int(m_rows.size()) - 1, first = firstRowBelow(top); i >= first; --i) {
        Row &row = m_rows[size_t(i)];
        if (!row.widget && m_tops[size_t(i)] <= bottom) {
            const int estimated = row.height >= 0 ? row.height : m_estimate;
            row.widget = m_makeRow(i);
            row.widget->setParent(this);
            // Rows stay in reading order among the column's children, as focus order wants.
            if (next)
                row.widget->stackUnder(next);
            row.widget->show();
            row.height = measure(row.widget);
            m_estimate = row.height;
            m_widthHint = std::max(m_widthHint, row.widget->sizeHint().width());
            moved = moved || row.height != estimated;
        }
        if (row.widget)
            next = row.widget;
    }
    return moved;
}

void LazyRowColumn::letGoOutside(const std::vector<Span> &kept, int margin)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        const int top = m_tops[i];
        const int bottom = top + row.height;
        if (!row.widget || std::any_of(kept.begin(), kept.end(), [&](const Span &span) {
                return bottom >= span.top - margin && top <= span.bottom + margin;
            }))
            continue;
        // Let go later: the row may be where the event that scrolled the view came from.
        row.widget->hide();
        row.widget->deleteLater();
        row.widget = nullptr;
        emit rowLetGo(int(i));
    }
}

}

#pragma once

#include "core/navigation/HistoryService.h"
#include "core/widgets/sheets/SwipeProgress.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zel {

struct EdgeSwipeBackTokens {
    // The strip along the start edge where a back swipe may begin.
    static constexpr int edgeWidth = 20;
    static constexpr SwipeProgress::Rule rule{.commitProgress = 0.35, .commitVelocity = 700};
};

// Goes back in the history when the page is dragged away from its start edge (the left
// edge, the right one in right-to-left layouts), far enough or fast enough. Active
// while there is an entry to go back to and the full player is closed. Motion is
// reduced in this app, so the page does not follow the pointer.
class EdgeSwipeBack : public QObject {
    Q_OBJECT
public:
    EdgeSwipeBack(QWidget *area, HistoryService &history = appHistory());

    bool isEnabled() const;
    double progress() const { return m_progress.progress(); }

private:
    bool startsAtEdge(QPoint position) const;
    double towardEnd(double value) const;

    QPointer<QWidget> m_area;
    HistoryService &m_history;
    SwipeProgress m_progress{EdgeSwipeBackTokens::rule};
};

}

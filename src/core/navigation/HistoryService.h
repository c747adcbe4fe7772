#pragma once

#include "base/ChangeNotifier.h"
#include "platform/router/Router.h"
#include "ScrollStateRegistry.h"

#include <QMap>
#include <QPointer>
#include <optional>

namespace zel {

// How the current history entry was reached.
enum class HistoryMove { none, back, forward, push, replace };

// The app's own linear history of visited locations. The router only replaces
// locations, so every navigation it reports becomes a new entry here (a push), or
// takes the place of the current one when announced with replaceNext(). Going back or
// forward moves within the entries. A push after going back drops the forward entries.
// A standalone page that takes the place of another location keeps it: going back from
// there returns to it first (in place), so back always leads where the user came from.
class HistoryService : public ChangeNotifier {
    Q_OBJECT
public:
    explicit HistoryService(ScrollStateRegistry &scrollStates = scrollStateRegistry(), QObject *parent = nullptr);

    void attach(Router &router);
    void detach();
    Router *router() const { return m_router; }
    // The scroll buckets this history decides the freshness of.
    ScrollStateRegistry &scrollStates() const { return m_scrollStates; }

    QString currentLocation() const;
    int index() const { return m_index; }
    HistoryMove lastMove() const { return m_lastMove; }
    std::optional<QString> entryAt(int index) const;

    // The next location the router reports takes the place of the current entry.
    void replaceNext() { m_replaceNext = true; }

    // Whether back has somewhere to go: an earlier entry, or a location the current
    // entry's standalone page replaced.
    bool canGoBack() const;

    // Go to the previous (next) entry through the router; nothing at either end. Back
    // returns first to the locations the current entry replaced, latest first.
    void backWithRouter(Router &router);
    void forwardWithRouter(Router &router);
    // The same through the attached router.
    void back();
    void forward();

    // Leaves a finished form (a saved profile, an account edited) for the location, and
    // the form leaves the history: back to the location when the form was opened from
    // there, else the location takes the form's place without the form being kept as a
    // place to come back to.
    void leaveFormWithRouter(Router &router, const QString &location);

private:
    void onRouterChanged();
    void moveWithRouter(Router &router, int step, HistoryMove move);

    ScrollStateRegistry &m_scrollStates;
    QPointer<Router> m_router;
    QMap<int, QString> m_entries;
    QMap<int, QStringList> m_replaced;
    int m_index = -1;
    std::optional<QString> m_currentLocation;
    std::optional<HistoryMove> m_pendingMove;
    std::optional<QString> m_pendingReturn;
    bool m_replaceNext = false;
    bool m_forgetReplaced = false;
    HistoryMove m_lastMove = HistoryMove::none;
};

// The process history. Tests install their own with setAppHistory and pass nullptr to
// restore the default.
HistoryService &appHistory();
void setAppHistory(HistoryService *history);

}
